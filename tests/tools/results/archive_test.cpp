// Importing the lab's result files into an SQLite archive: what is stored,
// each run once, and nothing changed by a bad file.
#include "importer.h"
#include "lab_file.h"
#include "platform/windows1251.h"
#include "tool.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

    // Not a result file at all.
    QByteArray junk;
    for (int i = 0; i < 4000; ++i) {
        junk += char((i * 7919) % 251);
    }
    const ToolResult bad = runTool({QStringLiteral("import"), QStringLiteral("--db"), db,
                                    writeFileIn(dir, QStringLiteral("X.CSV"), junk)});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("не е файл с резултати"))) << bad.err.toStdString();

    // Ана's header line with another answer after it is not her run: two
    // students can share a header line (anonymous, the same second, the same
    // answer order), and their answers tell them apart. The archive keeps
    // both; Борис's run, unchanged, is known.
    QByteArray other = readFile(fixturePath(QStringLiteral("lab/pc01/TEST/ABC00.CSV")));
    other.replace(", 2, 1,-1_ 2,", ", 2, 2, 1_ 2,");
    const ToolResult same = runTool({QStringLiteral("import"), QStringLiteral("--db"), db,
                                     writeFileIn(dir, QStringLiteral("T.CSV"), other)});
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
                                       writeFileIn(dir, QStringLiteral("F.CSV"), failing)});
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

namespace {

ToolResult importInto(const QString& db, const QStringList& paths) {
    return runTool(QStringList{QStringLiteral("import"), QStringLiteral("--db"), db} + paths);
}

} // namespace

// Two anonymous students on two machines in the same second with the same
// answer order leave one header line, and two runs; the same run imported
// again from another copy, with LF lines, renamed, saved again as UTF-8 or
// with its blanks trimmed, is known.
TEST(Archive, TwoRunsUnderOneHeaderLineStayTwo) {
    QTemporaryDir dir;
    const QString db = archiveIn(dir);
    const ToolResult first = importInto(db, {fixturePath(QStringLiteral("same_second"))});
    EXPECT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_EQ(importTotals(first.out), (QList<int>{2, 2, 0, 0, 0}));
    QList<ResultRun> runs = archiveRuns(db);
    ASSERT_EQ(runs.size(), 2);
    QList<std::optional<int>> percents{runs[0].percent, runs[1].percent};
    std::sort(percents.begin(), percents.end());
    EXPECT_EQ(percents, (QList<std::optional<int>>{50, 100}));

    QByteArray copy = readFile(fixturePath(QStringLiteral("same_second/pc06/ABC00.CSV")));
    const QString lf = writeFileIn(dir, QStringLiteral("usb/pc06 copy.csv"),
                                   QByteArray(copy).replace("\r\n", "\n"));
    const QString utf8 = writeFileIn(dir, QStringLiteral("usb/saved.CSV"),
                                     "\xEF\xBB\xBF" + fromWindows1251(copy).toUtf8());
    QByteArray trimmed_bytes = copy;
    trimmed_bytes.replace(", ", ",").replace(" ,", ",");
    const QString trimmed = writeFileIn(dir, QStringLiteral("usb/trimmed.CSV"), trimmed_bytes);
    const ToolResult again =
        importInto(db, {fixturePath(QStringLiteral("same_second")), lf, utf8, trimmed});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_EQ(importTotals(again.out), (QList<int>{5, 0, 0, 5, 0}));
    EXPECT_TRUE(again.out.contains(utf8 + QStringLiteral(": 0 нови работи, 0 допълнени, 1 вече "
                                                         "в архива (прочетен като UTF-8)")))
        << again.out.toStdString();
    EXPECT_EQ(describeRuns(archiveRuns(db)), describeRuns(runs));

    // Each can be removed on its own by the key remove shows.
    EXPECT_NE(runs[0].key.left(12), runs[1].key.left(12));
    EXPECT_EQ(runTool({QStringLiteral("remove"), QStringLiteral("--db"), db,
                       QStringLiteral("--run"), runs[1].key.left(12), QStringLiteral("--yes")})
                  .code,
              0);
    const QList<ResultRun> left = archiveRuns(db);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].key, runs[0].key);
}

