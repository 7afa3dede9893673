// The viewer's commands and their rules, written once for every window toolkit: File > Open (and
// a file named at start or dropped on the window), choosing a table, About, Exit; the status
// line's texts and their order; the handling of waiting messages; and, as parts of their own,
// Find, Copy and Compare. A toolkit implements ViewerWindow, FindBarView and CompareView (in its
// main window, or in its find bar and comparison panel), builds one ViewerCore over them and
// forwards its events here.
#pragma once

#include <string>
#include <string_view>

#include <quorvel/gxt.h>

#include "quorvel/command_runner.h"
#include "quorvel/compare_commands.h"
#include "quorvel/copy_commands.h"
#include "quorvel/find_commands.h"
#include "quorvel/shown_table.h"
#include "quorvel/type_ahead.h"
#include "quorvel/viewer_window.h"

namespace quorvel {

inline constexpr std::string_view kReady = "Ready";
inline constexpr std::string_view kLoading = "Loading, please wait...";
inline constexpr std::string_view kLoadingValues = "Loading values, please wait...";

class ViewerCore {
public:
    ViewerCore(GxtState& state, ViewerWindow& window, FindBarView& findBar,
               CompareView& comparePanel);
    ViewerCore(const ViewerCore&) = delete;
    ViewerCore& operator=(const ViewerCore&) = delete;

    // File > Open: the open dialog, then the file of the name confirmed last, when it names one.
    void open();
    // A name opened as File > Open does once the dialog has confirmed it: the file named at start
    // and a file dropped on the window.
    void openFile(const std::string& name);
    // The table chosen in the list, read into the grid.
    void showChosenTable();
    void about();
    void exit();

    // Key names…: asks for a names list and adds its names to those loaded; the grid then shows
    // them. A list that cannot be read is shown in a message box, naming the file and line, and
    // nothing changes.
    void chooseKeyNames();
    // The same for a list named at start.
    void loadKeyNames(const std::string& path);
    const KeyNameList& keyNames() const noexcept { return names_; }

    // Characters…: asks which characters the texts show in (the standard table, a built-in
    // code page, a character table file), then shows the table list and the table shown again
    // through them. A table that cannot be had is shown in a message box, naming the file and
    // line, and nothing changes.
    void chooseCharacters();
    // The same for a choice made at start.
    void useCharacters(const CharactersChoice& choice);
    const Characters& characters() const noexcept { return characters_; }

    // Asked when the window is about to close: false inside a command, which closes the window
    // once it has finished.
    bool mayCloseNow() noexcept { return runner_.mayCloseNow(); }
    // Runs a command of the toolkit's own under the same rules (its errors in the error box).
    template <typename Body>
    void run(Body&& body) noexcept {
        runner_.run(std::forward<Body>(body));
    }

    // What the table list and the grid show: the window's models read it.
    const ShownTable& shown() const noexcept { return shown_; }

    FindCommands& find() noexcept { return find_; }
    CopyCommands& copy() noexcept { return copy_; }
    CompareCommands& compare() noexcept { return compare_; }

private:
    // What the reader fills: the store of what is shown, with the window told what changed and,
    // unless the same tables are only shown again, Find and Compare told of a new list.
    class Output final : public ReaderOutput {
    public:
        Output(ShownTable& shown, ViewerWindow& window, FindCommands* find,
               CompareCommands* compare)
            : shown_(shown), window_(window), find_(find), compare_(compare) {}
        void clearTableList() override;
        void appendTableName(std::string_view name) override;
        void appendRow(const TableRow& row) override;
        void showMessage(std::string_view text) override { window_.showMessage(text); }

    private:
        ShownTable& shown_;
        ViewerWindow& window_;
        FindCommands* find_;
        CompareCommands* compare_;
    };

    void confirmFileName(const std::string& name);
    // The table list and the table shown, read again from the loaded bytes.
    void showAgain();
    void clearGrid();
    void readNamedFile();

    GxtState& state_;
    ViewerWindow& window_;
    ShownTable shown_;
    CommandRunner runner_;
    KeyNameList names_;
    // What the texts show as; the state, Copy and the window hold on to this one object.
    Characters characters_;
    FindCommands find_;
    CopyCommands copy_;
    CompareCommands compare_;
    Output output_;
};

}  // namespace quorvel
