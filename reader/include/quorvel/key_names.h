// Keys as the hashes of entries' names: a key is, as a rule, the CRC-32 of its entry's name in
// upper case, without the final inversion (the reflected polynomial 0xEDB88320, start value
// 0xFFFFFFFF, no final exclusive-or): HELLO is key 3EBB9BC9, HELLO_1 is 111859D1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorvel {

// The key of a name: its ASCII letters taken in upper case, every other byte as it is.
std::uint32_t keyOfName(std::string_view name) noexcept;

// Whether text can be a name that Find looks up as a key: one or more ASCII letters, digits and
// underscores.
bool isKeyName(std::string_view text) noexcept;

// A list of names that cannot be read: what() names the file and, for a bad line, the line
// ("names.txt:12: ...").
class NameListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The names of keys, from names lists: text files (UTF-8) of one name a line. Leading and
// trailing blanks are ignored, blank lines and lines starting with '#' skipped; a line may hold
// more after the name, behind a blank, '=' or a tab, which is ignored. Names are compared in
// upper case: "hello" and "HELLO" are one name, shown as first written. A key that two different
// names hash to has both, joined by " / ".
class KeyNameList {
public:
    static constexpr std::size_t kLongestName = 255;

    KeyNameList() = default;
    // Its sets compare names through its own text.
    KeyNameList(const KeyNameList&) = delete;
    KeyNameList& operator=(const KeyNameList&) = delete;

    // Adds the names of the list file at `path`; throws NameListError, adding nothing, for a file
    // that cannot be read (missing, a folder, ...) and for a bad line (a zero byte or text that
    // is not UTF-8, as in a binary file; a name longer than kLongestName bytes).
    void addFile(const std::string& path);
    // The same for a list's text, `label` naming it in messages.
    void addText(std::string_view text, const std::string& label);

    bool empty() const noexcept { return keys_.empty(); }
    // How many different names the lists hold.
    std::size_t size() const noexcept { return names_.size(); }
    // The name of a key, names joined by " / "; empty when the lists have none for it.
    std::string nameOf(std::uint32_t key) const;
    // Whether the key has a name.
    bool names(std::uint32_t key) const { return keys_.count(key) != 0; }
    // Whether one of the key's names holds `upper` (ASCII letters in upper case) as a part, ASCII
    // letters compared without regard to case.
    bool nameHolds(std::uint32_t key, std::string_view upper) const;

private:
    struct Span {
        std::size_t start;
        std::size_t length;
    };
    std::string_view at(Span span) const { return {text_.data() + span.start, span.length}; }

    // Every name as first written, then in upper case, one after the other.
    std::string text_;
    // The upper-case names, as spans of text_ (compared through the text they view).
    struct UpperHash {
        const KeyNameList* list;
        std::size_t operator()(const Span& s) const noexcept {
            return std::hash<std::string_view>()(list->at(s));
        }
    };
    struct UpperEqual {
        const KeyNameList* list;
        bool operator()(const Span& a, const Span& b) const noexcept {
            return list->at(a) == list->at(b);
        }
    };
    std::unordered_set<Span, UpperHash, UpperEqual> names_{0, UpperHash{this}, UpperEqual{this}};
    // Each key's names as written, in the order first met.
    std::unordered_map<std::uint32_t, std::vector<Span>> keys_;
};

}  // namespace quorvel
