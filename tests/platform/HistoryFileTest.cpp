// The history's file is replaced whole or not at all, also when a write fails half-way.
#include "platform/qt/HistoryFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace torvek::qt::test {
namespace {

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Files may grow only to a limit while it lives: a write beyond it fails with EFBIG, which
// holds for root too, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, before_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before_); }

private:
    rlimit before_{};
};

TEST(HistoryFile, ReplacesTheFileWithEveryByte) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("verlauf.csv"));
    writeFile(target, "old\r\n");
    const QByteArray text(200'000, 'x');
    EXPECT_EQ(saveWholeFile(target, text), std::nullopt);
    EXPECT_EQ(contentOf(target), text);
}

TEST(HistoryFile, AWriteThatFailsHalfWayLeavesTheTargetAsItWas) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("verlauf.csv"));
    writeFile(target, "old\r\n");
    std::optional<QString> failure;
    {
        FileSizeLimit limit(4096);
        failure = saveWholeFile(target, QByteArray(200'000, 'x'));
    }
    ASSERT_NE(failure, std::nullopt);
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_EQ(contentOf(target), "old\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("verlauf.csv")});
}

TEST(HistoryFile, ATargetThatCannotBeMadeIsReported) {
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    writeFile(notAFolder, "x");
    const auto failure = saveWholeFile(notAFolder + QStringLiteral("/verlauf.csv"), "text");
    ASSERT_NE(failure, std::nullopt);
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_EQ(contentOf(notAFolder), "x");
}

}  // namespace
}  // namespace torvek::qt::test
