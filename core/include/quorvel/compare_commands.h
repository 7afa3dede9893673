// Compare: the file loaded against another file, entry by entry (compare/compare.h pairs them).
// The comparison panel lists the rows of the kinds chosen, counts each kind, and the table list
// marks each table of the file with its count of rows listed. Going to a row of the file chooses
// its table as a click would, then makes the row current; a row only the other file holds has no
// place here. Loading another file into the viewer ends the comparison.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <quorvel/gxt.h>
#include "quorvel/compare.h"

#include "quorvel/characters_choice.h"
#include "quorvel/command_runner.h"
#include "quorvel/viewer_window.h"

namespace quorvel {

// What the panel shows of a kind: its check box's and its rows' caption (UTF-8).
std::string_view compareKindCaption(compare::Kind kind) noexcept;

// The rows of one comparison, and the bytes their texts view (kept alive with them).
struct CompareRowList {
    struct Row {
        compare::Kind kind;
        std::size_t tableName;  // into tableNames
        // This file's table and row, when it has them.
        std::optional<std::size_t> fileTable;
        std::optional<std::size_t> fileRow;
        std::optional<std::uint32_t> key;
        // Raw texts, views into fileBytes and otherBytes.
        std::optional<std::string_view> text;
        std::optional<std::string_view> otherText;
        // An unreadable table: on each side that cannot be read, "FILE: message" (UTF-8).
        std::optional<std::string> problem;
        std::optional<std::string> otherProblem;
        // The entry's name (raw 8-bit) in the layouts that key entries by names, and how wide
        // each file's texts are.
        std::optional<std::string_view> name = std::nullopt;
        TextWidth width = TextWidth::Bits8;
        TextWidth otherWidth = TextWidth::Bits8;
        // The name is the other file's (a row only it holds), written in its characters.
        bool nameOfOther = false;
    };
    std::vector<Row> rows;
    // The tables' display names (UTF-8), once per table that has rows, and their name fields
    // (raw 8-bit) that the names are made from again when the characters change.
    std::vector<std::string> tableNames;
    std::vector<std::string> tableBytes;
    // Whether each table is the other file's alone, its name in the other file's characters.
    std::vector<bool> tableOfOther;
    SharedBytes fileBytes;
    SharedBytes otherBytes;
    // The characters the other file was read through when it has its own; null when it is read
    // through the file's (the state's).
    std::shared_ptr<const Characters> otherCharacters;

    const std::string& tableOf(const Row& row) const { return tableNames[row.tableName]; }
    // What the other file's texts show through, `file` being the file's characters (the
    // state's): its own, or the file's.
    const Characters& otherSide(const Characters& file) const {
        return otherCharacters ? *otherCharacters : file;
    }
    // What a row's entry name shows through: the characters of the file it was read from.
    const Characters& nameSide(const Row& row, const Characters& file) const {
        return row.nameOfOther ? otherSide(file) : file;
    }
};

// How many rows of each kind the comparison found, whatever kinds are chosen: "changed" counts
// every pair whose texts differ, "tokens" those of them whose tokens differ too; "unreadable"
// counts the tables that could not be read.
struct CompareCounts {
    std::array<std::size_t, compare::kKinds> ofKind{};
    std::size_t of(compare::Kind kind) const { return ofKind[static_cast<std::size_t>(kind)]; }
    bool operator==(const CompareCounts&) const = default;
};

// The most rows a comparison lists: a toolkit's list numbers its rows with an int.
inline constexpr std::size_t kMaxComparedRows = 2147483647;

// The comparison panel as Compare sees it: what each toolkit's panel does for it.
class CompareView {
public:
    virtual bool comparePanelShown() const = 0;
    // Shows or hides the panel, laying the window out again.
    virtual void showComparePanel(bool shown) = 0;
    // The other file's path (bytes as the file system names it), for the panel's title.
    virtual void setComparedFile(const std::string& path) = 0;
    // What the panel lists changed (`rows` stays alive and unchanged until the next call).
    virtual void compareRowsChanged(const CompareRowList& rows) = 0;
    virtual void setCompareCounts(const CompareCounts& counts) = 0;
    // The kinds whose boxes are checked.
    virtual void setCompareKinds(compare::KindSet kinds) = 0;
    // Makes the first row current and gives it the keyboard.
    virtual void focusFirstCompareRow() = 0;
    // The table list's marks: for each list position, its count of rows listed (0: no mark);
    // empty: no marks at all.
    virtual void setTableMarks(const std::vector<std::size_t>& counts) = 0;

protected:
    ~CompareView() = default;
};

class CompareCommands {
public:
    // goToRow shows table `table` of the file loaded and makes row `row` of it current, as Find
    // goes to a hit.
    CompareCommands(GxtState& state, ViewerWindow& window, CompareView& view, CommandRunner& runner,
                    std::function<void(std::size_t table, std::optional<std::size_t> row)> goToRow);
    ~CompareCommands();
    CompareCommands(const CompareCommands&) = delete;
    CompareCommands& operator=(const CompareCommands&) = delete;

