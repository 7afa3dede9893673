// The forms' font: Tahoma at 11 pixels, plain and bold.
#pragma once

#include <QFont>

namespace quorvel {

// Tahoma at a pixel height of 11. Only the family is asked for: where Tahoma is not installed,
// Qt's font matching picks the platform's sans face.
QFont formFont();

// The same font in bold, for emphasised labels.
QFont formBoldFont();

}  // namespace quorvel
