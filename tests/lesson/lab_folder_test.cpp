// The lab folder as the agent reads it: every student may put anything
// there, and the agent opens only regular files of the followed names,
// never through a link, never more of them than it follows.
#include "guards/run_marker.h"
#include "lab_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vedalin;
using namespace vedalin::agent;

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QStringList names(const QList<LabFolder::Candidate>& found) {
    QStringList out;
    for (const LabFolder::Candidate& c : found) {
        out << c.name;
    }
    return out;
}

} // namespace

TEST(LabFolder, FollowsOnlyRegularFilesOfTheProgramsNames) {
    QTemporaryDir lab;
    QTemporaryDir elsewhere;
    const QDir dir(lab.path());
    write(dir.filePath(QStringLiteral("ABC00.CSV")), "line\r\n");
    write(dir.filePath(QStringLiteral("ABC.0AJ")), "R\t1\n");
    write(dir.filePath(QStringLiteral("ABC.CFG")), "cfg");
    write(dir.filePath(QStringLiteral("notes.doc")), "not followed");
    write(dir.filePath(QStringLiteral(".hidden.CSV")), "not followed");
    write(elsewhere.filePath(QStringLiteral("secret.CSV")), "the teacher's own file");
    // A link to a file outside, a link to nothing, a FIFO (opening it
    // would wait for a writer), a folder: none is followed.
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("secret.CSV")),
                            dir.filePath(QStringLiteral("LINK00.CSV"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")),
                            dir.filePath(QStringLiteral("DANGLING.0AJ"))));
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("FIFO00.CSV"))).constData(), 0666),
        0);
    ASSERT_TRUE(dir.mkdir(QStringLiteral("FOLDER.TXT")));

    LabFolder folder(lab.path());
    QString error;
    ASSERT_TRUE(folder.open(&error)) << error.toStdString();
    int left_out = -1;
    // The journal first, then the configuration, then the result files.
    EXPECT_EQ(names(folder.list(&left_out)),
              QStringList({QStringLiteral("ABC.0AJ"), QStringLiteral("ABC.CFG"),
                           QStringLiteral("ABC00.CSV")}));
    EXPECT_EQ(left_out, 0);
    quint64 inode = 0;
    for (const char* name : {"LINK00.CSV", "DANGLING.0AJ", "FIFO00.CSV", "FOLDER.TXT"}) {
        EXPECT_EQ(folder.openFile(QString::fromLatin1(name), &inode), -1) << name;
        EXPECT_FALSE(folder.inodeOf(QString::fromLatin1(name))) << name;
    }
    const int fd = folder.openFile(QStringLiteral("ABC00.CSV"), &inode);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(lab::readAt(fd, 4, 100), QByteArray("\r\n"));
    EXPECT_EQ(folder.inodeOf(QStringLiteral("ABC00.CSV")), inode);
    ::close(fd);
}

TEST(LabFolder, FollowsAtMostItsNumberOfFilesTheProgramsFirst) {
    QTemporaryDir lab;
    const QDir dir(lab.path());
    const int junk = lab::mostFollowedFiles + 10;
    for (int i = 0; i < junk; ++i) {
        write(dir.filePath(QStringLiteral("J%1.TXT").arg(i, 3, 10, QLatin1Char('0'))), "x");
    }
    write(dir.filePath(QStringLiteral("ABC.0AS")), "");
    write(dir.filePath(QStringLiteral("ABC.0AJ")), "");
    LabFolder folder(lab.path());
    QString error;
    ASSERT_TRUE(folder.open(&error));
    int left_out = 0;
    const QStringList found = names(folder.list(&left_out));
    EXPECT_EQ(found.size(), lab::mostFollowedFiles);
    EXPECT_EQ(left_out, junk + 2 - lab::mostFollowedFiles);
    EXPECT_EQ(found.mid(0, 2), QStringList({QStringLiteral("ABC.0AS"), QStringLiteral("ABC.0AJ")}));
}

TEST(LabFolder, SeesTheRunMarkerThatARunningProgramHolds) {
    QTemporaryDir lab;
    const QString path = QDir(lab.path()).filePath(QStringLiteral("ABC.0AS"));
    LabFolder folder(lab.path());
    QString error;
    ASSERT_TRUE(folder.open(&error));
    {
        RunMarker marker;
        ASSERT_EQ(marker.claim(path), MarkerClaim::Claimed);
        const std::optional<quint64> inode = folder.inodeOf(QStringLiteral("ABC.0AS"));
        ASSERT_TRUE(inode);
        EXPECT_TRUE(LabFolder::lockedInodes().contains(*inode));
        // Looking took no lock a second start would trip over.
        RunMarker second;
        EXPECT_EQ(second.claim(path), MarkerClaim::InUse);
        marker.abandon();
        EXPECT_FALSE(LabFolder::lockedInodes().contains(*inode));
    }
}