    // Asks for the other file through the open dialog, then compares with it. A cancel, or a
    // name that is no file, does nothing. otherCharacters: the characters the other file is
    // read through, when not the file's (a translation rarely shares its original's); the
    // comparison keeps a copy.
    void compareWith(const Characters* otherCharacters = nullptr);
    // Compares with the file named (the command line's); a name that is no file does nothing.
    void compareWithFile(const std::string& name, const Characters* otherCharacters = nullptr);
    // The same through the characters chosen (the command line's --other-characters or
    // --other-code-page); a table that cannot be read gets a message, and the other file is then
    // read through the file's characters.
    void compareWithFile(const std::string& name, const CharactersChoice& otherCharacters);
    // Other file's characters… (the comparison's rows' menu): asks which characters the other
    // file is read through (the Characters dialog, its current item those it is read through
    // now), then compares with it again through them. A cancel does nothing, and so does a
    // table that cannot be read, after its message; nothing either when no comparison runs.
    void chooseOtherCharacters();
    // Lists the rows of these kinds from now on (unreadable tables always).
    void setKinds(compare::KindSet kinds);
    // Goes to row `row` of the list (Enter or a double-click on it).
    void goToRow(std::size_t row);
    // Ends the comparison: the panel closes, the marks go, the keyboard goes back.
    void close();

    bool comparing() const noexcept { return other_ != nullptr; }
    compare::KindSet kinds() const noexcept { return kinds_; }
    const CompareRowList& rows() const noexcept { return rows_; }
    const CompareCounts& counts() const noexcept { return counts_; }
    // For each of the file's tables, its count of rows listed.
    const std::vector<std::size_t>& tableCounts() const noexcept { return tableCounts_; }

    // The list was cleared for another file's tables: the comparison was of the file before.
    void tablesReplaced();
    // The texts show through other characters now (the state's): the rows' table names are made
    // again through them, the rows themselves unchanged. The panel repaints with the window's
    // showCharacters.
    void charactersChanged();

private:
    void start(const std::string& path, const Characters* otherCharacters);
    void recompute();
    bool current() const;

    GxtState& state_;
    ViewerWindow& window_;
    CompareView& view_;
    CommandRunner& runner_;
    std::function<void(std::size_t, std::optional<std::size_t>)> goToRow_;

    // The other file's own characters, which its state reads through (null: the file's); and
    // the other file while the comparison runs, null otherwise.
    std::shared_ptr<const Characters> otherCharacters_;
    std::unique_ptr<GxtState> other_;
    std::string otherPath_;
    compare::KindSet kinds_ = compare::KindSet::defaults();
    CompareRowList rows_;
    CompareCounts counts_;
    std::vector<std::size_t> tableCounts_;
    Control focusBeforeCompare_ = Control::TableList;
};

}  // namespace quorvel
