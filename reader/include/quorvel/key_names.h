// Keys as the hashes of entries' names: a key is, as a rule, the CRC-32 of its entry's name in
// upper case, without the final inversion (the reflected polynomial 0xEDB88320, start value
// 0xFFFFFFFF, no final exclusive-or): HELLO is key 3EBB9BC9, HELLO_1 is 111859D1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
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

    // Adds the names of the list file at `path`; throws NameListError, adding nothing, for a file
    // that cannot be read (missing, a folder, ...) and for a bad line (a zero byte or text that
    // is not UTF-8, as in a binary file; a name longer than kLongestName bytes).
    void addFile(const std::string& path);
    // The same for a list's text, `label` naming it in messages.
    void addText(std::string_view text, const std::string& label);

    bool empty() const noexcept { return names_.empty(); }
    // How many different names the lists hold.
    std::size_t size() const noexcept { return names_.size(); }
    // The name of a key, names joined by " / "; empty when the lists have none for it.
    std::string nameOf(std::uint32_t key) const;
    // Whether the key has a name.
    bool names(std::uint32_t key) const noexcept;
    // Whether one of the key's names holds `upper` (ASCII letters in upper case) as a part, ASCII
    // letters compared without regard to case.
    bool nameHolds(std::uint32_t key, std::string_view upper) const;

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;
    // A name: where its spelling as first written starts in text_ (its upper-case spelling
    // follows it), its length, its hash's slot owner, and the next name of the same key.
    struct Name {
        std::size_t start;
        std::uint32_t length;
        std::uint32_t next = kNone;
    };
    // A key with its first and last name.
    struct KeySlot {
        std::uint32_t key = 0;
        std::uint32_t first = kNone;
        std::uint32_t last = kNone;
    };

    std::string_view spelling(const Name& name) const {
        return {text_.data() + name.start, name.length};
    }
    std::string_view upper(const Name& name) const {
        return {text_.data() + name.start + name.length, name.length};
    }
    // The slot of `key` in keys_: its own, or the empty one where it would go.
    std::size_t keySlot(std::uint32_t key) const noexcept;
    // Adds a name met for the first time (in upper case: `upperName`), unless met before.
    void add(std::string_view name, std::uint32_t key);
    void growTables();

    // Every name as first written, then in upper case, one after the other.
    std::string text_;
    std::vector<Name> names_;
    // Open-addressing tables, a power of two long and at most half full: the keys, and the
    // names by their upper-case spelling (a name's index + 1; 0 is an empty slot). A million
    // names cost a few allocations, not one or two each.
    std::vector<KeySlot> keys_;
    std::vector<std::uint32_t> uppers_;
    std::size_t keyCount_ = 0;
};

}  // namespace quorvel
