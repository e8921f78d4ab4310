// Appending so that what is on disk is what the program says: a cut-short
// last line mended, a failed write taken back, the reason of a failure.
#include "file_size_limit.h"
#include "platform/durable_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vedalin;
using vedalin::testing::FileSizeLimit;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(DurableAppend, CutShortLastLineGetsItsBreak) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R.CSV"));
    ASSERT_EQ(appendDurably(path, "a,b\r\nc,"), 0);
    ASSERT_EQ(appendDurably(path, "d,e\r\n"), 0);
    EXPECT_EQ(readAll(path), QByteArray("a,b\r\nc,\r\nd,e\r\n"));
    // Cut right after the CR: only the LF is missing.
    ASSERT_EQ(appendDurably(path, "f\r"), 0);
    ASSERT_EQ(appendDurably(path, "g\r\n"), 0);
    EXPECT_TRUE(readAll(path).endsWith("f\r\ng\r\n"));
}

TEST(DurableAppend, FailuresComeBackWithTheirReason) {
    QTemporaryDir dir;
    EXPECT_EQ(appendDurably(dir.filePath(QStringLiteral("missing/R.CSV")), "x\r\n"), ENOENT);
    EXPECT_EQ(appendDurably(dir.path(), "x\r\n"), EISDIR);
}

// In a folder others may write to, a planted name takes nothing: the file
// a link points to, the file a dangling link names, a FIFO, a second name of
// another file all stay as they were.
TEST(DurableAppend, ARegularFileHereOnly) {
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("teacher.rc"));
    {
        QFile f(elsewhere);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("export PATH\n");
    }
    const QByteArray native_elsewhere = QFile::encodeName(elsewhere);
    struct Planted {
        const char* name;
        int (*plant)(const QByteArray& at, const QByteArray& elsewhere);
        int failure;
    };
    const Planted planted[] = {
        {"link",
         [](const QByteArray& at, const QByteArray& to) {
             return ::symlink(to.constData(), at.constData());
         },
         ELOOP},
        {"dangling link",
         [](const QByteArray& at, const QByteArray& to) {
             return ::symlink((to + ".new").constData(), at.constData());
         },
         ELOOP},
        {"fifo",
         [](const QByteArray& at, const QByteArray&) { return ::mkfifo(at.constData(), 0666); },
         EINVAL},
        {"hard link",
         [](const QByteArray& at, const QByteArray& to) {
             return ::link(to.constData(), at.constData());
         },
         EMLINK},
    };
    for (const Planted& p : planted) {
        SCOPED_TRACE(p.name);
        const QString path = dir.filePath(QStringLiteral("ABC00.CSV"));
        QFile::remove(path);
        ASSERT_EQ(p.plant(QFile::encodeName(path), native_elsewhere), 0);
        EXPECT_EQ(appendDurably(path, "x\r\n", AppendTarget::RegularFileHere), p.failure);
        EXPECT_EQ(readAll(elsewhere), QByteArray("export PATH\n"));
        EXPECT_FALSE(QFile::exists(elsewhere + QStringLiteral(".new")));
    }
    // A regular file takes the lines, its cut last line mended as ever.
    const QString path = dir.filePath(QStringLiteral("ABC01.CSV"));
    ASSERT_EQ(appendDurably(path, "a,b\r\nc,", AppendTarget::RegularFileHere), 0);
    ASSERT_EQ(appendDurably(path, "d\r\n", AppendTarget::RegularFileHere), 0);
    EXPECT_EQ(readAll(path), QByteArray("a,b\r\nc,\r\nd\r\n"));
}

TEST(DurableAppend, AFailedAppendLeavesTheFileAsItWas) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("R.CSV"));
    ASSERT_EQ(appendDurably(path, QByteArray(50, 'a') + "\r\n"), 0);
    // A file size limit makes the next write stop half-way, as a full disk
    // does.
    FileSizeLimit full_disk;
    full_disk.set(100);
    const int failure = appendDurably(path, QByteArray(200, 'b') + "\r\n");
    // A new file that the lines do not fit into is not left behind, empty.
    const QString fresh = dir.filePath(QStringLiteral("NEW.CSV"));
    const int failure_new = appendDurably(fresh, QByteArray(200, 'c') + "\r\n");
    full_disk.lift();
    EXPECT_EQ(failure, EFBIG);
    EXPECT_EQ(readAll(path), QByteArray(50, 'a') + "\r\n");
    EXPECT_EQ(failure_new, EFBIG);
    EXPECT_FALSE(QFile::exists(fresh));
}

// The one write loop of the program's files: on after a short write, and a
// failure says how much got in before it (for the caller to take back).
TEST(WriteAll, GoesOnAfterAShortWriteAndSaysHowMuchGotIn) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("W")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    qsizetype written = -1;
    EXPECT_EQ(writeAll(file.handle(), QByteArray(5000, 'a'), &written), 0);
    EXPECT_EQ(written, 5000);
    FileSizeLimit full_disk;
    full_disk.set(5100);
    // The first write takes the 100 bytes left, the next one fails.
    const int failure = writeAll(file.handle(), QByteArray(300, 'b'), &written);
    full_disk.lift();
    EXPECT_EQ(failure, EFBIG);
    EXPECT_EQ(written, 100);
    file.close();
    EXPECT_EQ(readAll(file.fileName()), QByteArray(5000, 'a') + QByteArray(100, 'b'));
}

TEST(DurableFile, CreateEmptiesAndWritesWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("M.0AS"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old contents");
    }
    DurableFile file;
    ASSERT_EQ(file.create(path), 0);
    EXPECT_EQ(readAll(path), QByteArray());
    ASSERT_EQ(file.writeDurably(" \r\n"), 0);
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(readAll(path), QByteArray(" \r\n"));
    EXPECT_EQ(file.writeDurably("x"), EBADF);
}
