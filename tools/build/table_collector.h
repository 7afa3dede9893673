// The rules that turn a source's rows into the tables of a file: names and texts through the
// chosen characters (or UTF-16), keys as eight hexadecimal digits or entry names, each table's
// rows together wherever they stand, and the limits of the u32 sizes. Every problem goes to the
// Problems list with its line; a refused row is left out and the rest are still looked at.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "build_model.h"
#include "text_encoding.h"

namespace quorvel::build {

// The largest value of a u32 size or offset.
inline constexpr std::uint64_t kU32Limit = 0xFFFFFFFFu;

class TableCollector {
public:
    TableCollector(Layout layout, const CharacterWriter& characters, Problems& problems);

    void add(const SourceRow& row);

    // The tables in the order they are written, MAIN first and the others by their names' bytes,
    // each table's entries in key order (keys as numbers, names by their bytes). A one-table
    // layout gets its MAIN even from no rows.
    std::vector<BuiltTable> finish();

    // The rules each field of a row passes, for a build that groups rows into tables in a way
    // of its own (--like): each reports its refusals and warnings, and gives nothing when
    // refused. `field` names a name in messages.
    std::optional<std::string> name(std::size_t line, const char* field, std::string_view utf8);
    std::optional<std::uint32_t> hashKey(std::size_t line, std::string_view utf8);
    // A row's key in the hashed layouts: its eight digits, or the hash of the name a source
    // text's label gives in their place.
    std::optional<std::uint32_t> keyOf(const SourceRow& row);
    // An entry's name in the name-keyed layouts: a name that is not empty.
    std::optional<std::string> entryName(std::size_t line, std::string_view utf8);
    // Appends the text's bytes to out, with no zero byte or unit.
    bool text(std::size_t line, std::string_view utf8, std::string& out);

private:
    // Hashes keys with a seed of the process's own, so that no source can be made to put its
    // keys in one bucket: finding a key given twice costs the same for every source.
    struct SeededHash {
        std::uint64_t seed;
        std::size_t operator()(std::uint64_t key) const noexcept;
    };
    // Where each key (or entry name, as its bytes in a number) was first given, in one table:
    // open addressing over slots kept at most half full, so that a row costs a probe or two and
    // no allocation of its own. A line of 0 marks an empty slot (lines count from 1).
    class FirstLines {
    public:
        // The line the id was first given on, and whether that is this one (the id was new).
        std::pair<std::size_t, bool> emplace(std::uint64_t id, std::size_t line,
                                             const SeededHash& hash);

    private:
        struct Slot {
            std::uint64_t id = 0;
            std::size_t line = 0;
        };
        void grow(const SeededHash& hash);
        std::vector<Slot> slots_;
        std::size_t size_ = 0;
    };
    // The tables by their names as the source gave them, looked up by a view of the row's
    // field: open addressing over slots kept at most half full, each the name's hash, its place
    // in the names plus one (0: an empty slot) and its table; a row of a known table reads a
    // slot and a name, where a map's node would cost a bucket, a node and its string. The name
    // found last is tried first: a source's rows mostly come table by table.
    class SourceNames {
    public:
        // The slots are chosen by the names' hashes through the collector's seeded hash, so
        // that no source can choose names that crowd one run of slots.
        void seed(const SeededHash& mix) noexcept { mix_ = mix; }
        std::optional<std::size_t> find(std::string_view name) noexcept;
        // Takes a name not taken before.
        void add(std::string_view name, std::size_t table);
        void clear() noexcept;

    private:
        struct Slot {
            std::uint64_t hash = 0;
            std::uint32_t name = 0;
            std::uint32_t table = 0;
        };
        std::uint64_t hashOf(std::string_view name) const noexcept;
        void grow();
        SeededHash mix_{0};
        std::vector<Slot> slots_;
        std::vector<std::string> names_;
        Slot last_;
    };

    std::optional<std::size_t> table(std::size_t line, std::string_view utf8);
    // A name's bytes held to its field's size.
    std::optional<std::string> checkedName(std::size_t line, const char* field,
                                           std::string_view utf8, std::string bytes);
    // Warns of a text with an odd number of ~.
    void warnTildes(std::size_t line, std::string_view utf8);

    Layout layout_;
    const CharacterWriter& characters_;
    Problems& problems_;
    std::vector<BuiltTable> tables_;
    std::unordered_map<std::string, std::size_t> tableAt_;  // by the name's bytes
    SourceNames tableOfSource_;                             // by the name as given
    std::vector<FirstLines> firstLines_;                    // by table
    SeededHash hash_;
    std::u32string decoded_;
    std::string encoded_;
};

}  // namespace quorvel::build
