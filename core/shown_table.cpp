#include "quorvel/shown_table.h"

#include <algorithm>

#include "quorvel/cell_text.h"

namespace quorvel {

std::string_view ShownTable::tableNameBytes(std::size_t item) const noexcept {
    // The list never outgrows the tables, but while a directory is read again the tables are
    // replaced before the list is cleared.
    if (item >= tables_ || item >= state_.tables.size()) {
        return {};
    }
    const auto& name = state_.tables[item].name;
    const auto end = std::find(name.begin(), name.end(), '\0');
    return {name.data(), static_cast<std::size_t>(end - name.begin())};
}

std::string ShownTable::tableName(std::size_t item) const {
    return listedIn_.toUtf8(tableNameBytes(item));
}

void ShownTable::clearTables() {
    // The names that follow are listed through the characters the reader lists them in now.
    listedIn_ = state_.characters();
    // The reader tells the layout before it clears the list for a file's tables.
    listedLayout_ = state_.layout();
    tables_ = 0;
}

std::string_view ShownTable::paintedText(std::size_t row) const noexcept {
    return entries_.textStart(row, cells::kPaintedCharacters);
}

void ShownTable::clearRows() noexcept {
    // Lets go of the entries and their bytes: a table of a million rows may be followed by a
    // small one, or by another file.
    entries_ = EntryArray();
    rows_ = 0;
}

void ShownTable::appendRow(const TableRow& row) noexcept {
    if (rows_ == 0) {
        entries_ = row.entries;
    }
    ++rows_;
}

}  // namespace quorvel
