#pragma once
// Writing the history's CSV text so that a full disk or a failed write leaves no half file.

#include <QByteArray>
#include <QString>
#include <optional>

namespace torvek::qt {

// Replaces the file at path only once every byte is written; else the file stays as it was and
// the reason is returned.
std::optional<QString> saveWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace torvek::qt
