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

#include "quorvel/bytes.h"
#include "quorvel/large_memory.h"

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
    // A name: its spelling as first written, a view into its list's bytes, and its key.
    struct Name {
        const char* spelling;
        std::uint32_t length;
        std::uint32_t key;
    };
    // A name's key and its place in names_; an empty slot has kNone there.
    struct KeySlot {
        std::uint32_t key;
        std::uint32_t name;
    };

    std::string_view spelling(const Name& name) const { return {name.spelling, name.length}; }
    // Adds the names of a list's bytes, which the names then view.
    void addBytes(SharedBytes bytes, const std::string& label);
    // Appends the names of each line of `text` to names_ (names met before too, for now).
    void readLines(std::string_view text, const std::string& label);
    // Makes room in keys_ for names_ as it now is, keeping the names of names_[0, held).
    void reserveKeys(std::size_t held);
    // Where the search for `key` in keys_ starts: the high bits of a multiplicative hash.
    std::size_t homeSlot(std::uint32_t key) const noexcept;
    // Takes names_[index] into keys_, unless one of its key's names is the same in upper case;
    // returns whether it did.
    bool take(std::size_t index) noexcept;
    // Sets, and tells, the key's bit of filter_.
    void mark(std::uint32_t key) noexcept;
    bool marked(std::uint32_t key) const noexcept;
    // Calls f with each name of `key` in the order met, until it returns false.
    template <typename F>
    void forEachName(std::uint32_t key, F f) const;

    // The lists' bytes, for as long as their names are held.
    std::vector<SharedBytes> lists_;
    std::vector<Name, LargeAllocator<Name>> names_;
    // An open-addressing table of the names by their keys, a power of two long and at most
    // half full, with linear probing: the names of a key are the slots of that key from its home
    // slot to the next empty one, in the order met. Names equal in upper case have the same key,
    // so a name is told from those met before by its key's names alone.
    std::vector<KeySlot, LargeAllocator<KeySlot>> keys_;
    int keyBits_ = 0;  // log2 of keys_.size()
    // One bit per key hash (kFilterBits more bits of it than keys_ takes), set for the keys that
    // have names: a key without one, as most keys of a file are, is told by this bitmap, an
    // eighth of the size of keys_ and so far more often in the cache, without a look at keys_.
    static constexpr int kFilterBits = 3;
    std::vector<std::uint64_t, LargeAllocator<std::uint64_t>> filter_;
};

}  // namespace quorvel
