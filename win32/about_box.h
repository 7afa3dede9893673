// The about box: a small fixed dialog naming the program, its version and its licence, closed by
// its OK button. The same object is shown every time: centred over the main window the first
// time, then where it was when last closed.
#pragma once

#include <windows.h>

#include <optional>

class AboutBox {
public:
    static constexpr int kClientWidth = 428;
    static constexpr int kClientHeight = 138;

    explicit AboutBox(HINSTANCE instance);
    ~AboutBox();
    AboutBox(const AboutBox&) = delete;
    AboutBox& operator=(const AboutBox&) = delete;

    // Modal over `owner`, whose windows take no input meanwhile, at the owner's dots per inch;
    // returns when the box is closed.
    void showModal(HWND owner, int dpi);

private:
    static INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void place(HWND dialog, HWND owner);
    void okClicked(HWND dialog);
    int scaled(int pixels) const;

    HINSTANCE instance_;
    int dpi_;
    HFONT font_;
    HFONT boldFont_;
    HWND owner_ = nullptr;
    // Where the box was when last closed.
    std::optional<POINT> lastPlace_;
};
