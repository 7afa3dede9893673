#include "about_box.h"

#include <algorithm>
#include <string>

#include "form_font.h"
#include "resource_ids.h"

namespace {

constexpr int kLabelHeight = 13;

struct Label {
    int id;
    const wchar_t* text;
    int left;
    int top;
    bool bold;
};

// The labels' texts and places at 96 dpi; each is as wide as its text. The address stands right
// of the invitation to visit the web site.
constexpr Label kLabels[] = {
    {IDC_TITLE_LABEL, L"QUORVEL", 152, 8, false},
    {IDC_VERSION_LABEL, L"v0.1", 184, 24, false},
    {IDC_COPYRIGHT_LABEL, L"\u00A9 2008 the Quorvel authors", 135, 43, false},
    {IDC_VISIT_LABEL, L"Please visit my web site", 112, 64, false},
    {IDC_ADDRESS_LABEL, L"www.quorvel.example", 231, 64, true},
};

int textWidth(HWND control, HFONT font, const wchar_t* text) {
    HDC dc = GetDC(control);
    HGDIOBJ before = SelectObject(dc, font);
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &size);
    SelectObject(dc, before);
    ReleaseDC(control, dc);
    return size.cx;
}

}  // namespace

AboutBox::AboutBox(HINSTANCE instance)
    : instance_(instance),
      dpi_(quorvel::win32::screenDpi()),
      font_(quorvel::win32::createFormFont(dpi_)),
      boldFont_(quorvel::win32::createFormFont(dpi_, true)) {}

AboutBox::~AboutBox() {
    DeleteObject(font_);
    DeleteObject(boldFont_);
}

int AboutBox::scaled(int pixels) const {
    return quorvel::win32::scaledPixels(pixels, dpi_);
}

void AboutBox::showModal(HWND owner, int dpi) {
    if (dpi > 0 && dpi != dpi_) {
        // The main window moved to a monitor of other dots per inch since the box was made.
        DeleteObject(font_);
        DeleteObject(boldFont_);
        dpi_ = dpi;
        font_ = quorvel::win32::createFormFont(dpi_);
        boldFont_ = quorvel::win32::createFormFont(dpi_, true);
    }
    owner_ = owner;
    DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_ABOUT), owner, &AboutBox::dialogProc,
                    reinterpret_cast<LPARAM>(this));
}

void AboutBox::place(HWND dialog, HWND owner) {
    for (const Label& label : kLabels) {
        HWND control = GetDlgItem(dialog, label.id);
        HFONT font = label.bold ? boldFont_ : font_;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SetWindowTextW(control, label.text);
        MoveWindow(control, scaled(label.left), scaled(label.top),
                   textWidth(control, font, label.text), scaled(kLabelHeight), FALSE);
    }
    ShowWindow(GetDlgItem(dialog, IDC_BLANK_LABEL), SW_HIDE);
    HWND button = GetDlgItem(dialog, IDOK);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    MoveWindow(button, scaled(160), scaled(102), scaled(75), scaled(25), FALSE);

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
    RECT outer = {0, 0, scaled(kClientWidth), scaled(kClientHeight)};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    POINT at = {};
    if (lastPlace_) {
        at = *lastPlace_;
    } else {
        // Centred over the main window by the outer sizes, not above or left of the desktop.
        RECT main = {};
        GetWindowRect(owner, &main);
        at.x = std::max<LONG>(main.left + (main.right - main.left - width) / 2,
                              GetSystemMetrics(SM_XVIRTUALSCREEN));
        at.y = std::max<LONG>(main.top + (main.bottom - main.top - height) / 2,
                              GetSystemMetrics(SM_YVIRTUALSCREEN));
    }
    SetWindowPos(dialog, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void AboutBox::okClicked(HWND dialog) {
    RECT outer = {};
    GetWindowRect(dialog, &outer);
    lastPlace_ = POINT{outer.left, outer.top};
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK AboutBox::dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    }
    auto* box = reinterpret_cast<AboutBox*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (box == nullptr) {
        return FALSE;
    }
    switch (message) {
        case WM_INITDIALOG:
            box->place(dialog, box->owner_);
            // The OK button is the only control that takes the keyboard.
            SetFocus(GetDlgItem(dialog, IDOK));
            return FALSE;
        case WM_COMMAND:
            // Enter and Space press OK; Escape, the box's Cancel, does nothing: it has no cancel
            // button.
            if (LOWORD(wParam) == IDOK) {
                box->okClicked(dialog);
            }
            return TRUE;
        case WM_CLOSE:
            // The close button, Alt+F4 and the system menu's Close.
            box->okClicked(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}
