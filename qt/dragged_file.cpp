/*
 * Puts a drag through its tests in turn, with the lookup on disk last, and hands back a path only
 * if it passes them.
 */
#include "dragged_file.h"

#include <QApplication>
#include <QList>
#include <QMimeData>
#include <QUrl>

#include <quorvel/gxt.h>
#include "text_and_paths.h"

namespace quorvel {

std::optional<QString> draggedFile(const QMimeData* data) {
    if (QApplication::activeModalWidget() != nullptr || data == nullptr || !data->hasUrls()) {
        return std::nullopt;
    }
    const QList<QUrl> urls = data->urls();
    // Several files are refused together, not cut down to the first.
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return std::nullopt;
    }
    QString path = urls.front().toLocalFile();
    if (!FileExists(encodedPath(path))) {
        return std::nullopt;
    }
    return path;
}

}  // namespace quorvel
