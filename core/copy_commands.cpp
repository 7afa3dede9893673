/*
 * Puts parts of the shown table on the clipboard: a value, a key, a row, the whole table, a key's
 * known name or the table's name. The row commands act on the grid's current row and the table
 * name on the chosen table; without one they leave the clipboard as it was. Cell texts come from
 * the cells functions, while the whole table goes through an output buffer as tab-separated lines.
 */
#include "quorvel/copy_commands.h"

#include <optional>

#include "quorvel/cell_text.h"
#include "quorvel/row_formats.h"

namespace quorvel {

std::string tableLines(const ShownTable& shown, const Characters& characters) {
    std::string lines;
    formats::OutputBuffer out(lines);
    out.setCharacters(characters);
    const std::string prefix = formats::rowPrefix(formats::Format::Tsv, std::nullopt);
    const std::size_t rows = shown.rowCount();
    for (std::size_t i = 0; i < rows; ++i) {
        out.appendEntryRow(prefix, shown.key(i), shown.name(i), shown.text(i), shown.width());
    }
    // Rows may still wait in the buffer, so they have to reach the string before it is returned.
    out.flush();
    return lines;
}

void CopyCommands::copyText() {
    if (const std::optional<std::size_t> row = window_.currentGridRow()) {
        window_.setClipboardText(cells::valueText(shown_.text(*row), shown_.width(), *characters_));
    }
}

void CopyCommands::copyKey() {
    if (const std::optional<std::size_t> row = window_.currentGridRow()) {
        window_.setClipboardText(cells::keyText(shown_.key(*row), shown_.name(*row), *characters_));
    }
}

void CopyCommands::copyRow() {
    if (const std::optional<std::size_t> row = window_.currentGridRow()) {
        window_.setClipboardText(cells::rowText(shown_.key(*row), shown_.name(*row),
                                                shown_.text(*row), shown_.width(), *characters_));
    }
}

void CopyCommands::copyTable() {
    // An empty table keeps the clipboard's old content instead of replacing it with nothing.
    if (shown_.rowCount() == 0) {
        return;
    }
    // Run as a command, so that running out of memory on a large table ends in the error box.
    runner_.run([this] { window_.setClipboardText(tableLines(shown_, *characters_)); });
}

void CopyCommands::copyKeyName() {
    if (names_ == nullptr) {
        return;
    }
    if (const std::optional<std::size_t> row = window_.currentGridRow()) {
        const std::string name = names_->nameOf(shown_.key(*row));
        // A key without a known name leaves the clipboard alone.
        if (!name.empty()) {
            window_.setClipboardText(name);
        }
    }
}

void CopyCommands::copyName() {
    const std::int64_t chosen = window_.chosenTable();
    // Tested before the cast, which would turn a negative index into a huge one.
    if (chosen >= 0) {
        window_.setClipboardText(shown_.tableName(static_cast<std::size_t>(chosen)));
    }
}

}  // namespace quorvel
