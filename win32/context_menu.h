// The context menus of the table list, of the grid and of the comparison's rows, as the main window
// shows them: each item is one of the window's commands (resource_ids.h), run as the menu bar's or
// the keys' are.
#pragma once

#include <windows.h>

namespace quorvel::win32 {

enum class ContextMenuOf { TableList, Grid, CompareRows };

// Runs the menu of `of` at `at` (screen coordinates) over `owner`: the command chosen, 0 for
// none. `withKeyName` adds Copy name to the grid's menu (key names are loaded).
int runContextMenu(HWND owner, ContextMenuOf of, POINT at, bool withKeyName);

}  // namespace quorvel::win32
