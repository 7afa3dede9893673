/*
 * Wraps the Win32 calls that make, fill and measure child controls, taking UTF-8 for the text it
 * sets and giving wide text back when read. No state is kept here; the caller holds the handles.
 */
#include "controls.h"

#include <algorithm>

#include "wide_text.h"

namespace quorvel::win32 {

HWND createControl(HWND parent, DWORD exStyle, const wchar_t* className, const wchar_t* text,
                   DWORD style, int id) {
    // For a WS_CHILD window the menu parameter carries the control's id.
    return CreateWindowExW(exStyle, className, text, WS_CHILD | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                           nullptr);
}

void setFonts(std::initializer_list<HWND> controls, HFONT font) {
    for (HWND control : controls) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

void showControls(std::initializer_list<HWND> controls, bool shown) {
    for (HWND control : controls) {
        ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
    }
}

void setText(HWND control, std::string_view utf8) {
    SetWindowTextW(control, wideText(utf8).c_str());
}

std::wstring windowText(HWND control) {
    const int length = GetWindowTextLengthW(control);
    // One place more than the length, for the terminator. The reported length may exceed the real
    // one, so the text is cut to what was copied.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

int textWidth(HWND control, HFONT font, std::wstring_view text) {
    HDC dc = GetDC(control);
    if (dc == nullptr) {
        return 0;
    }
    // The earlier font is selected back before the DC is released.
    HGDIOBJ before = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, before);
    ReleaseDC(control, dc);
    return size.cx;
}

}  // namespace quorvel::win32
