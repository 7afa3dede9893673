/*
 * The bold font is derived from the plain one, so both share family, size and fallback.
 */
#include "form_font.h"

namespace quorvel {

QFont formFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont formBoldFont() {
    QFont font = formFont();
    font.setBold(true);
    return font;
}

}  // namespace quorvel
