// A window for the viewer's rules with no toolkit behind it: it holds the list, the grid, the
// status line, the clipboard, the find bar and the comparison panel as plain values, and records
// what the rules asked of it, one line per operation, for comparing with an expected list:
//     "status:Ready"           the status line's text (a path as given)
//     "pump"                   the waiting messages were handled
//     "list:clear" "name:MAIN" the table list cleared, a name appended
//     "grid:clear" "row:00000001=Hello"
//     "message:Bad GXT file|<status>" and "error:Range check error.|<status>", with the status
//                              line at that moment
//     "choose:2" "current:1"   a table chosen, a grid row made current, by the program
//     "about" "dialog:<offered>" "close" "clipboard:<text>" "focus:list" "focus:grid"
// The status line's layout part is held (layoutText) but not recorded: the lists above stay those
// of the texts the window had before it had the part.
// Input met while the messages are handled is whatever `onPump` does.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <quorvel/gxt.h>

#include <quorvel/cell_text.h>
#include <quorvel/compare_commands.h>
#include <quorvel/find_commands.h>
#include <quorvel/shown_table.h>
#include <quorvel/viewer_core.h>
#include <quorvel/viewer_window.h>

namespace quorvel::testing {

class FakeWindow : public ViewerWindow, public FindBarView, public CompareView {
public:
    std::vector<std::string> events;
    std::string status{kReady};
    std::string layoutText;
    std::vector<std::string> names;
    std::int64_t chosen = -1;
    struct Row {
        std::uint32_t key;
        std::string_view text;
    };
    std::vector<Row> rows;
    std::vector<SharedBytes> rowBytes;
    std::optional<std::size_t> current;
    std::string clipboard;
    Control focused = Control::TableList;
    bool closed = false;
    // The open dialog's answers, one per run: a name, or nothing for Cancel.
    std::deque<std::optional<std::string>> dialogAnswers;
    std::function<void()> onPump;
    // The names dialog's answers, and the names the grid shows.
    std::deque<std::optional<std::string>> namesAnswers;
    const KeyNameList* shownNames = nullptr;
    // What Characters… is answered, in order (nothing: cancelled), and the table shown.
    std::deque<std::optional<CharactersChoice>> charactersAnswers;
    const Characters* shownCharacters = &Characters::standard();
    // Asked when the window is to close, as a toolkit's close event asks the rules.
    std::function<bool()> mayClose = [] { return true; };
    // What the rules show (ViewerCore::shown()), which the rows appended are read from.
    const ShownTable* shown = nullptr;

    // The find bar.
    bool barShown = false;
    std::string query;
    bool fieldFocused = false;
    FindOutcome outcome = FindOutcome::None;
    std::string note;
    const FindHitList* listedHits = nullptr;
    bool hitsShown = false;

    // The comparison panel.
    bool panelShown = false;
    std::string comparedFile;
    const CompareRowList* comparedRows = nullptr;
    CompareCounts compareCounts;
    std::optional<compare::KindSet> kindsChecked;
    bool firstCompareRowFocused = false;
    std::vector<std::size_t> tableMarks;

