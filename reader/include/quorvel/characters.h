// What the bytes of 8-bit names and texts show as: a character table, byte to text. The standard
// table is Windows-1252 (its five unassigned bytes standing for the C1 controls of the same
// value); built-in tables give the Windows single-byte code pages 874 and 1250 to 1258, and a
// table file gives a font's own characters (a translation that redraws the font and reuses byte
// values for its letters).
//
// A table file may also list 16-bit code units (a font that draws its own letters on units of
// 16-bit texts: "Precisi¦n" for "Precisión"); 16-bit texts show through those, every unit it
// does not list as what it encodes. Names stay 8-bit, through the bytes' lines.
//
// Everything that shows a name or a text converts it through one table, and Find compares
// letters without regard to case over the characters the table shows: under a Cyrillic table
// "ж" finds "Ж", whichever bytes (or units) stand for them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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
    // digits (or 0x and two), or one 16-bit code unit a line, written as four hex digits (or 0x
    // and four); then '=', a tab or blanks, then what the byte or unit shows as: one to four
    // characters, or U+ and a code point; after it only blanks and a '#' comment. Blank lines
    // and lines starting with '#' are skipped. A byte the table does not list shows as it does
    // in the standard table, a unit as it encodes. Throws CharactersError.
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

    // Whether the table lists 16-bit code units: without them 16-bit texts show as their units
    // encode.
    bool listsUnits() const noexcept { return units_ != nullptr; }
    // A 16-bit text's bytes (UTF-16LE units; an odd last byte is no unit and is left out) as
    // UTF-8 and as UTF-16: a unit the table lists as its text, any other as it encodes (a pair
    // of surrogates as one character, an unpaired one as U+FFFD). A listed unit is never half
    // of a pair.
    std::string unitsToUtf8(std::string_view bytes) const;
    std::u16string unitsToUtf16(std::string_view bytes) const;
    // A listed unit's text in UTF-8, empty for a unit the table does not list (a listed unit
    // shows as one to four characters, never none): for a writer that converts units itself.
    std::string_view unitUtf8(char16_t unit) const noexcept;
    // Writes the UTF-16 of the units in n bytes at out, which has room for unitsUtf16Room(n)
    // units; returns the end of what was written.
    char16_t* writeUnitsUtf16(const char* in, std::size_t n, char16_t* out) const noexcept;
    std::size_t unitsUtf16Room(std::size_t n) const noexcept { return n / 2 * maxUnitUtf16_; }

    // A 16-bit code unit's case class, as Find compares 16-bit texts: units whose texts are the
    // same once letters are folded to one case share it. An unlisted unit's class is foldUnit's
    // (quorvel/find.h), a listed unit's that of the character it shows; a unit shown as several
    // characters, or as one beyond the Basic Multilingual Plane, has a class above U+10FFFF that
    // it shares with the units of the same folded text.
    char32_t foldUnit(char16_t unit) const noexcept;
    // A UTF-8 query as unit classes, the listed units' texts of several characters (or beyond
    // the plane) taken first, longest first, as foldedBytes takes the bytes' texts; a character
    // beyond the plane that no unit shows stands for its two surrogates. Empty when the query is
    // not UTF-8 or holds a zero character.
    std::u32string foldedUnits(std::string_view utf8) const;

    // Whether both tables show every byte and every unit alike (their descriptions aside): texts
    // shown through either compare as their bytes do.
    bool showsAlike(const Characters& other) const noexcept;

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

    // The units a table lists, and their classes.
    struct Units;

    void set(unsigned char byte, std::u32string_view text);
    // Lists the units of a table file's unit lines (unit: its text and line).
    void listUnits(const std::map<char16_t, std::pair<std::u32string, std::size_t>>& lines);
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
    // Null when no unit is listed; shared by the table's copies.
    std::shared_ptr<const Units> units_;
    std::size_t maxUnitUtf16_ = 1;
};

// A code point folded to one case, as Find compares letters: its simple case folding.
char32_t foldCodePoint(char32_t c) noexcept;

}  // namespace quorvel
