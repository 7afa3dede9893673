// Comparing two loaded files entry by entry: a translation against its original, or a file
// against its earlier version. Each file is read through its own characters (its state's): a
// translation rarely shares its original's. Tables are paired by name as shown (the first table
// of a name with the first of that name in the other file, the second with the second); within
// a table pair, the n-th entry of a key with the n-th entry of that key in the other table, a key
// being the hash for files keyed by hashes and the name as shown for files keyed by names. Both
// files must be keyed alike. Each pair of entries, and each entry without a partner, is one row
// of a kind.
//
// Texts are compared as shown: byte for byte when both files have texts of one width and show
// them through characters alike (Characters::showsAlike), else as the UTF-8 of what each side
// shows, so that an 8-bit file and a 16-bit one compare too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <quorvel/gxt.h>

namespace quorvel::compare {

enum class Kind {
    Missing,     // in the file, with no partner in the other
    Added,       // in the other file, with no partner in the file
    Same,        // in both, the same text as shown (byte for byte through characters alike)
    Changed,     // in both, texts that differ
    Tokens,      // changed, and the tokens differ or the other text has an unbalanced '~'
    Unreadable,  // a table whose block cannot be read in either file: its entries not compared
};
inline constexpr std::size_t kKinds = 6;
// The kinds a user chooses among, in the order they are offered (check boxes, --only): every
// kind but Unreadable, which is always reported.
inline constexpr std::array<Kind, 5> kChoosableKinds = {Kind::Missing, Kind::Added, Kind::Same,
                                                        Kind::Changed, Kind::Tokens};

std::string_view kindName(Kind kind) noexcept;
std::optional<Kind> kindNamed(std::string_view name) noexcept;

// A choice of kinds. Unreadable tables are always reported, whatever the choice.
class KindSet {
public:
    KindSet() = default;
    // missing, added, changed
    static KindSet defaults() noexcept;
    // A comma list of kind names ("missing,same"); nothing when a name is unknown or the list is
    // empty, with the bad name in *bad.
    static std::optional<KindSet> parse(std::string_view list, std::string* bad = nullptr);

    bool has(Kind kind) const noexcept { return (bits_ >> static_cast<unsigned>(kind)) & 1U; }
    void add(Kind kind) noexcept { bits_ |= 1U << static_cast<unsigned>(kind); }
    bool operator==(const KindSet&) const = default;

private:
    unsigned bits_ = 0;
};
// A pair whose tokens differ is a changed pair too: the other kind a row of `kind` counts as
// (Changed for Tokens), or nothing.
std::optional<Kind> alsoCountsAs(Kind kind) noexcept;
// The kind a row of `kind` is reported as when `chosen` are the kinds asked for, or nothing when
// it is not reported: its own kind when chosen, else the other kind it counts as when that one is
// (a tokens pair as changed while tokens are not chosen). An unreadable table always is.
std::optional<Kind> reportedAs(Kind kind, KindSet chosen) noexcept;

// The kind names, for messages and help texts.
inline constexpr std::string_view kKindNames = "missing, added, same, changed, tokens";

// The tokens a text holds: a '~', the characters up to the next '~', and that '~'. A text with an
// odd number of '~' is unbalanced (its last '~' starts no token).
bool unbalanced(std::string_view text) noexcept;
// Whether the two texts hold different tokens, compared as a multiset (a token may move).
bool tokensDiffer(std::string_view text, std::string_view otherText);

// One row of a comparison. Texts are raw, views into the files' bytes (kept alive by the states
// while the comparison runs), each of its file's width; an unreadable table's row has no key and
// carries, on the side that cannot be read, the file and the reader's message (UTF-8).
struct Row {
    Kind kind;
    // The table's display name (UTF-8), through the characters of the file, or of the other
    // file for a table only it has.
    std::string_view table;
    // Its name field up to the first zero byte (raw 8-bit), from the same file: the display name
    // through other characters.
    std::string_view tableBytes;
    // The table's list position in the file and in the other file, when it has one there.
    std::optional<std::size_t> fileTable;
    std::optional<std::size_t> otherTable;
    // The entry's row in its table, on the side(s) that hold it.
    std::optional<std::size_t> fileRow;
    std::optional<std::size_t> otherRow;
    std::optional<std::uint32_t> key;
    // The entry's name (raw 8-bit, up to its first zero byte) when the files key entries by
    // names: the file's when it holds the entry, else the other's. Shown in place of the key.
    std::optional<std::string_view> name;
    std::optional<std::string_view> text;       // the file's, raw
    std::optional<std::string_view> otherText;  // the other file's, raw
    // How each file's texts are read.
    TextWidth width = TextWidth::Bits8;
    TextWidth otherWidth = TextWidth::Bits8;
    std::optional<std::string> problem;  // unreadable: "FILE: message" for each side
    std::optional<std::string> otherProblem;
};

// Where the two files come from, for the unreadable rows' texts.
struct Files {
    GxtState& file;
    std::string fileLabel;
    GxtState& other;
    std::string otherLabel;
};

// How a file's entries are keyed, as messages say it: "hashes" or "names".
std::string_view keyKind(Layout layout) noexcept;

// Two files keyed differently (one by hashes, one by names), which cannot be compared: what()
// names both files, their kinds of keys and their layouts.
class KeysDiffer : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Why two files cannot be compared, naming both, their kinds of keys and their layouts; nothing
// when they can (both keyed by hashes, or both by names).
std::optional<std::string> whyNotComparable(const Files& files);

// Compares two files whose directories have been read (readDirectory), table pair by table pair,
// and hands each row of the kinds chosen to onRow, in this order: the file's tables in list order,
// then the other file's tables that the file lacks, in theirs; within a table, the file's entries
// in key-record order, then the other's entries without a partner, in theirs. Reads each table's
// entries once and lets go of them before the next pair (releaseEntries). Cost: linear in the
// entries and the texts compared. Throws KeysDiffer, before any row, with whyNotComparable's text.
void compareFiles(Files files, KindSet kinds, const std::function<void(const Row&)>& onRow);

}  // namespace quorvel::compare
