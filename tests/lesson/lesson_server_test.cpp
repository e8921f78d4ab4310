// The lesson in one event loop: the agents send what their lab folders
// hold, the server keeps it and shows each machine's state in its table.
#include "live_lesson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

void append(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    file.write(bytes);
}

void rewrite(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Writes over bytes of a file in place, its length unchanged.
void overwrite(const QString& path, qint64 offset, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(offset));
    file.write(bytes);
}

} // namespace

TEST(LessonStreams, TheDeskKeepsEveryLineOnceWhateverTheFolderDoes) {
    LiveLesson lesson(1);
    const ScratchFolder& folder = lesson.lab.folder(0);
    const QString results = folder.file(QStringLiteral("ABC00.CSV"));
    rewrite(results, "header\r\nfirst\r\n");
    lesson.openServer();
    lesson.startAgent(0);
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("ABC00.CSV"), "header\r\nfirst\r\n"));
    append(results, "second\r\n");
    ASSERT_TRUE(
        lesson.waitForMirror(0, QStringLiteral("ABC00.CSV"), "header\r\nfirst\r\nsecond\r\n"));

    // A line longer than any the program writes ends its stream at the
    // bound; what came before it stays.
    const QByteArray long_line(lab::longestLine + 100, 'x');
    rewrite(folder.file(QStringLiteral("LONG00.CSV")), "ok\r\n" + long_line + "\r\nafter\r\n");
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("LONG00.CSV"),
                                     "ok\r\n" + long_line.left(lab::longestLine)));
    // So does a file larger than its kind ever is (a marker of 1000 bytes).
    rewrite(folder.file(QStringLiteral("XYZ.0AS")), QByteArray(1000, 'm'));
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("XYZ.0AS"),
                                     QByteArray(lab::largestStream(lab::FileKind::Marker), 'm')));
    ASSERT_TRUE(waitFor([&] { return lesson.row(0).refused_files.size() == 2; }, 5000))
        << lesson.row(0).refused_files.join(u'|').toStdString();

    // A link planted under a followed name sends nothing of what it points to.
    QTemporaryDir elsewhere;
    const QString secret = QDir(elsewhere.path()).filePath(QStringLiteral("secret"));
    rewrite(secret, "the teacher's own file\n");
    ASSERT_TRUE(QFile::link(secret, folder.file(QStringLiteral("LINK00.CSV"))));

    // A journal that the program deletes at a run's end leaves the copy of
    // the folder as it left the folder, and stays at the desk beside it.
    const QString journal = folder.file(QStringLiteral("ABC.0AJ"));
    rewrite(journal, "R\t1\n");
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("ABC.0AJ"), "R\t1\n"));
    QFile::remove(journal);
    ASSERT_TRUE(
        waitFor([&] { return !QFile::exists(lesson.mirror(0, QStringLiteral("ABC.0AJ"))); }, 5000));
    const QStringList ended =
        QDir(QDir(lesson.lab.lessonFolder()).filePath(QStringLiteral("ended/pc01")))
            .entryList(QDir::Files);
    ASSERT_EQ(ended.size(), 1);
    EXPECT_TRUE(ended[0].endsWith(QStringLiteral("-ABC.0AJ")));

    // A student cuts the result file and writes another line: the desk
    // keeps what it had, takes the new file as a new stream, and says the
    // machine's file no longer matches.
    rewrite(results, "forged\r\n");
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("ABC00.CSV"), "forged\r\n"));
    const QStringList kept = QDir(lesson.mirror(0, QStringLiteral("kept")))
                                 .entryList({QStringLiteral("*-ABC00.CSV")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(LiveLesson::bytesOf(lesson.mirror(0, QStringLiteral("kept/") + kept[0])),
              "header\r\nfirst\r\nsecond\r\n");
    EXPECT_TRUE(lesson.row(0).changed_files.contains(QStringLiteral("ABC00.CSV")));
    EXPECT_FALSE(QFile::exists(lesson.mirror(0, QStringLiteral("LINK00.CSV"))));

    // The same length written over what was sent is found too.
    append(results, "more\r\n");
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("ABC00.CSV"), "forged\r\nmore\r\n"));
    overwrite(results, 0, "FORGED");
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("ABC00.CSV"), "FORGED\r\nmore\r\n"));
    EXPECT_EQ(QDir(lesson.mirror(0, QStringLiteral("kept"))).entryList(QDir::Files).size(), 2);
}

TEST(LessonStreams, AnAgentAndADeskStartedAgainGoOnWhereTheDeskHasGotTo) {
    LiveLesson lesson(1);
    const QString results = lesson.lab.folder(0).file(QStringLiteral("ABC00.CSV"));
    QByteArray expected = "one\r\n";
    rewrite(results, expected);
    lesson.openServer();
    lesson.startAgent(0);
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("ABC00.CSV"), expected));
    // The agent stops; lines come meanwhile; a new agent sends only those.
    lesson.stopAgent(0);
    append(results, "two\r\n");
    expected += "two\r\n";
    lesson.startAgent(0);
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("ABC00.CSV"), expected));
    // The desk stops and opens the lesson again on its folder; the agent,
    // still running, comes back to it and goes on.
    const quint16 port = lesson.server->port();
    lesson.server.reset();
    append(results, "three\r\n");
    expected += "three\r\n";
    auto settings = lesson.settings();
    settings.port = port;
    lesson.server = std::make_unique<lesson::LessonServer>(lesson.lab.keys(0),
                                                           lesson.lab.lessonFolder(), settings);
    QString error;
    ASSERT_TRUE(lesson.server->open(&error)) << error.toStdString();
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("ABC00.CSV"), expected, 10000));
    EXPECT_TRUE(lesson.row(0).changed_files.isEmpty());
    EXPECT_EQ(QDir(lesson.mirror(0, QStringLiteral("kept"))).entryList(QDir::Files).size(), 0);
}
