#pragma once
// Paths and names are byte strings in the core; the widgets show them as QStrings. The conversion
// is the file system's own (QFile's encodeName/decodeName), so any byte string round-trips.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>

namespace kolvane {

inline QString FromBytes(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
inline std::string ToBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace kolvane
