/*
 * Runs modal Win32 boxes and dialogs and turns their outcome into UTF-8 strings or empty
 * optionals. A file dialog that fails looks the same as a cancelled one, since GetOpenFileNameW
 * returns FALSE for both. The choice of characters may take two steps, a popup menu and then the
 * text-file dialog that the names list also uses, and cancelling either gives up the whole choice.
 * No state is kept between calls.
 */
#include "dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <quorvel/application_title.h>
#include "resource_ids.h"
#include "wide_text.h"

namespace quorvel::win32 {

namespace {

void showBox(HWND owner, std::string_view utf8, UINT icon) {
    MessageBoxW(owner, wideText(utf8).c_str(), wideText(quorvel::kApplicationTitle).c_str(),
                MB_OK | icon);
}

// The open dialog asking for a text file of the program's own (a names list, a character
// table): its path, or nothing when cancelled.
std::optional<std::string> askForTextFile(HWND owner, const wchar_t* title, const wchar_t* filter) {
    // The buffer is both input and output: its leading null means that no name is offered.
    std::vector<wchar_t> name(32768, L'\0');
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.lpstrTitle = title;
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameW(&dialog)) {
        return std::nullopt;
    }
    return utf8Text(name.data());
}

}  // namespace

void showMessageBox(HWND owner, std::string_view utf8) {
    showBox(owner, utf8, 0);
}

void showErrorBox(HWND owner, std::string_view utf8) {
    showBox(owner, utf8, MB_ICONERROR);
}

std::optional<std::string> runOpenDialog(HWND owner, const std::string& offered) {
    // Any name is returned, as a full path, whether or not it exists; no read-only box; the
    // dialog can be resized; the path confirmed last is offered again.
    std::vector<wchar_t> name(32768, L'\0');
    const std::wstring offeredWide = wideText(offered);
    // At most size - 1 characters are copied, so the zero-filled buffer keeps its terminator; a
    // longer name is cut.
    std::copy_n(offeredWide.data(), std::min(offeredWide.size(), name.size() - 1), name.data());
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // The filter is pairs of label and pattern, ended by an empty string: the literal's last \0
    // and its own terminator give the two nulls needed.
    dialog.lpstrFilter = L"GXT Files (*.gxt)\0*.gxt\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog)) {
        return std::nullopt;
    }
    return utf8Text(name.data());
}

std::optional<std::string> runNamesDialog(HWND owner) {
    return askForTextFile(owner, L"Key names",
                          L"Names lists (*.txt)\0*.txt\0All files (*.*)\0*.*\0");
}

std::optional<quorvel::CharactersChoice> runCharactersDialog(HWND owner,
                                                             const quorvel::Characters& current) {
    const std::vector<quorvel::CharactersItem> items = quorvel::charactersItems();
    const std::size_t currentItem = quorvel::currentCharactersItem(current);
    // The items' ids have a range of their own; an item past it could not be told from another
    // command.
    const std::size_t offered =
        std::min<std::size_t>(items.size(), IDM_CHARACTERS_ITEM_END - IDM_CHARACTERS_ITEM);
    HMENU menu = CreatePopupMenu();
    for (std::size_t i = 0; i < offered; ++i) {
        AppendMenuW(menu, MF_STRING | (i == currentItem ? MF_CHECKED : 0U), IDM_CHARACTERS_ITEM + i,
                    wideText(items[i].label).c_str());
    }
    POINT place = {};
    GetCursorPos(&place);
    const int chosen = static_cast<int>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, place.x, place.y, 0, owner, nullptr));
    DestroyMenu(menu);
    // A dismissed menu returns 0, which falls below the range. Otherwise the offset from
    // IDM_CHARACTERS_ITEM is the index: the base plus 2 picks items[2].
    if (chosen < IDM_CHARACTERS_ITEM ||
        static_cast<std::size_t>(chosen - IDM_CHARACTERS_ITEM) >= offered) {
        return std::nullopt;
    }
    quorvel::CharactersChoice choice =
        items[static_cast<std::size_t>(chosen - IDM_CHARACTERS_ITEM)].choice;
    // This kind still lacks its path, so the file is asked for before the choice is returned.
    if (choice.kind == quorvel::CharactersChoice::Kind::File) {
        const std::optional<std::string> path = askForTextFile(
            owner, L"Character table", L"Character tables (*.txt)\0*.txt\0All files (*.*)\0*.*\0");
        if (!path) {
            return std::nullopt;
        }
        choice.path = *path;
    }
    return choice;
}

// Asks for the size first, then fills a buffer of that size. The first call counts the terminator
// and the second does not: for C:\a.gxt they give 9 and 8, so the resize drops the trailing null.
// If the first call fails, the name comes back unchanged.
std::string fullPath(const std::string& name) {
    const std::wstring wide = wideText(name);
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) {
        return name;
    }
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    full.resize(written);
    return utf8Text(full);
}

void setClipboardText(HWND owner, std::string_view utf8) {
    const std::wstring text = wideText(utf8);
    // Another program may hold the clipboard open for a moment.
    bool opened = false;
    // Up to 20 tries with 10 ms between them, so the calling thread waits about 200 ms at worst;
    // after that the text is dropped without a message.
    for (int attempt = 0; attempt < 20 && !opened; ++attempt) {
        opened = OpenClipboard(owner) != FALSE;
        if (!opened) {
            Sleep(10);
        }
    }
    if (!opened) {
        return;
    }
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    // SetClipboardData needs a movable block, and CF_UNICODETEXT a terminated text, hence the one
    // extra character in the size.
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        if (void* into = GlobalLock(block)) {
            std::memcpy(into, text.c_str(), bytes);
            GlobalUnlock(block);
            // Once this succeeds the system owns the block, which must then not be freed here; the
            // block is still ours when it fails.
            if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) {
                GlobalFree(block);
            }
        } else {
            GlobalFree(block);
        }
    }
    CloseClipboard();
}

}  // namespace quorvel::win32
