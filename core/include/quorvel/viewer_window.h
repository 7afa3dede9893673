// The main window as the viewer's rules see it: what each window toolkit's main window does for
// them. The rules (ViewerCore, FindCommands, CopyCommands) decide what happens and in which
// order; the window only does it, with its own widgets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <quorvel/gxt.h>

#include "quorvel/characters_choice.h"

namespace quorvel {

// The window's controls that can hold the keyboard and get it back.
enum class Control { TableList, Grid };

// The table list, the grid and the boxes. The list and the grid show what the viewer's rules hold
// (ShownTable, which the window's models read): the window is told when it changed. The reader's
// messages come through showMessage (ShowMessage: modal, no icon, waits until dismissed).
class ViewerWindow {
public:
    // The status line: a text of the program's own (UTF-8), or a file's path (bytes as the file
    // system names it).
    virtual void setStatusText(std::string_view utf8) = 0;
    virtual void setStatusPath(const std::string& path) = 0;
    // The status line's layout part, at its right (layoutPartText; UTF-8, empty for none): a
    // part of its own, so that the texts above stay as they are.
    virtual void setLayoutText(std::string_view utf8) = 0;
    // Handles every message waiting, those that arrive meanwhile included, paint messages last.
    // Input met there runs its command there and then.
    virtual void processWaitingMessages() = 0;
    // A message box with the reader's text (UTF-8).
    virtual void showMessage(std::string_view utf8) = 0;

    // The table list: its names were cleared, or one was appended (UTF-8, the name now last in
    // the list). Names appended between begin and end may reach its views only at the end (a
    // hostile directory lists millions); end is called however the filling stops.
    virtual void tableListCleared() = 0;
    virtual void tableNameAppended(std::string_view utf8) = 0;
    virtual void beginTableListFill() = 0;
    virtual void endTableListFill() noexcept = 0;
    // The chosen item's position, -1 when no item is chosen.
    virtual std::int64_t chosenTable() const = 0;
    // Chooses an item from the program and scrolls it into view; no command runs.
    virtual void chooseTable(std::size_t item) = 0;

    // The grid: its rows were cleared, or one was appended (the last of the rows now). Rows
    // appended between begin and end may reach its views only at the end.
    virtual void gridCleared() = 0;
    virtual void gridRowAppended() = 0;
    virtual void beginGridFill() = 0;
    virtual void endGridFill() noexcept = 0;
    // The current row, when it is one of the rows (not the blank row of an empty grid).
    virtual std::optional<std::size_t> currentGridRow() const = 0;
    // Makes a row current (its value cell) and scrolls it into view.
    virtual void makeGridRowCurrent(std::size_t row) = 0;

    // The error box (error icon, OK): the text as given, its full stop already added.
    virtual void showErrorBox(std::string_view utf8) = 0;
    // The about box, modal; returns when it is closed.
    virtual void showAboutBox() = 0;
    // The open dialog, offering `offered` (the path confirmed last, or empty): the name the user
    // confirmed, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> runOpenDialog(const std::string& offered) = 0;
    // Asks for a names list (a text file): its path, or nothing when the user cancelled.
    virtual std::optional<std::string> runNamesDialog() = 0;
    // The grid shows the key names of `names` from now on (a column of its own), the list kept
    // alive and unchanged until the next call.
    virtual void showKeyNames(const KeyNameList& names) = 0;
    // Asks which characters the texts show in, `current` being the table shown now (for a
    // table file, the dialog asks for its path too): the choice, or nothing when the user
    // cancelled.
    virtual std::optional<CharactersChoice> runCharactersDialog(const Characters& current) = 0;
    // The table list's names are appended already converted; the grid and the lists of rows
    // show their texts through `characters` from now on, the table kept alive and unchanged
    // until the next call.
    virtual void showCharacters(const Characters& characters) = 0;
    // A name as a full path, as the open dialog returns names.
    virtual std::string fullPath(const std::string& name) const = 0;

    // Puts text (UTF-8) on the clipboard.
    virtual void setClipboardText(std::string_view utf8) = 0;
    // The control that has the keyboard, or had it last.
    virtual Control focusedControl() const = 0;
    virtual void focus(Control control) = 0;
    // Closes the window, which ends the program.
    virtual void closeWindow() = 0;

protected:
    ~ViewerWindow() = default;
};

}  // namespace quorvel