// A copy taken while a run's results were being written holds 12 of its 23
// question lines; the full file imported later completes the run.
TEST(Archive, ALaterImportCompletesARun) {
    QTemporaryDir dir;
    const QString db = archiveIn(dir);
    const CopiedEarly copies = runCopiedEarly();
    const QString early = writeFileIn(dir, QStringLiteral("early/ABC00.CSV"), copies.early);
    const QString late = writeFileIn(dir, QStringLiteral("late/ABC00.CSV"), copies.whole);
    EXPECT_EQ(importTotals(importInto(db, {early}).out), (QList<int>{1, 1, 0, 0, 0}));
    ASSERT_EQ(archiveRuns(db).value(0).answers.size(), 12);
    EXPECT_EQ(importTotals(importInto(db, {late}).out), (QList<int>{1, 0, 1, 0, 0}));
    const QList<ResultRun> runs = archiveRuns(db);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].answers.size(), 23);
    // Nothing more to add: known, and the early copy changes nothing.
    EXPECT_EQ(importTotals(importInto(db, {late, early}).out), (QList<int>{2, 0, 0, 2, 0}));
    EXPECT_EQ(archiveRuns(db).value(0).answers.size(), 23);
}

// A summary line that belongs to no run (a line anyone could append to the
// lab's file) is reported and skipped; the file's runs are imported.
TEST(Archive, AnOrphanLineDoesNotSinkItsFile) {
    QTemporaryDir dir;
    const QString db = archiveIn(dir);
    const QString file = fixturePath(QStringLiteral("orphan/ABC00.CSV"));
    const ToolResult r = importInto(db, {file});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(file + QStringLiteral(", ред 1: обобщаващ ред без заглавен ред и "
                                                     "без редове на въпроси, пропуснат")))
        << r.err.toStdString();
    EXPECT_EQ(importTotals(r.out), (QList<int>{1, 1, 0, 0, 1}));
    const QList<ResultRun> runs = archiveRuns(db);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].student_name, QStringLiteral("Олга Маринова"));
    EXPECT_EQ(runs[0].answers.size(), 4);
}

// The fallback leaves a run's header line in the lab's file and its results
// in the home folder's: one run, with its date, whichever half comes first.
TEST(Archive, TheHalvesOfARunSplitByTheFallbackAreOne) {
    QTemporaryDir copy;
    const QString split = splitCopy(copy.path());
    const QString lab = split + QStringLiteral("/pc07/TEST/ABC00.CSV");
    const QString home = split + QStringLiteral("/pc07-home/ABC00.CSV");
    for (const QStringList& order : {QStringList{lab, home}, QStringList{home, lab}}) {
        SCOPED_TRACE(order.first().toStdString());
        QTemporaryDir dir;
        const QString db = archiveIn(dir);
        for (const QString& file : order) {
            EXPECT_EQ(importInto(db, {file}).code, 0);
        }
        const QList<ResultRun> runs = archiveRuns(db);
        ASSERT_EQ(runs.size(), 2);
        const ResultRun* maria = findRun(runs, QStringLiteral("Мария Петкова"));
        ASSERT_TRUE(maria);
        EXPECT_TRUE(maria->has_header);
        EXPECT_EQ(maria->date, QDate(2026, 3, 12));
        EXPECT_EQ(maria->option_order, QStringLiteral("213"));
        EXPECT_EQ(maria->percent, 50);
        EXPECT_EQ(maria->answers.size(), 4);
        // A choice by dates takes it.
        EXPECT_EQ(archiveRuns(db, choice(QString(), QString(), QDate(2026, 3, 12))).size(), 2);
        // Importing both again changes nothing: Мария's two halves and
        // Никола's run are known.
        EXPECT_EQ(importTotals(importInto(db, order).out), (QList<int>{2, 0, 0, 3, 0}));
    }
}

