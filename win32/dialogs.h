// The boxes and dialogs the main window runs for the viewer's rules, each modal over `owner`: the
// message box and the error box, the open dialog (a GXT file, a names list, a character table),
// the choice of characters; and, as the rules ask of the window too, a name as a full path and
// text put on the clipboard.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include <quorvel/characters.h>
#include <quorvel/characters_choice.h>

namespace quorvel::win32 {

// The reader's message: no icon, OK.
void showMessageBox(HWND owner, std::string_view utf8);
// The error box: the error icon, OK.
void showErrorBox(HWND owner, std::string_view utf8);

// The open dialog for a GXT file, offering `offered`: the name confirmed (a full path, whether or
// not it exists), or nothing when cancelled.
std::optional<std::string> runOpenDialog(HWND owner, const std::string& offered);
// The open dialog asking for a names list: its path, or nothing when cancelled.
std::optional<std::string> runNamesDialog(HWND owner);
// Which characters the texts show in: a menu at the pointer, `current`'s item checked; a table
// file is then asked for in the open dialog. Nothing when cancelled.
std::optional<quorvel::CharactersChoice> runCharactersDialog(HWND owner,
                                                             const quorvel::Characters& current);

std::string fullPath(const std::string& name);
void setClipboardText(HWND owner, std::string_view utf8);

}  // namespace quorvel::win32
