/*
 * Builds a popup menu afresh for each call, tracks it until the user picks an item or dismisses
 * it, and destroys it before returning. The id picked is handed back rather than sent to the
 * window, so the caller has to run the command itself.
 */
#include "context_menu.h"

#include "resource_ids.h"

namespace quorvel::win32 {

int runContextMenu(HWND owner, ContextMenuOf of, POINT at, bool withKeyName) {
    HMENU menu = CreatePopupMenu();
    if (of == ContextMenuOf::CompareRows) {
        AppendMenuW(menu, MF_STRING, IDM_OTHER_CHARACTERS, L"Other file's c&haracters\u2026");
    } else if (of == ContextMenuOf::TableList) {
        // What follows \t is only drawn as a right-hand column; the menu itself does not make the
        // key work.
        AppendMenuW(menu, MF_STRING, IDM_COPY_NAME, L"Copy &name\tCtrl+C");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_FIND, L"&Find\u2026\tCtrl+F");
        AppendMenuW(menu, MF_STRING, IDM_CHARACTERS, L"C&haracters\u2026");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_COMPARE, L"Co&mpare with\u2026");
    } else {
        AppendMenuW(menu, MF_STRING, IDM_COPY_TEXT, L"Copy &text\tCtrl+C");
        AppendMenuW(menu, MF_STRING, IDM_COPY_KEY, L"Copy &key\tCtrl+K");
        AppendMenuW(menu, MF_STRING, IDM_COPY_ROW, L"Copy &row\tCtrl+Shift+C");
        AppendMenuW(menu, MF_STRING, IDM_COPY_TABLE, L"Copy t&able\tCtrl+Shift+T");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, IDM_FIND, L"&Find\u2026\tCtrl+F");
        AppendMenuW(menu, MF_STRING, IDM_KEY_NAMES, L"Key &names\u2026");
        AppendMenuW(menu, MF_STRING, IDM_CHARACTERS, L"C&haracters\u2026");
        if (withKeyName) {
            AppendMenuW(menu, MF_STRING, IDM_COPY_KEY_NAME, L"Copy na&me");
        }
    }
    // TPM_RETURNCMD makes the result the item's id instead of a success flag, with 0 for a
    // dismissed menu, so no item may use id 0. TPM_NONOTIFY keeps the tracking from sending
    // messages to the owner.
    const int chosen = static_cast<int>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, owner, nullptr));
    DestroyMenu(menu);
    return chosen;
}

}  // namespace quorvel::win32