// A student who takes the test again the same day, with the same answer
// order: the file copied while he is at it holds his first run and his
// retake's header line, which differ only in their start. The retake is a
// run of its own, and the file of the end of the day completes it.
TEST(Archive, ARetakeTheSameDayIsARunOfItsOwn) {
    QTemporaryDir dir;
    const QString db = archiveIn(dir);
    const QString earlier = fixturePath(QStringLiteral("retake/pc01-earlier/ABC00.CSV"));
    const QString whole = fixturePath(QStringLiteral("retake/pc01/ABC00.CSV"));
    const auto starts = [&db] {
        QList<std::pair<QTime, std::optional<int>>> found;
        for (const ResultRun& run : archiveRuns(db)) {
            found << std::pair(run.time, run.percent);
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const ToolResult first = importInto(db, {earlier});
    EXPECT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(earlier + QStringLiteral(": 2 нови работи, 0 допълнени, 0 "
                                                            "вече в архива")))
        << first.out.toStdString();
    EXPECT_EQ(starts(),
              (QList<std::pair<QTime, std::optional<int>>>{{QTime(9, 0), 75}, {QTime(9, 30), {}}}));

    const ToolResult later = importInto(db, {whole});
    EXPECT_EQ(later.code, 0) << later.err.toStdString();
    EXPECT_TRUE(later.out.contains(whole + QStringLiteral(": 0 нови работи, 1 допълнени, 1 вече "
                                                          "в архива")))
        << later.out.toStdString();
    EXPECT_EQ(starts(), (QList<std::pair<QTime, std::optional<int>>>{{QTime(9, 0), 75},
                                                                     {QTime(9, 30), 100}}));
}

// A run broken off at 09:00 leaves its header line alone; the student's
// whole run at 09:30 follows it in the same file. The results are the
// 09:30 run's, the run at 09:00 has none.
TEST(Archive, ResultsBelongToTheLatestHeaderLineOfTheirStudent) {
    QTemporaryDir dir;
    const QString db = archiveIn(dir);
    const ToolResult r = importInto(db, {fixturePath(QStringLiteral("retake_after_break"))});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(importTotals(r.out), (QList<int>{1, 2, 0, 0, 0}));
    QList<ResultRun> runs = archiveRuns(db);
    ASSERT_EQ(runs.size(), 2);
    std::sort(runs.begin(), runs.end(),
              [](const ResultRun& a, const ResultRun& b) { return a.time < b.time; });
    EXPECT_EQ(runs[0].time, QTime(9, 0));
    EXPECT_FALSE(runs[0].has_results);
    EXPECT_TRUE(runs[0].answers.isEmpty());
    EXPECT_EQ(runs[1].time, QTime(9, 30));
    EXPECT_TRUE(runs[1].has_results);
    EXPECT_EQ(runs[1].percent, 75);
    EXPECT_EQ(runs[1].answers.size(), 4);
}

// What a student can put in a lab folder in place of a result file is not
// read: a link to a device, a FIFO or a link to one, a file over the limit,
// a link that points nowhere. A linked folder inside the lab is searched
// once: a link back up the tree is named and passed over; a link to a
// folder outside what was named is named and left out.
TEST(Archive, OnlyRegularFilesAreRead) {
    QTemporaryDir dir;
    const QString db = archiveIn(dir);
    const QString lab = dir.filePath(QStringLiteral("lab"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(lab + QStringLiteral("/pc08")));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::copy(fixturePath(QStringLiteral("orphan/ABC00.CSV")),
                            elsewhere + QStringLiteral("/ABC00.CSV")));
    const auto at = [&](const QString& name) { return QFile::encodeName(lab + u'/' + name); };
    ASSERT_EQ(::symlink("/dev/zero", at(QStringLiteral("pc08/zero.CSV")).constData()), 0);
    ASSERT_EQ(::mkfifo(at(QStringLiteral("pc08/pipe.TXT")).constData(), 0666), 0);
    ASSERT_EQ(::symlink("pipe.TXT", at(QStringLiteral("pc08/to-pipe.CSV")).constData()), 0);
    ASSERT_EQ(::symlink("missing.CSV", at(QStringLiteral("pc08/gone.CSV")).constData()), 0);
    ASSERT_EQ(::symlink("..", at(QStringLiteral("pc08/up")).constData()), 0);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(elsewhere).constData(), at(QStringLiteral("pc09")).constData()),
        0);
    {
        QFile big(lab + QStringLiteral("/pc08/big.CSV"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(largestLabFile + 1)); // sparse: no disk taken
    }
    const ToolResult r = importInto(db, {lab});
    EXPECT_EQ(r.code, 3) << r.err.toStdString();
    for (const QString& line :
         {lab + QStringLiteral("/pc08/zero.CSV: връзка към „/dev/zero“, системна папка (/proc, "
                               "/sys, /dev), която не се претърсва, пропуснат"),
          lab + QStringLiteral("/pc08/pipe.TXT: не е обикновен файл, пропуснат"),
          lab + QStringLiteral("/pc08/to-pipe.CSV: връзка към нещо, което не е обикновен файл, "
                               "пропуснат"),
          lab + QStringLiteral("/pc08/gone.CSV: връзка към нищо, пропуснат"),
          lab + QStringLiteral("/pc08/up: връзка към папка, която вече е претърсена, пропуснат"),
          lab + QStringLiteral("/pc08/big.CSV: файлът е по-голям от 64 MiB и не се чете"),
          lab + QStringLiteral("/pc09: връзка към „") + elsewhere +
              QStringLiteral("“, извън посочените за внасяне папки и файлове, "
                             "пропуснат")}) {
        EXPECT_TRUE(r.err.contains(line)) << line.toStdString() << "\n" << r.err.toStdString();
    }
    EXPECT_TRUE(r.out.contains(QStringLiteral("Пропуснати файлове: 7.")));
    EXPECT_EQ(importTotals(r.out), (QList<int>{0, 0, 0, 0, 0}));
    // Named, they are not read either.
    for (const QString& name : {QStringLiteral("pc08/zero.CSV"), QStringLiteral("pc08/pipe.TXT")}) {
        const ToolResult named = importInto(db, {lab + u'/' + name});
        EXPECT_EQ(named.code, 3);
        EXPECT_TRUE(named.err.contains(QStringLiteral("не е обикновен файл")))
            << named.err.toStdString();
    }
    // The folder elsewhere, named itself, is imported.
    EXPECT_EQ(importTotals(importInto(db, {lab, elsewhere}).out).value(1), 1);
    EXPECT_EQ(archiveRuns(db).size(), 1);
}

