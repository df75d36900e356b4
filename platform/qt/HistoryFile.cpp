#include "platform/qt/HistoryFile.h"

#include <QSaveFile>

namespace torvek::qt {

namespace {

// QSaveFile's commit() has been seen to succeed after a write failed on a full disk, leaving an
// empty file: every write and the flush are checked before it.
bool writeAll(QSaveFile& file, const QByteArray& bytes) {
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 step = file.write(bytes.constData() + written, bytes.size() - written);
        if (step <= 0) return false;
        written += step;
    }
    return file.flush();
}

}  // namespace

std::optional<QString> saveWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (!writeAll(file, bytes)) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return std::nullopt;
}

}  // namespace torvek::qt
