#include "quorvel/compare_commands.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace quorvel {

namespace {

using compare::Kind;
using compare::KindSet;

// Every kind the engine tells apart: the counts are of all of them, whatever is listed.
KindSet everyKind() {
    KindSet all;
    for (const Kind kind : compare::kChoosableKinds) {
        all.add(kind);
    }
    return all;
}

// The files' names as the unreadable rows' texts name them: the last part of each path, or the
// whole paths when those are the same.
std::pair<std::string, std::string> labels(const std::string& file, const std::string& other) {
    std::string fileName = std::filesystem::path(file).filename().string();
    std::string otherName = std::filesystem::path(other).filename().string();
    if (fileName == otherName) {
        return {file, other};
    }
    return {std::move(fileName), std::move(otherName)};
}

[[noreturn]] void cannotCompare(const std::string& path, std::string_view why) {
    throw std::runtime_error("Cannot compare with " +
                             std::filesystem::path(path).filename().string() + ": " +
                             std::string(why));
}

}  // namespace

std::string_view compareKindCaption(Kind kind) noexcept {
    switch (kind) {
        case Kind::Missing:
            return "Missing";
        case Kind::Added:
            return "Added";
        case Kind::Same:
            return "Same";
        case Kind::Changed:
            return "Changed";
        case Kind::Tokens:
            return "Tokens";
        case Kind::Unreadable:
            return "Unreadable";
    }
    return {};
}

CompareCommands::CompareCommands(
    GxtState& state, ViewerWindow& window, CompareView& view, CommandRunner& runner,
    std::function<void(std::size_t, std::optional<std::size_t>)> goToRow)
    : state_(state), window_(window), view_(view), runner_(runner), goToRow_(std::move(goToRow)) {}

CompareCommands::~CompareCommands() = default;

void CompareCommands::compareWith(const Characters* otherCharacters) {
    runner_.run([this, otherCharacters] {
        const std::string& offered = otherPath_.empty() ? state_.fileName : otherPath_;
        if (const std::optional<std::string> confirmed = window_.runOpenDialog(offered)) {
            start(window_.fullPath(*confirmed), otherCharacters);
        }
    });
}

void CompareCommands::compareWithFile(const std::string& name, const Characters* otherCharacters) {
    runner_.run([this, &name, otherCharacters] { start(window_.fullPath(name), otherCharacters); });
}

void CompareCommands::compareWithFile(const std::string& name,
                                      const CharactersChoice& otherCharacters) {
    runner_.run([this, &name, &otherCharacters] {
        std::optional<Characters> own;
        try {
            own = charactersOf(otherCharacters);
        } catch (const CharactersError& e) {
            window_.showMessage(e.what());
        }
        start(window_.fullPath(name), own ? &*own : nullptr);
    });
}

void CompareCommands::chooseOtherCharacters() {
    runner_.run([this] {
        if (!comparing()) {
            return;
        }
        if (!current()) {
            close();
            return;
        }
        const std::optional<CharactersChoice> choice =
            window_.runCharactersDialog(otherCharacters_ ? *otherCharacters_ : state_.characters());
        if (!choice) {
            return;
        }
        Characters own;
        try {
            own = charactersOf(*choice);
        } catch (const CharactersError& e) {
            window_.showMessage(e.what());
            return;
        }
        // The same file read again: it may have changed since, as Compare with… would see it.
        const std::string path = otherPath_;
        start(path, &own);
    });
}

// Reads the other file and compares; nothing changes when it cannot be read, and the reason
// ends the command (the error box).
void CompareCommands::start(const std::string& path, const Characters* otherCharacters) {
    if (!FileExists(path)) {
        return;
    }
    // Kept with the rows, which the other state's characters must outlive.
    std::shared_ptr<const Characters> own;
    if (otherCharacters != nullptr) {
        own = std::make_shared<const Characters>(*otherCharacters);
    }
    auto other = std::make_unique<GxtState>();
    other->fileName = path;
    other->useCharacters(own ? *own : state_.characters());
    MessageKeeper directory;
    try {
        other->readGxtFile();
        other->readDirectory(directory);
    } catch (const RunTimeError& e) {
        cannotCompare(path, e.what());
    }
    if (directory.message()) {
        cannotCompare(path, *directory.message());
    }
    const bool wasShown = comparing() && view_.comparePanelShown();
    if (!wasShown) {
        focusBeforeCompare_ = window_.focusedControl();
    }
    std::swap(other_, other);
    std::string before = std::exchange(otherPath_, path);
    std::swap(otherCharacters_, own);
    try {
        recompute();
    } catch (...) {
        std::swap(other_, other);
        std::swap(otherCharacters_, own);
        otherPath_ = std::move(before);
        throw;
    }
    view_.setComparedFile(otherPath_);
    view_.setCompareKinds(kinds_);
    view_.showComparePanel(true);
    if (!rows_.rows.empty()) {
        view_.focusFirstCompareRow();
    }
}

