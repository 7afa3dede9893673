// What the bytes of 8-bit names and texts show as: a character table, byte to text. The standard
// table is Windows-1252 (its five unassigned bytes standing for the C1 controls of the same
// value); built-in tables give the Windows single-byte code pages 874 and 1250 to 1258, and a
// table file gives a font's own characters (a translation that redraws the font and reuses byte
// values for its letters).
//
// Everything that shows a name or a text converts it through one table, and Find compares
// letters without regard to case over the characters the table shows: under a Cyrillic table
// "ж" finds "Ж", whichever bytes stand for them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel {

// A table that cannot be had: what() names the file and, for a bad line, the line
// ("cyrillic.txt:12: ..."), or the unknown code page.
class CharactersError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Characters {
public:
    // A byte shows as at most this many characters.
    static constexpr std::size_t kLongestText = 4;
    // UTF-8 and UTF-16 room for one byte's text.
    static constexpr std::size_t kUtf8Room = 4 * kLongestText;
    static constexpr std::size_t kUtf16Room = 2 * kLongestText;

    // The standard table (see above).
    Characters();

    // The process's standard table, built once.
    static const Characters& standard();
    // The built-in table of a Windows code page; throws CharactersError for one not built in.
    static Characters codePage(int number);
    static std::span<const int> codePages() noexcept;
    // The table of a character table file (UTF-8 text): one byte a line, written as two hex
    // digits (or 0x and two), then '=', a tab or blanks, then what the byte shows as: one or
    // more characters, or U+ and a code point; after it only blanks and a '#' comment. Blank
    // lines and lines starting with '#' are skipped. A byte the table does not list shows as it
    // does in the standard table. Throws CharactersError.
    static Characters fromFile(const std::string& path);
    // The same for a table's text, `label` naming it in messages.
    static Characters fromText(std::string_view text, const std::string& label);
    // A table of one code point per byte (0xFFFF: the byte keeps its Windows-1252 character).
    static Characters fromCodePoints(const std::array<char32_t, 256>& codePoints,
                                     std::string description);

    // How the table is called: "Windows-1252", "code page 1251", or the file's path.
    const std::string& description() const noexcept { return description_; }

    // One byte's text.
    std::string_view utf8(unsigned char byte) const noexcept {
        const Shown& s = shown_[byte];
        return {s.utf8, s.utf8Length};
    }
    std::u16string_view utf16(unsigned char byte) const noexcept {
        const Shown& s = shown_[byte];
        return {s.utf16, s.utf16Length};
    }
    // The longest any byte's text is.
    std::size_t maxUtf8() const noexcept { return maxUtf8_; }
    std::size_t maxUtf16() const noexcept { return maxUtf16_; }
    // Whether each byte below 0x80 shows as the ASCII character of its value.
    bool asciiAsItself() const noexcept { return asciiAsItself_; }

    // 8-bit text as a whole as UTF-8 and as UTF-16.
    std::string toUtf8(std::string_view bytes) const;
    std::u16string toUtf16(std::string_view bytes) const;
    // Writes the UTF-8 of n bytes at out, which has room for utf8Room(n) bytes; returns the end
    // of what was written. The reader's bulk conversion.
    char* writeUtf8(const char* in, std::size_t n, char* out) const noexcept;
    std::size_t utf8Room(std::size_t n) const noexcept { return maxUtf8_ * n + kUtf8Room; }
    // The same in UTF-16, out having room for utf16Room(n) units.
    char16_t* writeUtf16(const char* in, std::size_t n, char16_t* out) const noexcept;
    std::size_t utf16Room(std::size_t n) const noexcept { return maxUtf16_ * n + kUtf16Room; }

    // A byte's case class: bytes whose texts are the same once letters are folded to one case
    // share it, and it is the lowest of them. Find compares classes.
    unsigned char fold(unsigned char byte) const noexcept { return fold_[byte]; }
    // Every byte's case class, for a search that folds many bytes.
    const std::array<unsigned char, 256>& foldTable() const noexcept { return fold_; }
    // The bytes of a class, lowest first.
    std::span<const unsigned char> sameAs(unsigned char folded) const noexcept;
    // A UTF-8 query as classes, one per byte it stands for; nothing when a part of it is the
    // text of no byte (or the query is not UTF-8). A byte that shows as several characters is
    // matched by all of them together.
    std::optional<std::string> foldedBytes(std::string_view utf8) const;

private:
    struct Shown {
        unsigned char utf8Length = 0;
        unsigned char utf16Length = 0;
        char utf8[kUtf8Room];
        char16_t utf16[kUtf16Room];
    };

    void set(unsigned char byte, std::u32string_view text);
    // Computes everything derived from the texts: lengths, classes and their folded texts,
    // ASCII.
    void finish();

    std::array<Shown, 256> shown_{};
    std::array<unsigned char, 256> fold_{};
    // The classes' bytes, class by class: classStart_[f] .. classStart_[f] + classSize_[f].
    std::array<unsigned char, 256> classBytes_{};
    std::array<unsigned char, 256> classStart_{};
    std::array<unsigned short, 256> classSize_{};
    // Each class's text folded to one case, at its lowest byte (the others' are left empty),
    // for reading a query as classes.
    std::array<std::array<char32_t, kLongestText>, 256> classText_{};
    std::array<unsigned char, 256> classTextLength_{};
    std::size_t maxUtf8_ = 1;
    std::size_t maxUtf16_ = 1;
    std::size_t longestFolded_ = 1;  // characters in the longest folded text
    bool asciiAsItself_ = true;
    std::string description_;
};

// A code point folded to one case, as Find compares letters: its simple case folding.
char32_t foldCodePoint(char32_t c) noexcept;

}  // namespace quorvel
