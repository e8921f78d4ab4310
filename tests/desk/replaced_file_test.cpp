// A file replaced as the desk saves: the new bytes at once or not at all,
// whatever a student planted under the name, and the old file kept.
#include "replaced_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vedalin;
using namespace vedalin::desk;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// A link at the name, and another at the backup's: both are replaced by
// files, and the files they lead to are never written.
TEST(ReplacedFile, LinksAtTheNamesAreReplacedNotFollowed) {
    QTemporaryDir lab;
    QTemporaryDir home;
    const QString target = home.filePath(QStringLiteral("bashrc"));
    const QString other = home.filePath(QStringLiteral("profile"));
    put(target, "teacher's own");
    put(other, "teacher's other");
    const QString cfg = lab.filePath(QStringLiteral("IN_OHRA.CFG"));
    const QString bak = cfg + QStringLiteral(".bak");
    ASSERT_TRUE(QFile::link(target, cfg));
    ASSERT_TRUE(QFile::link(other, bak));

    const Replacement done = replaceFile(cfg, "new settings", bak);
    ASSERT_TRUE(done.ok()) << replaceStepText(done.step, cfg, bak).toStdString();
    EXPECT_FALSE(QFileInfo(cfg).isSymLink());
    EXPECT_EQ(readAll(cfg), "new settings");
    EXPECT_EQ(readAll(target), "teacher's own");
    EXPECT_EQ(readAll(other), "teacher's other");
    // The backup is the entry that stood there: the planted link itself.
    EXPECT_TRUE(QFileInfo(bak).isSymLink());
    EXPECT_EQ(QDir(lab.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("IN_OHRA.CFG"), QStringLiteral("IN_OHRA.CFG.bak")}));
}

// The old file beside the new one; the new one readable by all and
// writable by its owner, whatever the creation mask.
TEST(ReplacedFile, TheOldFileStaysBesideTheNewOne) {
    QTemporaryDir lab;
    const QString cfg = lab.filePath(QStringLiteral("IN_OHRA.CFG"));
    put(cfg, "old");
    const mode_t mask = ::umask(0);
    const Replacement done = replaceFile(cfg, "new", cfg + QStringLiteral(".bak"));
    ::umask(mask);
    ASSERT_TRUE(done.ok());
    EXPECT_EQ(readAll(cfg), "new");
    EXPECT_EQ(readAll(cfg + QStringLiteral(".bak")), "old");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(cfg).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // Without a backup the old file goes.
    ASSERT_TRUE(replaceFile(cfg, "newer").ok());
    EXPECT_EQ(readAll(cfg), "newer");
    EXPECT_EQ(readAll(cfg + QStringLiteral(".bak")), "old");
}

// A replacement that cannot be made leaves what was there and no new file.
TEST(ReplacedFile, AFailureLeavesTheOldFileAndNothingNew) {
    QTemporaryDir lab;
    // A folder in the name's place: the new file cannot take it.
    const QString taken = lab.filePath(QStringLiteral("TAKEN.CFG"));
    ASSERT_TRUE(QDir().mkdir(taken));
    const Replacement failed = replaceFile(taken, "new", taken + QStringLiteral(".bak"));
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(replaceStepText(failed.step, taken, taken + QStringLiteral(".bak")).isEmpty());
    EXPECT_TRUE(QFileInfo(taken).isDir());
    const QStringList left =
        QDir(lab.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // Only the folder: no new file and no backup of a folder.
    EXPECT_EQ(left, (QStringList{QStringLiteral("TAKEN.CFG")})) << left.join(u' ').toStdString();
    // A folder that is not there.
    EXPECT_FALSE(replaceFile(lab.filePath(QStringLiteral("none/X.CFG")), "new").ok());
}