// Compares the two files again, for the kinds chosen now, and tells the panel and the list.
void CompareCommands::recompute() {
    CompareRowList list;
    list.fileBytes = state_.loadedBytes;
    list.otherBytes = other_->loadedBytes;
    list.otherCharacters = otherCharacters_;
    CompareCounts counts;
    std::vector<std::size_t> perTable(state_.tables.size(), 0);
    const auto [fileLabel, otherLabel] = labels(state_.fileName, otherPath_);
    const KindSet chosen = kinds_;
    if (const std::optional<std::string> why =
            compare::whyNotComparable({state_, fileLabel, *other_, otherLabel})) {
        cannotCompare(otherPath_, *why);
    }
    compare::compareFiles(
        {state_, fileLabel, *other_, otherLabel}, everyKind(), [&](const compare::Row& row) {
            ++counts.ofKind[static_cast<std::size_t>(row.kind)];
            if (const std::optional<Kind> also = compare::alsoCountsAs(row.kind)) {
                ++counts.ofKind[static_cast<std::size_t>(*also)];
            }
            // Listed as the panel's check boxes ask, by the rule that reports a comparison's rows.
            const std::optional<Kind> kind = compare::reportedAs(row.kind, chosen);
            if (!kind || list.rows.size() >= kMaxComparedRows) {
                return;
            }
            if (list.tableBytes.empty() || list.tableBytes.back() != row.tableBytes) {
                list.tableNames.emplace_back(row.table);
                list.tableBytes.emplace_back(row.tableBytes);
                list.tableOfOther.push_back(!row.fileTable);
            }
            // The engine's name is the file's when it holds the entry, else the other's.
            const bool nameOfOther = !(row.fileTable && row.fileRow);
            list.rows.push_back({*kind, list.tableNames.size() - 1, row.fileTable, row.fileRow,
                                 row.key, row.text, row.otherText, row.problem, row.otherProblem,
                                 row.name, row.width, row.otherWidth, nameOfOther});
            if (row.fileTable && *row.fileTable < perTable.size()) {
                ++perTable[*row.fileTable];
            }
        });
    rows_ = std::move(list);
    counts_ = counts;
    tableCounts_ = std::move(perTable);
    view_.compareRowsChanged(rows_);
    view_.setCompareCounts(counts_);
    view_.setTableMarks(tableCounts_);
}

// Whether the rows are still of the bytes loaded: a load that failed after reading the file
// replaced them without clearing the list.
bool CompareCommands::current() const {
    return comparing() && rows_.fileBytes == state_.loadedBytes;
}

void CompareCommands::setKinds(KindSet kinds) {
    runner_.run([this, kinds] {
        kinds_ = kinds;
        if (!comparing()) {
            return;
        }
        if (!current()) {
            close();
            return;
        }
        recompute();
        view_.setCompareKinds(kinds_);
    });
}

void CompareCommands::goToRow(std::size_t row) {
    if (!comparing() || row >= rows_.rows.size()) {
        return;
    }
    if (!current()) {
        close();
        return;
    }
    const CompareRowList::Row& listed = rows_.rows[row];
    if (listed.kind == Kind::Added || !listed.fileTable) {
        // Only the other file holds it.
        return;
    }
    const std::size_t table = *listed.fileTable;
    const std::optional<std::size_t> fileRow = listed.fileRow;
    // An unreadable table has no row: it is shown as a click shows it, with its message.
    runner_.run([this, table, fileRow] { goToRow_(table, fileRow); });
}

void CompareCommands::close() {
    const bool shown = view_.comparePanelShown();
    if (!comparing() && !shown) {
        return;
    }
    other_.reset();
    otherCharacters_.reset();
    rows_ = {};
    counts_ = {};
    tableCounts_.clear();
    view_.compareRowsChanged(rows_);
    view_.setCompareCounts(counts_);
    view_.setTableMarks(tableCounts_);
    if (shown) {
        window_.focus(focusBeforeCompare_);
        view_.showComparePanel(false);
    }
}

void CompareCommands::tablesReplaced() {
    close();
}

void CompareCommands::charactersChanged() {
    const Characters& characters = state_.characters();
    for (std::size_t t = 0; t < rows_.tableNames.size(); ++t) {
        const Characters& side = rows_.tableOfOther[t] ? rows_.otherSide(characters) : characters;
        rows_.tableNames[t] = side.toUtf8(rows_.tableBytes[t]);
    }
}

}  // namespace quorvel
