// What a drag onto the main window carries that the window takes: one local file.
#pragma once

#include <optional>

#include <QString>

class QMimeData;

namespace quorvel {

// The file a drag carries when it carries exactly one name, of a local file that exists and is
// not a folder; nothing otherwise, and nothing while a modal box or dialog is shown: the window
// takes no input then, drops included.
std::optional<QString> draggedFile(const QMimeData* data);

}  // namespace quorvel
