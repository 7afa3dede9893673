// The core speaks UTF-8 for what it shows and the file system's bytes for paths; the widgets
// speak QString. The conversions between them, in one place.
#pragma once

#include <string>
#include <string_view>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace quorvel {

inline QString fromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A path as the file system names it, and back.
inline QString decodedPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}
inline std::string encodedPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace quorvel
