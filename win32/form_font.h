// The forms' font, Tahoma of 8 points (height -11 at 96 dots per inch), at the screen's dots per
// inch; and pixels at 96 dots per inch scaled to them.
#pragma once

#include <windows.h>

namespace quorvel::win32 {

// The screen's dots per inch, as the program (DPI aware) sees them.
int screenDpi();
int scaledPixels(int pixels, int dpi);
// The caller owns the font (DeleteObject).
HFONT createFormFont(int dpi, bool bold = false);

}  // namespace quorvel::win32