// The archive is corrected by removing runs: the selection's runs are listed
// first and removed only on --yes; an import of the same files does not
// bring them back.
TEST(Archive, RemovingRunsListsThemFirst) {
    QTemporaryDir dir;
    const QString db = archiveIn(dir);
    const QString lab = fixturePath(QStringLiteral("lab"));
    ASSERT_EQ(importInto(db, {lab}).code, 3);
    const auto remove = [&](const QStringList& args) {
        return runTool(QStringList{QStringLiteral("remove"), QStringLiteral("--db"), db} + args);
    };
    const QStringList zdravko{QStringLiteral("--class"), QStringLiteral("10Б"),
                              QStringLiteral("--name"), QStringLiteral("здравко  тодоров")};
    const ToolResult dry = remove(zdravko);
    EXPECT_EQ(dry.code, 0) << dry.err.toStdString();
    const QList<ResultRun> before = archiveRuns(db);
    const ResultRun* run = findRun(before, QStringLiteral("Здравко Тодоров"));
    ASSERT_TRUE(run);
    EXPECT_EQ(dry.out, QStringLiteral("Изборът обхваща 1 работи:\n"
                                      "  %1  ABC, клас 10б, № 4, Здравко Тодоров; без дата; 25 % "
                                      "Слаб (2.00) (%2)\n"
                                      "Нищо не е изтрито. За да ги изтриете, повторете командата "
                                      "с --yes.\n")
                           .arg(run->key.left(12), run->source));
    EXPECT_EQ(archiveRuns(db).size(), 9);

    const ToolResult done = remove(zdravko + QStringList{QStringLiteral("--yes")});
    EXPECT_EQ(done.code, 0) << done.err.toStdString();
    EXPECT_TRUE(done.out.contains(QStringLiteral("Изтрити: 1 работи."))) << done.out.toStdString();
    EXPECT_EQ(archiveRuns(db).size(), 8);
    EXPECT_FALSE(findRun(archiveRuns(db), QStringLiteral("Здравко Тодоров")));
    ASSERT_EQ(importInto(db, {lab}).code, 3);
    EXPECT_EQ(archiveRuns(db).size(), 8);

    // One run by its key; a key that takes nothing; no selection at all.
    const ResultRun* ana = findRun(before, QStringLiteral("Ана Петрова"));
    ASSERT_TRUE(ana);
    EXPECT_EQ(remove({QStringLiteral("--run"), ana->key.left(12), QStringLiteral("--yes")}).code,
              0);
    EXPECT_EQ(archiveRuns(db).size(), 7);
    const ToolResult gone = remove({QStringLiteral("--run"), ana->key.left(12)});
    EXPECT_EQ(gone.code, 4);
    EXPECT_TRUE(gone.err.startsWith(QStringLiteral("Изборът не обхваща нито една работа")));
    EXPECT_EQ(remove({QStringLiteral("--yes")}).code, 2);
    EXPECT_EQ(remove({QStringLiteral("--run"), QStringLiteral("x%")}).code, 2);
    EXPECT_EQ(archiveRuns(db).size(), 7);
}

TEST(Archive, AnArchiveOfTheFirstVersionIsBroughtUpToDate) {
    QTemporaryDir dir;
    const QString db = archiveIn(dir);
    checkFirstVersionArchive(db, [&](const QString& connection) {
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        sql.setDatabaseName(db);
        return sql;
    });
}
