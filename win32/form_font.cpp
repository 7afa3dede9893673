/*
 * Reads the screen's dots per inch; lengths and fonts scale by the value the caller passes.
 */
#include "form_font.h"

namespace quorvel::win32 {

int screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}

int scaledPixels(int pixels, int dpi) {
    // Rounds to the nearest pixel: 75 at 120 dpi is 93.75, giving 94.
    return MulDiv(pixels, dpi, 96);
}

HFONT createFormFont(int dpi, bool bold) {
    // Negative asks for character height, without internal leading: 8 points at 144 dpi give -16.
    return CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                       FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
}

}  // namespace quorvel::win32
