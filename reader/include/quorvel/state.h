// The reading state: the loaded file, its table directory and the entries of the tables shown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quorvel/bytes.h"
#include "quorvel/entry.h"
#include "quorvel/find.h"
#include "quorvel/large_memory.h"
#include "quorvel/layout.h"
#include "quorvel/reader_output.h"

namespace quorvel {

class GxtState;

// A table's entries, and the bytes their texts are read from, kept alive with them. One pointer
// wide while empty: a directory may list millions of tables, most of them never shown. A copy
// shares the entries rather than copying them, and keeps them and their bytes alive as they are
// while the table is read again or another file is loaded: the viewer keeps the table it shows
// that way. Shared within one thread only.
class EntryArray {
public:
    EntryArray() noexcept = default;
    EntryArray(const EntryArray& other) noexcept : block_(other.block_) {
        if (block_ != nullptr) {
            ++block_->shares;
        }
    }
    EntryArray(EntryArray&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
    EntryArray& operator=(EntryArray other) noexcept {
        std::swap(block_, other.block_);
        return *this;
    }
    ~EntryArray() { release(); }

    std::size_t size() const noexcept { return block_ ? block_->entries.size() : 0; }
    bool empty() const noexcept { return size() == 0; }
    const Entry& operator[](std::size_t i) const { return block_->entries[i]; }
    const Entry* begin() const noexcept { return block_ ? block_->entries.data() : nullptr; }
    const Entry* end() const noexcept { return begin() + size(); }

    // Entry i's text, without its zero byte (or, 16-bit, its zero unit: the view holds the code
    // units' bytes): a view into bytes(), read from there on demand. The reader checked, when it
    // read the table, that the text has its end inside the bytes; the one entry that may lack it
    // (the last one, when reading its text raised the range error) has an empty text.
    std::string_view text(std::size_t i) const noexcept { return textStart(i, ~std::size_t{0}); }
    // At most the first `limit` bytes of entry i's text (16-bit: the units whole within them),
    // found without looking further: what a cell paints of a text that may be megabytes long.
    std::string_view textStart(std::size_t i, std::size_t limit) const noexcept;

    // How the texts' bytes are read, and entry i's name (raw 8-bit, up to its first zero byte,
    // a view into bytes()) when the table's entries are keyed by names; none when by hashes.
    TextWidth width() const noexcept { return block_ ? block_->width : TextWidth::Bits8; }
    std::optional<std::string_view> name(std::size_t i) const noexcept;

    // The bytes the texts are read from (null while empty), and where the table's text area
    // starts in them: what the key records' text offsets count from.
    const SharedBytes& bytes() const noexcept;
    std::uint64_t textArea() const noexcept { return block_ ? block_->textArea : 0; }

private:
    friend class GxtState;
    struct Block {
        std::vector<Entry, LargeAllocator<Entry>> entries;
        SharedBytes bytes;
        std::uint64_t textArea = 0;
        std::size_t shares = 1;     // the arrays that hold this block
        std::uint64_t records = 0;  // where the key records start, for the names in them
        TextWidth width = TextWidth::Bits8;
        bool named = false;
    };
    void release() noexcept {
        if (block_ != nullptr && --block_->shares == 0) {
            delete block_;
        }
        block_ = nullptr;
    }
    Block* block_ = nullptr;
};

struct TableRecord {
    std::array<char, 8> name{};  // raw copy of the directory record's name field
    std::uint32_t offset = 0;    // the table block's position in the file
    EntryArray entries;          // empty until the table is shown
};

namespace detail {
class TextSearch;
struct StateAccess;
}  // namespace detail

// Owned by the program from start-up to shut-down.
class GxtState {
public:
    GxtState();
    GxtState(const GxtState&) = delete;
    GxtState& operator=(const GxtState&) = delete;
    ~GxtState();

    // Members are destroyed last to first: the bytes go first, then the tables, then the name.
    std::string fileName;  // full path of the name confirmed last; empty until then
    std::vector<TableRecord, LargeAllocator<TableRecord>> tables;
    // The bytes of the file read last; never null (empty before any load).
    SharedBytes loadedBytes = std::make_shared<const ByteBuffer>(0);

    // Reads the file named by fileName whole into loadedBytes. Throws IoError; when the read
    // itself fails loadedBytes already holds a buffer of the file's size.
    void readGxtFile();

    // For the command-line tool, which also reads what has no size to ask for: reads from fd,
    // from where it stands, to its end (standard input, a pipe, a named pipe, a device) into
    // loadedBytes. The descriptor stays open. Throws IoError, and std::bad_alloc when the bytes do
    // not fit in memory (as loading a file too large for it does); loadedBytes is then unchanged.
    void readGxtToEnd(int fd);
    // The same for the file named by fileName, opened for reading (a named pipe waits for a
    // writer); a failed open or close throws IoError. The viewer uses readGxtFile alone.
    void readGxtToEnd();

    // The characters the names of the table list are shown in (the standard table until set);
    // the table must outlive the state, or be replaced first.
    void useCharacters(const Characters& characters) noexcept { characters_ = &characters; }
    const Characters& characters() const noexcept { return *characters_; }

    // Tells the file's layout from its first bytes, checks the header, rebuilds tables from the
    // table directory (one table, MAIN, for the layouts without a directory) and fills the table
    // list. Bad data is reported through out.showMessage; a record past the end throws
    // RangeError.
    void readDirectory(ReaderOutput& out);

    // The layout of the file whose directory the tables were read from (hashed before any), and
    // how wide its texts are: a load that stops at the header keeps the earlier file's tables,
    // and their layout with them.
    Layout layout() const noexcept { return layout_; }
    TextWidth textWidth() const noexcept { return textWidthOf(layout_); }

    // Reads the table at list position i and appends its rows to the grid. Returns true when it
    // finished, false when it stopped with a message (bad position or size, reported through
    // out.showMessage); a read past the end throws RangeError with the rows before it already
    // appended.
    bool readEntries(std::int64_t i, ReaderOutput& out);

    // Lets go of table i's entries (and of the bytes they view); nothing happens for a position
    // outside tables.
    void releaseEntries(std::int64_t i) noexcept;

    // Searches the tables without showing anything and without storing entries: each table's
    // rows are those readEntries appends for it, read from loadedBytes at most once per search.
    // A table whose block is bad is passed over in silence; one whose texts run past the end of
    // the bytes is searched up to the failing row. Nothing is thrown for bad data.
    //
    // findNext, forward: the first hit after `from` in from.table, then in the following tables
    // in list order, round to the first table and back, ending with the rows of from.table up to
    // and including from.row (so a lone hit on that row is found again). Backward the same way
    // in reverse. A from.table outside tables starts at the first table (forward) or the last one
    // (backward).
    std::optional<FindHit> findNext(const FindQuery& query, FindStart from,
                                    FindDirection direction) const;
    // Every hit, in list order, then row order; stops when onHit returns false.
    void findAll(const FindQuery& query, const std::function<bool(const FindHit&)>& onHit) const;

private:
    // The tests' view of the text search's work (text_search_for_tests.h, not installed).
    friend struct detail::StateAccess;
    class Search;

    // Appends a table's display name to the table list.
    void listTable(const TableRecord& table, ReaderOutput& out) const;

    // What the text search has learnt of the loaded bytes, shared by every table read from
    // them, so that reading all tables of a file costs no more than the file and the rows.
    std::unique_ptr<detail::TextSearch> textSearch_;
    const Characters* characters_ = &Characters::standard();
    Layout layout_ = Layout::Hashed;
};

}  // namespace quorvel