    // The events since the last call, and none kept.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    // ViewerWindow
    void showMessage(std::string_view text) override {
        events.push_back("message:" + std::string(text) + "|" + status);
    }
    void tableListCleared() override {
        events.emplace_back("list:clear");
        names.clear();
        chosen = -1;
    }
    void tableNameAppended(std::string_view name) override {
        events.push_back("name:" + std::string(name));
        names.emplace_back(name);
    }
    void gridRowAppended() override {
        const std::size_t row = shown->rowCount() - 1;
        events.push_back(
            "row:" + cells::keyText(shown->key(row), shown->name(row), *shownCharacters) + "=" +
            cells::valueText(shown->text(row), shown->width(), *shownCharacters));
        rows.push_back({shown->key(row), shown->text(row)});
        rowBytes.push_back(shown->bytes());
    }
    void setStatusText(std::string_view utf8) override {
        status = std::string(utf8);
        events.push_back("status:" + status);
    }
    void setStatusPath(const std::string& path) override { setStatusText(path); }
    void setLayoutText(std::string_view utf8) override { layoutText = std::string(utf8); }
    void processWaitingMessages() override {
        events.emplace_back("pump");
        if (onPump) {
            // Once: what it does may run commands that handle messages again.
            std::function<void()> input = std::exchange(onPump, {});
            input();
        }
    }
    void beginTableListFill() override {}
    void endTableListFill() noexcept override {}
    std::int64_t chosenTable() const override { return chosen; }
    void chooseTable(std::size_t item) override {
        events.push_back("choose:" + std::to_string(item));
        chosen = static_cast<std::int64_t>(item);
    }
    void gridCleared() override {
        events.emplace_back("grid:clear");
        rows.clear();
        rowBytes.clear();
        current.reset();
    }
    void beginGridFill() override {}
    void endGridFill() noexcept override {
        if (!rows.empty() && !current) {
            current = 0;
        }
    }
    std::optional<std::size_t> currentGridRow() const override { return current; }
    void makeGridRowCurrent(std::size_t row) override {
        events.push_back("current:" + std::to_string(row));
        current = row;
    }
    void showErrorBox(std::string_view utf8) override {
        events.push_back("error:" + std::string(utf8) + "|" + status);
    }
    void showAboutBox() override { events.emplace_back("about"); }
    std::optional<std::string> runOpenDialog(const std::string& offered) override {
        events.push_back("dialog:" + offered);
        if (dialogAnswers.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> answer = dialogAnswers.front();
        dialogAnswers.pop_front();
        return answer;
    }
    std::optional<std::string> runNamesDialog() override {
        events.emplace_back("names dialog");
        if (namesAnswers.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> answer = namesAnswers.front();
        namesAnswers.pop_front();
        return answer;
    }
    std::optional<CharactersChoice> runCharactersDialog(const Characters& current) override {
        events.push_back("characters-dialog:" + current.description());
        if (charactersAnswers.empty()) {
            return std::nullopt;
        }
        std::optional<CharactersChoice> answer = charactersAnswers.front();
        charactersAnswers.pop_front();
        return answer;
    }
    void showCharacters(const Characters& characters) override {
        events.push_back("characters:" + characters.description());
        shownCharacters = &characters;
    }
    void showKeyNames(const KeyNameList& list) override {
        events.push_back("names:" + std::to_string(list.size()));
        shownNames = &list;
    }
    std::string fullPath(const std::string& name) const override {
        return std::filesystem::absolute(name).string();
    }
    void setClipboardText(std::string_view utf8) override {
        clipboard = std::string(utf8);
        events.push_back("clipboard:" + clipboard);
    }
    Control focusedControl() const override { return focused; }
    void focus(Control control) override {
        focused = control;
        fieldFocused = false;
        firstCompareRowFocused = false;
        events.emplace_back(control == Control::Grid ? "focus:grid" : "focus:list");
    }
    void closeWindow() override {
        if (mayClose()) {
            closed = true;
            events.emplace_back("close");
        }
    }

    // FindBarView
    bool findBarShown() const override { return barShown; }
    void showFindBar(bool shown) override {
        barShown = shown;
        if (!shown) {
            hitsShown = false;
        }
    }
    std::string findQuery() const override { return query; }
    void setFindQuery(std::string_view utf8) override { query = std::string(utf8); }
    void focusFindField() override { fieldFocused = true; }
    void setFindOutcome(FindOutcome shown, std::size_t hits) override {
        outcome = shown;
        note = findNote(shown, hits);
    }
    void hitsChanged(const FindHitList& hits) override { listedHits = &hits; }
    void showFindHits(bool shown) override { hitsShown = shown; }
    void focusFirstHit() override { fieldFocused = false; }

    // CompareView
    bool comparePanelShown() const override { return panelShown; }
    void showComparePanel(bool shown) override {
        panelShown = shown;
        if (!shown) {
            firstCompareRowFocused = false;
        }
    }
    void setComparedFile(const std::string& path) override { comparedFile = path; }
    void compareRowsChanged(const CompareRowList& rows) override { comparedRows = &rows; }
    void setCompareCounts(const CompareCounts& counts) override { compareCounts = counts; }
    void setCompareKinds(compare::KindSet kinds) override { kindsChecked = kinds; }
    void focusFirstCompareRow() override { firstCompareRowFocused = true; }
    void setTableMarks(const std::vector<std::size_t>& counts) override { tableMarks = counts; }
};

}  // namespace quorvel::testing
