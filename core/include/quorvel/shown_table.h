// What the viewer shows of the file, held once for every window toolkit: the table list's names
// and the rows of the table shown. A toolkit's models read it and keep no rows of their own.
//
// The rows are the reader's entries of the table shown, shared with the reader (EntryArray): a
// key and a text offset a row, the text read from the loaded bytes when a cell asks for it. They
// and their bytes stay as they are until the grid is cleared, so that a file loaded meanwhile,
// or one whose loading stopped with a message, leaves the rows showing.
//
// The names are made on demand from the table records' name fields, through the characters the
// reader made its display names with when it listed them (a later choice of characters shows
// only in a list read again): a directory may list millions of tables, and no name is copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <quorvel/gxt.h>

namespace quorvel {

class ShownTable {
public:
    explicit ShownTable(const GxtState& state) : state_(state) {}
    ShownTable(const ShownTable&) = delete;
    ShownTable& operator=(const ShownTable&) = delete;

    // The table list: the first tableCount() of the state's tables, those whose directory records
    // were read. Item i stands for the state's table i.
    std::size_t tableCount() const noexcept { return tables_; }
    // An item's name field up to its first zero byte (raw 8-bit), and its display name (UTF-8);
    // empty outside the list.
    std::string_view tableNameBytes(std::size_t item) const noexcept;
    std::string tableName(std::size_t item) const;
    // The characters the names show in: the reader's when the list was last cleared, which its
    // display names were made with.
    const Characters& nameCharacters() const noexcept { return listedIn_; }
    // The layout the listed tables were read in: nothing before a list was first made.
    std::optional<Layout> listedLayout() const noexcept { return listedLayout_; }

    // The grid: the rows appended since it was last cleared.
    std::size_t rowCount() const noexcept { return rows_; }
    // A row's key and its raw 8-bit text (a view into bytes()); row < rowCount().
    std::uint32_t key(std::size_t row) const { return entries_[row].key; }
    std::string_view text(std::size_t row) const noexcept { return entries_.text(row); }
    // A row's name (raw 8-bit) when the table's entries are keyed by names, and how the rows'
    // texts are read (8-bit, or 16-bit units).
    std::optional<std::string_view> name(std::size_t row) const noexcept {
        return entries_.name(row);
    }
    TextWidth width() const noexcept { return entries_.width(); }
    // The part of a row's text that a cell paints (cells::paintedPart), found without reading
    // the rest of a text that may be megabytes long.
    std::string_view paintedText(std::size_t row) const noexcept;
    // The bytes the rows' texts are read from (null while the grid is empty).
    const SharedBytes& bytes() const noexcept { return entries_.bytes(); }

    // Filled by the viewer's rules as the reader hands over the list and the rows.
    void clearTables();
    void tableListed() noexcept { ++tables_; }
    void clearRows() noexcept;
    // The next row of the table being read (the rows between two clears are of one table).
    void appendRow(const TableRow& row) noexcept;

private:
    const GxtState& state_;
    std::size_t tables_ = 0;
    Characters listedIn_;
    std::optional<Layout> listedLayout_;
    EntryArray entries_;
    std::size_t rows_ = 0;
};

}  // namespace quorvel
