// The main window's child controls as its panels make and fill them: a control made at no size
// (its panel places it), its font, its text, and the width a text takes in it.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace quorvel::win32 {

// A child of `parent` with this id; hidden unless `style` holds WS_VISIBLE.
HWND createControl(HWND parent, DWORD exStyle, const wchar_t* className, const wchar_t* text,
                   DWORD style, int id);
void setFonts(std::initializer_list<HWND> controls, HFONT font);
void showControls(std::initializer_list<HWND> controls, bool shown);

void setText(HWND control, std::string_view utf8);
std::wstring windowText(HWND control);
// The width `text` takes in `font`, as painted on `control`.
int textWidth(HWND control, HFONT font, std::wstring_view text);

}  // namespace quorvel::win32
