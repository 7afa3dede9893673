// The program's two modal boxes, captioned with the application title.
#pragma once

#include <QString>

namespace quorvel {

// A message with one OK button and no icon, centred on the screen; returns when dismissed.
void showMessageBox(const QString& text);

// An error with the error icon and one OK button; text is shown as given (the caller applies
// the full-stop rule).
void showErrorBox(const QString& text);

}  // namespace quorvel
