// Importing the lab's result files into an SQLite archive: what is stored,
// each run once, and nothing changed by a bad file.
#include "importer.h"
#include "platform/windows1251.h"
#include "tool.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

QString archiveIn(const QTemporaryDir& dir) {
    return dir.filePath(QStringLiteral("archive.sqlite"));
}

Archive::ImportCount importFile(Archive& archive, const QString& path, QStringList* problems) {
    Archive::ImportCount count;
    Importer importer(
        archive, [](const QString&) {}, [&](const QString& line) { *problems << line; });
    importer.importPath(path);
    EXPECT_TRUE(importer.finish());
    const Importer::Totals& t = importer.totals();
    count.added = t.added;
    count.completed = t.completed;
    count.known = t.known;
    return count;
}

} // namespace

TEST(Archive, LabImportStoresEachRunOnce) {
    QTemporaryDir dir;
    const QString db = archiveIn(dir);
    const QString lab = fixturePath(QStringLiteral("lab"));
    const ToolResult first = runTool({QStringLiteral("import"), QStringLiteral("--db"), db, lab});
    EXPECT_EQ(first.code, 3) << first.err.toStdString();
    // Nine runs. The earlier copy of pc01 comes first: Борис's run is a
    // header there and gets its results from pc01 itself; Ана's run is in
    // both.
    EXPECT_EQ(importTotals(first.out), (QList<int>{6, 9, 1, 1, 2}));
    EXPECT_TRUE(first.err.contains(
        lab + QStringLiteral("/pc02/TEST/ABC00.TXT, ред 13: последният ред е отрязан "
                             "(10 полета вместо 11), пропуснат")))
        << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(lab + QStringLiteral("/pc03/TEST/ABC00.CSV, ред 5: неверни "
                                                        "тежест, време или брой опити, пропуснат")))
        << first.err.toStdString();

    const QList<ResultRun> runs = archiveRuns(db);
    ASSERT_EQ(runs.size(), 9);
    const auto run = [&](const char* name) {
        const ResultRun* found = findRun(runs, QString::fromUtf8(name));
        EXPECT_TRUE(found) << name;
        return found ? *found : ResultRun();
    };
    EXPECT_EQ(run("Борис Иванов").answers.size(), 4);
    EXPECT_EQ(run("Борис Иванов").percent, 75);
    EXPECT_EQ(run("Борис Иванов").option_order, QStringLiteral("312"));
    EXPECT_FALSE(run("Георги Колев").has_results);
    EXPECT_EQ(run("Георги Колев").date, QDate(2026, 3, 11));
    EXPECT_EQ(run("Даниела Илиева").answers.size(), 3);
    EXPECT_EQ(run("Живко Стоянов").answers.size(), 3);
    EXPECT_EQ(run("Живко Стоянов").percent, 75);
    EXPECT_TRUE(run("Елена Русева").source.startsWith(lab + QStringLiteral("/pc03/home/")));
    EXPECT_FALSE(run("Здравко Тодоров").has_header);
    EXPECT_EQ(run("Здравко Тодоров").class_name, QStringLiteral("10б"));
    EXPECT_TRUE(run("Иван Николов").brokenOff());
    EXPECT_EQ(run("Вера Димова").answers[3].answer, 2);
    EXPECT_EQ(run("Вера Димова").answers[2].help_flags, QStringLiteral("10002"));

    const ToolResult again = runTool({QStringLiteral("import"), QStringLiteral("--db"), db, lab});
    EXPECT_EQ(again.code, 3);
    EXPECT_EQ(importTotals(again.out), (QList<int>{6, 0, 0, 11, 2}));
    EXPECT_EQ(describeRuns(archiveRuns(db)), describeRuns(runs));

    // The class and the dates choose.
    EXPECT_EQ(archiveRuns(db, choice(QString(), QStringLiteral("10а"))).size(), 5);
    EXPECT_EQ(archiveRuns(db, choice(QString(), QString(), QDate(2026, 3, 11))).size(), 3);
    EXPECT_EQ(archiveRuns(db, choice(QStringLiteral("XYZ"), QString())).size(), 0);
}

