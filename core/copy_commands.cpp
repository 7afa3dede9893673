#include "quorvel/copy_commands.h"

#include <optional>

#include "quorvel/cell_text.h"
#include "quorvel/row_formats.h"

namespace quorvel {

std::string tableLines(const ViewerWindow& window, const Characters& characters) {
    std::string lines;
    formats::OutputBuffer out(lines);
    out.setCharacters(characters);
    const std::string prefix = formats::rowPrefix(formats::Format::Tsv, std::nullopt);
    const std::size_t rows = window.gridRowCount();
    for (std::size_t i = 0; i < rows; ++i) {
        const GridRow row = window.gridRow(i);
        out.appendRow(prefix, row.key, row.text);
    }
    out.flush();
    return lines;
}

void CopyCommands::copyText() {
    if (const std::optional<std::size_t> row = window_.currentGridRow()) {
        window_.setClipboardText(cells::valueText(window_.gridRow(*row).text, *characters_));
    }
}

void CopyCommands::copyKey() {
    if (const std::optional<std::size_t> row = window_.currentGridRow()) {
        window_.setClipboardText(cells::keyText(window_.gridRow(*row).key));
    }
}

void CopyCommands::copyRow() {
    if (const std::optional<std::size_t> row = window_.currentGridRow()) {
        const GridRow shown = window_.gridRow(*row);
        window_.setClipboardText(cells::rowText(shown.key, shown.text, *characters_));
    }
}

void CopyCommands::copyTable() {
    if (window_.gridRowCount() == 0) {
        return;
    }
    runner_.run([this] { window_.setClipboardText(tableLines(window_, *characters_)); });
}

void CopyCommands::copyKeyName() {
    if (names_ == nullptr) {
        return;
    }
    if (const std::optional<std::size_t> row = window_.currentGridRow()) {
        const std::string name = names_->nameOf(window_.gridRow(*row).key);
        if (!name.empty()) {
            window_.setClipboardText(name);
        }
    }
}

void CopyCommands::copyName() {
    const std::int64_t chosen = window_.chosenTable();
    if (chosen >= 0) {
        window_.setClipboardText(window_.tableName(static_cast<std::size_t>(chosen)));
    }
}

}  // namespace quorvel