TEST(Archive, AFileThatGrewAddsItsNewRunsOnly) {
    QTemporaryDir dir;
    QString error;
    std::unique_ptr<Archive> archive = Archive::open(archiveIn(dir), &error);
    ASSERT_TRUE(archive) << error.toStdString();
    QStringList problems;
    const auto counts = [&](const QString& path) {
        const Archive::ImportCount c = importFile(*archive, path, &problems);
        return QList<int>{c.added, c.completed, c.known};
    };
    // Copied while Борис was at the test, then again at the end of the day.
    EXPECT_EQ(counts(fixturePath(QStringLiteral("lab/pc01-earlier/ABC00.CSV"))),
              (QList<int>{2, 0, 0}));
    QList<ResultRun> runs = archiveRuns(archiveIn(dir));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_FALSE(findRun(runs, QStringLiteral("Борис Иванов"))->has_results);

    const QString grown = dir.filePath(QStringLiteral("ABC00.CSV"));
    QByteArray bytes = readFile(fixturePath(QStringLiteral("lab/pc01/TEST/ABC00.CSV")));
    QFile file(grown);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EXPECT_EQ(counts(grown), (QList<int>{0, 1, 1}));
    runs = archiveRuns(archiveIn(dir));
    EXPECT_EQ(findRun(runs, QStringLiteral("Борис Иванов"))->answers.size(), 4);

    // The next student's run appended.
    bytes += readFile(fixturePath(QStringLiteral("lab/pc03/home/ABC00.CSV")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    EXPECT_EQ(counts(grown), (QList<int>{1, 0, 2}));
    EXPECT_EQ(archiveRuns(archiveIn(dir)).size(), 3);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST(Archive, ABadFileChangesNothing) {
    QTemporaryDir dir;
    const QString db = archiveIn(dir);
    ASSERT_EQ(runTool({QStringLiteral("import"), QStringLiteral("--db"), db,
                       fixturePath(QStringLiteral("lab"))})
                  .code,
              3);
    QStringList before = describeRuns(archiveRuns(db));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };

    // Not a result file at all.
    QByteArray junk;
    for (int i = 0; i < 4000; ++i) {
        junk += char((i * 7919) % 251);
    }
    const ToolResult bad = runTool({QStringLiteral("import"), QStringLiteral("--db"), db,
                                    write(QStringLiteral("X.CSV"), junk)});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("не е файл с резултати"))) << bad.err.toStdString();

    // Ана's header line with another answer after it is not her run: two
    // students can share a header line (anonymous, the same second, the same
    // answer order), and their answers tell them apart. The archive keeps
    // both; Борис's run, unchanged, is known.
    QByteArray other = readFile(fixturePath(QStringLiteral("lab/pc01/TEST/ABC00.CSV")));
    other.replace(", 2, 1,-1_ 2,", ", 2, 2, 1_ 2,");
    const ToolResult same = runTool({QStringLiteral("import"), QStringLiteral("--db"), db,
                                     write(QStringLiteral("T.CSV"), other)});
    EXPECT_EQ(same.code, 0);
    EXPECT_EQ(importTotals(same.out), (QList<int>{1, 1, 0, 1, 0}));
    before = describeRuns(archiveRuns(db));
    EXPECT_EQ(before.size(), 10);

    // A file whose second run cannot be stored: its first, new run is not
    // stored either.
    {
        QSqlDatabase sql =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("trigger"));
        sql.setDatabaseName(db);
        ASSERT_TRUE(sql.open());
        QSqlQuery query(sql);
        ASSERT_TRUE(query.exec(QStringLiteral(
            "CREATE TRIGGER full_disk BEFORE INSERT ON answers WHEN NEW.seconds = 4321"
            " BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("trigger"));
    SyntheticLab two;
    two.machines = 1;
    two.runs_per_machine = 2;
    two.questions = 3;
    QByteArray failing = two.machineFile(1);
    // The seconds of the second run's last question line.
    const qsizetype last = failing.lastIndexOf("\r\n", failing.size() - 3) + 2;
    QList<QByteArray> fields = failing.mid(last).chopped(2).split(',');
    fields[8] = " 4321";
    failing = failing.left(last) + fields.join(',') + "\r\n";
    const ToolResult failed = runTool({QStringLiteral("import"), QStringLiteral("--db"), db,
                                       write(QStringLiteral("F.CSV"), failing)});
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("не е внесен в архива: disk full")))
        << failed.err.toStdString();

    EXPECT_EQ(describeRuns(archiveRuns(db)), before);
}

TEST(Archive, TwoImportsAtOnceStoreEachRunOnce) {
    QTemporaryDir dir;
    makeBusyLab(dir.path(), 10, 20);
    checkTwoImportsAtOnce(archiveIn(dir), dir.path(), 200);
}
