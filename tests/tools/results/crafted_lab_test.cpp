// Lab folders as a student who wants to spoil the class's figures, or a
// careless hand, leaves them: each row a small fixture of
// tests/fixtures/results/crafted/ (see its README), imported by the real
// tool, and what the archive, the report and the export then hold.
#include "archive.h"
#include "platform/windows1251.h"
#include "report.h"
#include "report_page.h"
#include "results/result_file_reader.h"
#include "run_matching.h"
#include "tool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

// The result is relative to the fixtures folder: fixturePath() turns it into a path to read in
// place, and copyFixture() takes it as the source of a copy the test may change.
QString crafted(const QString& path) {
    return QStringLiteral("crafted/") + path;
}

// The exit code is left to the caller, since an import that stored its runs still ends with 3 when
// it had to leave something out.
ToolResult import(const QString& db, const QStringList& paths) {
    return runTool(QStringList{QStringLiteral("import"), QStringLiteral("--db"), db} + paths);
}

// The report's page over the whole archive.
QString reportPage(const QString& db, const QString& out, const QStringList& options = {}) {
    // The check is an EXPECT because gtest's ASSERT macros work only in functions that return
    // void. After a failed report the page is still read, so the caller's own checks then fail
    // too.
    const ToolResult r = runTool(QStringList{QStringLiteral("report"), QStringLiteral("--db"), db,
                                             QStringLiteral("--out"), out} +
                                 options);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    return QString::fromUtf8(readFile(QDir(out).filePath(QStringLiteral("report.html"))));
}

// The pointers point into the caller's list, so they last only as long as it does and until it
// changes. A name that no run has gives an empty list; check the size before taking an element.
QList<const ResultRun*> runsOf(const QList<ResultRun>& runs, const QString& name) {
    QList<const ResultRun*> found;
    for (const ResultRun& run : runs) {
        if (run.student_name == name) {
            found << &run;
        }
    }
    return found;
}

// The target is stored as written, and a relative one is resolved from the link's own folder:
// "pc01" at lab/pc02 leads to lab/pc01. A failed ASSERT leaves only this function and the calling
// row goes on, but the test is still marked as failed.
void link(const QString& target, const QString& at) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()),
              0)
        << at.toStdString();
}

// One row of the table below: a lab folder to build or take from the fixtures, and what must hold
// after it is imported.
struct CraftedLab {
    // Becomes the last part of the gtest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Gets an empty temporary folder of its own, in which it makes its archives, copies and
    // reports.
    std::function<void(const QTemporaryDir&)> check;
};

// Rows share no files or archives, so they can run in any order or singly. A new row needs only a
// name and a check; the instantiation at the end of the namespace picks it up.
const std::vector<CraftedLab> labs{
    {"LinksLeadNowhereOutOfTheLab",
     [](const QTemporaryDir& dir) {
         // The folders are copied because links are planted in them; the fixtures themselves must
         // stay as they are for the other tests.
         const QString lab =
             copyFixture(crafted(QStringLiteral("links/lab")), dir.filePath(QStringLiteral("lab")));
         const QString elsewhere = copyFixture(crafted(QStringLiteral("links/elsewhere")),
                                               dir.filePath(QStringLiteral("elsewhere")));
         // Followed, this link would send the search through the machine's whole file system.
         link(QStringLiteral("/"), lab + QStringLiteral("/ROOT"));
         link(elsewhere, lab + QStringLiteral("/teacher"));
         // A second name for a folder of the same lab. Its target is inside what was named, so it
         // is passed over for another reason than the two links above: the folder was already
         // searched.
         link(QStringLiteral("pc01"), lab + QStringLiteral("/pc02"));
         link(QStringLiteral("ABC00.CSV"), lab + QStringLiteral("/pc01/TEST/again.CSV"));
         const QString db = dir.filePath(QStringLiteral("a.sqlite"));
         const ToolResult r = import(db, {lab});
         // The run is stored, and the code is still 3 because three links were left out.
         EXPECT_EQ(r.code, 3) << r.err.toStdString();
         for (const QString& line :
              {lab + QStringLiteral("/ROOT: връзка към „/“, извън посочените за внасяне папки и "
                                    "файлове, пропуснат"),
               lab + QStringLiteral("/teacher: връзка към „") + elsewhere +
                   QStringLiteral("“, извън посочените за внасяне папки и файлове, "
                                  "пропуснат"),
               lab + QStringLiteral("/pc02: връзка към папка, която вече е претърсена, "
                                    "пропуснат")}) {
             EXPECT_TRUE(r.err.contains(line)) << line.toStdString() << "\n" << r.err.toStdString();
         }
         // The link to a file inside is followed: the same run, known.
         EXPECT_EQ(importTotals(r.out), (QList<int>{2, 1, 0, 1, 0}));
         // The file is read under both its names, which makes two files in the totals, yet the
         // archive holds its run once.
         ASSERT_EQ(archiveRuns(db).size(), 1);
         EXPECT_EQ(archiveRuns(db)[0].student_name, QStringLiteral("Ана Петрова"));

         // The teacher's folder named as well: the link to it is inside.
         const QString both = dir.filePath(QStringLiteral("b.sqlite"));
         // The same link as before, but its target now lies inside a named path, so the complaint
         // about /teacher must be gone and the run from elsewhere comes in as the second one.
         const ToolResult named = import(both, {lab, elsewhere});
         EXPECT_FALSE(named.err.contains(QStringLiteral("/teacher:"))) << named.err.toStdString();
         EXPECT_EQ(archiveRuns(both).size(), 2);

         // The system's trees, even named, are not entered.
         const QString system = dir.filePath(QStringLiteral("c.sqlite"));
         // /proc/self is itself a link, to the folder of the running process. That folder's name
         // is a process number that changes with each run, so the message is compared only up to
         // "/proc/".
         const ToolResult proc = import(system, {QStringLiteral("/proc/self")});
         EXPECT_EQ(proc.code, 3);
         EXPECT_TRUE(proc.err.startsWith(QStringLiteral("/proc/self: води до „/proc/")))
             << proc.err.toStdString();
         EXPECT_TRUE(proc.err.contains(QStringLiteral("системна папка (/proc, /sys, /dev)")));
         EXPECT_EQ(importTotals(proc.out), (QList<int>{0, 0, 0, 0, 0}));
     }},

    {"APlantedQuestionIsLeftOut",
     [](const QTemporaryDir& dir) {
         // The two files hold the same three runs; the spoiled one has one line more, for a
         // question 13 in a test of 12.
         const QString spoiled = fixturePath(crafted(QStringLiteral("planted/spoiled/PHY00.CSV")));
         const QString clean = fixturePath(crafted(QStringLiteral("planted/clean/PHY00.CSV")));
         const QString planted_line =
             spoiled + QStringLiteral(", ред 43: въпрос 13 е извън теста PHY, който има 12 "
                                      "въпроса (колкото имат повечето завършени работи), "
                                      "пропуснат");
         const QString db = dir.filePath(QStringLiteral("spoiled.sqlite"));
         const ToolResult r = import(db, {spoiled});
         EXPECT_EQ(r.code, 3);
         EXPECT_TRUE(r.err.contains(planted_line)) << r.err.toStdString();
         EXPECT_EQ(importTotals(r.out), (QList<int>{1, 3, 0, 0, 1}));
         const QList<ResultRun> runs = archiveRuns(db);
         ASSERT_EQ(runsOf(runs, QStringLiteral("Вера Колева")).size(), 1);
         // Had the planted line been taken into this run, its last question would be 13.
         EXPECT_EQ(runsOf(runs, QStringLiteral("Вера Колева"))[0]->lastQuestion(), 12);

         // The same line appended after the file was imported adds nothing.
         const QString db2 = dir.filePath(QStringLiteral("grown.sqlite"));
         // The clean file must go in without a complaint, so that what the second import reports
         // can come only from the added line.
         ASSERT_EQ(import(db2, {clean}).code, 0);
         const ToolResult again = import(db2, {spoiled});
         EXPECT_TRUE(again.err.contains(planted_line)) << again.err.toStdString();
         EXPECT_EQ(importTotals(again.out), (QList<int>{1, 0, 0, 3, 1}));

         // Two runs, the planter's the first: the line at the end adds to a
         // finished run, as a recovery's would, and is no evidence of the
         // test's length.
         QList<QByteArray> two_runs = readFile(clean).split('\n').mid(0, 28);
         // The parts split at "\n" still end in "\r", so the new line brings its own, and the
         // empty last part gives the joined file its final line end. The line is put into
         // Windows-1251 because a file of two encodings is left out whole.
         two_runs << toWindows1251Lossy(
                         QStringLiteral("PHY,11в,1,Ана Иванова, 13, 1, 1_ 1, 1, 21, 1,_10001\r"))
                  << QByteArray();
         // Each run takes 14 lines, so two make 28 and the planted line is the 29th, as it is the
         // 43rd after three runs. Were the line counted, the two runs would disagree, one with 12
         // questions and one with 13, and there would be no majority.
         const QString two = writeFileIn(dir, QStringLiteral("two/PHY00.CSV"), two_runs.join('\n'));
         const ToolResult added = import(dir.filePath(QStringLiteral("two.sqlite")), {two});
         EXPECT_TRUE(added.err.contains(two + QStringLiteral(", ред 29: въпрос 13 е извън")))
             << added.err.toStdString();

         // The report's figures are those of the clean file.
         const QString db3 = dir.filePath(QStringLiteral("clean.sqlite"));
         ASSERT_EQ(import(db3, {clean}).code, 0);
         // The second pass writes into the same folders r1 and r3 as the first. This does no harm,
         // as reportPage() returns the page as text before the next report replaces it.
         for (const QStringList& options :
              {QStringList{}, QStringList{QStringLiteral("--unreached-zero")}}) {
             const QString page = reportPage(db, dir.filePath(QStringLiteral("r1")), options);
             const QString expected = reportPage(db3, dir.filePath(QStringLiteral("r3")), options);
             EXPECT_EQ(tableRows(page, QStringLiteral("figures")),
                       tableRows(expected, QStringLiteral("figures")));
             // Comparing two reports cannot show a fault they share, so the number of questions is
             // also checked against the known 12.
             EXPECT_EQ(tableRows(page, QStringLiteral("items")).size(), 12);
         }
     }},

    {"ManyRunsUnderOneHeaderLineStayApart",
     [](const QTemporaryDir& dir) {
         // 40 anonymous runs of a machine whose clock was never set: more
         // than an import compares answer by answer.
         const QString file = fixturePath(crafted(QStringLiteral("shared_header/ABC00.CSV")));
         const QString db = dir.filePath(QStringLiteral("a.sqlite"));
         // Guards the row itself: if the limit were raised to 40 or more, the import below would
         // no longer go past it and the row would test nothing new.
         ASSERT_GT(40, Archive::comparedRuns);
         EXPECT_EQ(importTotals(import(db, {file}).out), (QList<int>{1, 40, 0, 0, 0}));
         // Past the limit the runs must still be recognised: the second import finds all 40 known
         // and adds none.
         EXPECT_EQ(importTotals(import(db, {file}).out), (QList<int>{1, 0, 0, 40, 0}));
         const QList<ResultRun> runs = archiveRuns(db);
         ASSERT_EQ(runs.size(), 40);
         QSet<QString> answers;
         for (const ResultRun& run : runs) {
             // The text before the first space is cut off, so two runs that differ only there
             // would count as one. Forty different remainders show that no student's answers were
             // stored twice in place of another's.
             answers.insert(describeRuns({run}).first().section(u' ', 1));
         }
         EXPECT_EQ(answers.size(), 40);
     }},

    {"AKeysBeginningThatNamesManyRunsRemovesNone",
     [](const QTemporaryDir& dir) {
         const QString db = dir.filePath(QStringLiteral("a.sqlite"));
         ASSERT_EQ(
             import(db, {fixturePath(crafted(QStringLiteral("shared_header/ABC00.CSV")))}).code, 0);
         const QList<ResultRun> runs = archiveRuns(db);
         // A first character that several keys share.
         QMap<QChar, QStringList> by_first;
         // Groups the 12-character beginnings of the keys, the form in which remove shows them, by
         // their first character.
         for (const ResultRun& run : runs) {
             by_first[run.key[0]] << run.key.left(12);
         }
         QChar shared;
         for (auto it = by_first.cbegin(); it != by_first.cend(); ++it) {
             // The last such character in the map's order is kept; which one it is does not
             // matter.
             if (it->size() > 1) {
                 shared = it.key();
             }
         }
         // Keys are written in hexadecimal, so 40 of them cannot all begin differently with 16
         // digits to choose from. The check keeps a null character from reaching the command if
         // the fixture shrinks.
         ASSERT_FALSE(shared.isNull());
         // The command has --yes, so only the refusal of an ambiguous beginning stands between it
         // and the removal of several runs.
         const ToolResult r =
             runTool({QStringLiteral("remove"), QStringLiteral("--db"), db, QStringLiteral("--run"),
                      QString(shared), QStringLiteral("--yes")});
         // An ambiguous key ends with 2, like a faulty command line; a key that matches no run
         // ends with 4.
         EXPECT_EQ(r.code, 2);
         EXPECT_TRUE(r.err.contains(QStringLiteral("--run %1 е началото на ключа на %2 работи")
                                        .arg(shared)
                                        .arg(by_first[shared].size())))
             << r.err.toStdString();
         // The refusal must list the runs it hesitates between, so that the user can repeat the
         // command with a longer beginning.
         for (const QString& key : by_first[shared]) {
             EXPECT_TRUE(r.err.contains(QStringLiteral("  ") + key)) << key.toStdString();
         }
         EXPECT_EQ(archiveRuns(db).size(), 40);
         // The same command with 12 characters of one of these keys names a single run and removes
         // exactly that one: 40 become 39.
         EXPECT_EQ(
             runTool({QStringLiteral("remove"), QStringLiteral("--db"), db, QStringLiteral("--run"),
                      by_first[shared].first(), QStringLiteral("--yes")})
                 .code,
             0);
         EXPECT_EQ(archiveRuns(db).size(), 39);
     }},

    {"ALineOfTensOfMegabytesTakesNoMoreMemoryThanALine",
     [](const QTemporaryDir& dir) {
#ifdef VEDALIN_SANITIZED
         // GTEST_SKIP returns from this lambda only. That is enough, because calling the check is
         // the last thing the test body does.
         GTEST_SKIP() << "a tool built with AddressSanitizer cannot start under a data limit: "
                         "its shadow memory alone is more";
#endif
         QByteArray bytes = readFile(fixturePath(QStringLiteral("one_run/ABC00.CSV")));
         // 62 MiB keeps the whole file under the 64 MiB limit for a lab file; over it the file
         // would be refused unread and the long line never met. The line begins like a student's,
         // so only its length sets it apart.
         bytes += "ABC,10a, 1," + QByteArray(62 * 1024 * 1024, 'x') + "\r\n";
         // Another run after the long line shows that reading picks up again at the next line end.
         bytes += readFile(fixturePath(crafted(QStringLiteral("weight/pc01/ABC00.CSV"))));
         const QString file = writeFileIn(dir, QStringLiteral("ABC00.CSV"), bytes);
         // The process is set up here and not through runTool(), because the memory limit has to
         // be placed on the child before it starts.
         QProcess tool;
         // Far less than the file: a tool that held it, or split it into
         // texts, fails for want of memory.
         tool.setChildProcessModifier([] {
             // This runs in the child between fork and exec, so the limit holds for the tool and
             // not for the test program. Only async-signal-safe calls belong here: no allocation,
             // no Qt, no gtest.
             const rlim_t bytes = 256 * 1024 * 1024;
             // The soft and the hard limit are set alike, so the tool cannot raise its own.
             const struct rlimit data { bytes, bytes };
             setrlimit(RLIMIT_DATA, &data);
         });
         tool.start(QStringLiteral(VEDALIN_RESULTS_TOOL),
                    {QStringLiteral("import"), QStringLiteral("--db"),
                     dir.filePath(QStringLiteral("a.sqlite")), file});
         const ToolResult r = finishTool(tool, resultsToolMsecs);
         EXPECT_EQ(r.code, 3) << r.err.toStdString();
         EXPECT_TRUE(r.err.contains(
             file + QStringLiteral(", ред 8: ред, по-дълъг от 256 KiB: програмата не пише "
                                   "такъв ред, пропуснат")))
             << r.err.toStdString();
         // Both runs, the one before the long line and the one after it, are stored, and that line
         // is the only one skipped.
         EXPECT_EQ(importTotals(r.out), (QList<int>{1, 2, 0, 0, 1}));
     }},

    {"SplitHalvesJoinAlikeWhateverTheOrder",
     [](const QTemporaryDir& dir) {
         // Мария began at 08:00 and again at 09:00; her results reached her
         // home folder at 09:40.
         const QString copy = copyFixture(
             crafted(QStringLiteral("split_order")), dir.filePath(QStringLiteral("copy")),
             {{QStringLiteral("home/ABC00.CSV"), QDateTime(QDate(2026, 3, 12), QTime(9, 40))},
              {QStringLiteral("lab/ABC00.CSV"), QDateTime(QDate(2026, 3, 12), QTime(10, 30))}});
         // The files' modification times were set with the copy, and the pairing rests on them:
         // results without a header line carry no time of their own.
         const QString lab = copy + QStringLiteral("/lab/ABC00.CSV");
         const QString home = copy + QStringLiteral("/home/ABC00.CSV");
         int n = 0;
         // The first two orders are two imports one after the other, the last two a single import
         // of both files. Halves must find each other across imports as well as within one.
         for (const QList<QStringList>& order :
              {QList<QStringList>{{lab}, {home}}, QList<QStringList>{{home}, {lab}},
               QList<QStringList>{{lab, home}}, QList<QStringList>{{home, lab}}}) {
             // Each order starts from an empty archive; otherwise the second would find every run
             // known.
             const QString db = dir.filePath(QStringLiteral("a%1.sqlite").arg(n++));
             QList<int> totals{0, 0, 0, 0, 0};
             for (const QStringList& paths : order) {
                 const ToolResult r = import(db, paths);
                 EXPECT_EQ(r.code, 0) << r.err.toStdString();
                 const QList<int> these = importTotals(r.out);
                 // The first total counts files and is left out. The others are summed over the
                 // imports of this order, so that one import and two can be held to the same
                 // figure.
                 for (int i = 1; i < 5; ++i) {
                     totals[i] += these.value(i);
                 }
             }
             // Мария's two runs and Никола's; her results completed one.
             EXPECT_EQ(totals[1] + totals[2], 4) << n;
             const QList<ResultRun> runs = archiveRuns(db);
             EXPECT_EQ(runs.size(), 3);
             const QList<const ResultRun*> maria = runsOf(runs, QStringLiteral("Мария Петкова"));
             ASSERT_EQ(maria.size(), 2);
             for (const ResultRun* run : maria) {
                 // The results were written at 09:40, so they belong to the 09:00 start, the
                 // latest before them. The 08:00 run must stay without results.
                 const bool at_nine = run->time == QTime(9, 0);
                 EXPECT_EQ(run->has_results, at_nine) << run->time.toString().toStdString();
                 // The two header lines differ in their answer order, which shows that the results
                 // joined the 09:00 line itself and did not merely take its time.
                 EXPECT_EQ(run->option_order,
                           at_nine ? QStringLiteral("321") : QStringLiteral("123"));
                 EXPECT_EQ(run->answers.size(), at_nine ? 4 : 0);
             }
             // Four are known though the archive holds three runs: Мария's two header lines, her
             // results and Никола's run are each recognised on their own.
             EXPECT_EQ(importTotals(import(db, {lab, home}).out), (QList<int>{2, 0, 0, 4, 0}));
         }
     }},

    {"ResultsOfAnotherDayJoinNoStart",
     [](const QTemporaryDir& dir) {
         // Мария's run broke off on pc03 on the 11th; a replace-mode machine
         // kept her results of the 12th without a header line.
         for (const bool same_day : {false, true}) {
             // Only the file time of the results differs between the two passes: 10:40 on the
             // 11th, the day of the start, or on the 12th. Each pass has its own copy, copy0 or
             // copy1.
             const QString copy =
                 copyFixture(crafted(QStringLiteral("other_day")),
                             dir.filePath(QStringLiteral("copy%1").arg(same_day)),
                             {{QStringLiteral("pc04/ABC00.CSV"),
                               QDateTime(QDate(2026, 3, same_day ? 11 : 12), QTime(10, 40))}});
             for (const bool results_first : {false, true}) {
                 SCOPED_TRACE(same_day ? "the same day" : "the next day");
                 // A new archive for each of the four combinations, a00 to a11, so that no run is
                 // left from the one before.
                 const QString db =
                     dir.filePath(QStringLiteral("a%1%2.sqlite").arg(same_day).arg(results_first));
                 const QString start = copy + QStringLiteral("/pc03");
                 const QString results = copy + QStringLiteral("/pc04");
                 for (const QString& folder :
                      results_first ? QStringList{results, start} : QStringList{start, results}) {
                     EXPECT_EQ(import(db, {folder}).code, 0);
                 }
                 const QList<ResultRun> runs = archiveRuns(db);
                 // On the same day the start and the results become one run; a day apart they stay
                 // two.
                 ASSERT_EQ(runs.size(), same_day ? 1 : 2);
                 for (const ResultRun& run : runs) {
                     // A joined run has both a header line and results. Of two that stayed apart,
                     // the one with the header has no results and the one with results has no
                     // header.
                     EXPECT_EQ(run.has_results, same_day || !run.has_header);
                     // The date comes from the header line alone. The file's time helps to pair
                     // the halves but is not stored as the date of results left without a start.
                     EXPECT_EQ(run.date.isValid(), run.has_header);
                 }
             }
         }
     }},

    {"AFileOfTwoEncodingsIsLeftOutWhole",
     [](const QTemporaryDir& dir) {
         const QString file = fixturePath(crafted(QStringLiteral("mixed/ABC00.CSV")));
         const QString db = dir.filePath(QStringLiteral("a.sqlite"));
         const ToolResult r = import(db, {file});
         EXPECT_EQ(r.code, 3);
         // The whole error output is compared, not a part of it: the file gets one message, and no
         // line of it is reported separately.
         EXPECT_EQ(r.err, file + QStringLiteral(": файлът е записан отчасти в UTF-8 (ред 7), "
                                                "отчасти в друго кодиране (ред 1) и не се внася; "
                                                "внесете оригиналния файл от машината или го "
                                                "запишете отново целия в UTF-8 или в "
                                                "Windows-1251, пропуснат\n"));
         // A file refused whole counts neither as read nor as skipped lines, so all five totals
         // stay at zero.
         EXPECT_EQ(importTotals(r.out), (QList<int>{0, 0, 0, 0, 0}));
         EXPECT_TRUE(archiveRuns(db).isEmpty());
     }},

    {"TheExportRunsNoFormulaAndShowsNoHiddenCharacter",
     [](const QTemporaryDir& dir) {
         // The file's own name turns the text around it.
         const QString file = dir.filePath(QStringLiteral("ABC\u202e00.CSV"));
         ASSERT_TRUE(QFile::copy(fixturePath(crafted(QStringLiteral("export/ABC00.CSV"))), file));
         const QString db = dir.filePath(QStringLiteral("a.sqlite"));
         const ToolResult r = import(db, {file});
         EXPECT_EQ(r.code, 0) << r.err.toStdString();
         // The direction mark in the file's name is printed as "?", so the message still shows
         // that something stands there without letting it turn the text.
         EXPECT_TRUE(r.out.contains(dir.filePath(QStringLiteral("ABC?00.CSV: 5 нови работи"))))
             << r.out.toStdString();
         const QString csv = dir.filePath(QStringLiteral("runs.csv"));
         ASSERT_EQ(runTool({QStringLiteral("export"), QStringLiteral("--db"), db,
                            QStringLiteral("--csv"), csv})
                       .code,
                   0);
         const QString table = QString::fromUtf8(readFile(csv));
         // Spreadsheets take a cell beginning with =, + or - as a formula; the apostrophe in front
         // keeps it as text. The blanks before the sign, plain, no-break (U+00A0) and ideographic
         // (U+3000), must not hide it from the export. In the last two cells the control or
         // direction character is gone and the visible text stays.
         for (const QString& cell : {QStringLiteral(",' =1+1,"), QStringLiteral(",'\u00a0+2,"),
                                     QStringLiteral(",'\u3000-3,"), QStringLiteral(",Ана  [31m,"),
                                     QStringLiteral(", анА,")}) {
             EXPECT_TRUE(table.contains(cell)) << cell.toStdString() << "\n" << table.toStdString();
         }
         // The bell, the escape that starts a terminal sequence and the right-to-left override,
         // looked for in the table and in all the tool printed. A failure names the character by
         // its number, so the log stays readable.
         for (const QChar hidden : {QChar(0x07), QChar(0x1b), QChar(0x202e)}) {
             EXPECT_FALSE(table.contains(hidden)) << int(hidden.unicode());
             EXPECT_FALSE(r.out.contains(hidden) || r.err.contains(hidden));
         }
     }},

    {"PlotsOfTwoTestsNeverTakeEachOthersNames",
     [](const QTemporaryDir& dir) {
         const QString real = fixturePath(crafted(QStringLiteral("ohra/pc01")));
         const QString spoof = fixturePath(crafted(QStringLiteral("ohra/pc02")));
         QStringList names[2];
         // The folders are imported in both orders, since a name given to whichever test came
         // first would differ between the two.
         for (int i = 0; i < 2; ++i) {
             const QString db = dir.filePath(QStringLiteral("a%1.sqlite").arg(i));
             for (const QString& folder :
                  i == 0 ? QStringList{real, spoof} : QStringList{spoof, real}) {
                 ASSERT_EQ(import(db, {folder}).code, 0);
             }
             const QString out = dir.filePath(QStringLiteral("r%1").arg(i));
             // The returned page is not needed here; the call is made for the plots written next
             // to it.
             reportPage(db, out);
             // Sorted by name, so the two lists can be compared directly.
             names[i] = QDir(out).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
             const QByteArray plot = readFile(out + QStringLiteral("/IN_OHRA-scores.svg"));
             // In either order the plain name must hold the plot of the test really called
             // IN_OHRA, which the plot's own title tells.
             EXPECT_TRUE(plot.contains("тест IN_OHRA</title>")) << plot.left(400).toStdString();
         }
         EXPECT_EQ(names[0], names[1]);
         // Equal lists alone would also pass if plots were overwritten alike in both orders; then
         // there would be fewer than six.
         EXPECT_EQ(names[0].size(), 6);
     }},

    {"ACopyWithAnotherWeightIsNamed",
     [](const QTemporaryDir& dir) {
         const QString db = dir.filePath(QStringLiteral("a.sqlite"));
         ASSERT_EQ(import(db, {fixturePath(crafted(QStringLiteral("weight/pc01")))}).code, 0);
         const QString copy = fixturePath(crafted(QStringLiteral("weight/copy/ABC00.CSV")));
         const ToolResult r = import(db, {copy});
         // The note goes to standard error, yet the code is 0, because nothing was left out.
         EXPECT_EQ(r.code, 0);
         EXPECT_TRUE(r.err.contains(copy + QStringLiteral(", ред 1: работата на Ана Петрова от "
                                                          "10.03.2026 09:05:12 е вече в архива "
                                                          "с други тежести (въпрос 2: 2 вместо "
                                                          "1); внася се като отделен опит")))
             << r.err.toStdString();
         // The weights are part of what tells runs apart: with 2 in place of 1 for question 2 the
         // copy is a new run, neither known nor a completion.
         EXPECT_EQ(importTotals(r.out), (QList<int>{1, 1, 0, 0, 0}));
         EXPECT_EQ(archiveRuns(db).size(), 2);
     }},

    {"AClassTypedWithLatinLettersIsTheSameClass",
     [](const QTemporaryDir& dir) {
         const QString db = dir.filePath(QStringLiteral("a.sqlite"));
         // The Latin B and the Cyrillic В look the same on the page but are different characters;
         // compared as they stand, the five runs would fall into classes of two and three.
         const ToolResult r = import(db, {fixturePath(crafted(QStringLiteral("latin_class")))});
         EXPECT_EQ(r.code, 0);
         EXPECT_TRUE(r.err.contains(
             QStringLiteral("Бележка: клас 10В на тест ABC е написан по 2 начина, „10B“ (2 "
                            "работи, с латински букви) и „10В“ (3 работи): работите му се вземат "
                            "за един клас, „10В“")))
             << r.err.toStdString();
         // The choice goes through the same folding as the stored classes: the Latin spelling, a
         // leading blank and the small letter each find all five runs.
         for (const QString& written :
              {QStringLiteral("10B"), QStringLiteral(" 10В"), QStringLiteral("10в")}) {
             EXPECT_EQ(archiveRuns(db, choice(QString(), written)).size(), 5)
                 << written.toStdString();
         }
         const QString page = reportPage(db, dir.filePath(QStringLiteral("report")));
         // One column for all runs and one for the class; a class split by its spelling would give
         // a third.
         EXPECT_EQ(tableHeads(page, QStringLiteral("figures")),
                   (QStringList{QString(), QStringLiteral("Всички"), QStringLiteral("10В")}));
         // Ана's second run, typed "10B" on the other machine, is her retake.
         const QList<QStringList> students = tableRows(page, QStringLiteral("students"));
         ASSERT_EQ(students.size(), 5);
         int repeated = 0;
         for (const QStringList& row : students) {
             // The mark is looked for at the end of the row's last cell. Exactly one row may have
             // it: were the two spellings two classes, Ана's second run would pass for another
             // student's first.
             repeated += row.last().endsWith(QStringLiteral("(повторен)")) ? 1 : 0;
         }
         EXPECT_EQ(repeated, 1);
         // Each run keeps the class as its file holds it.
         EXPECT_EQ(runsOf(archiveRuns(db), QStringLiteral("Вера Димова"))[0]->class_name,
                   QStringLiteral("10B"));
     }},
};

// gtest finds this by the type's namespace, so it must stay next to CraftedLab. Without it a
// failed test would print the parameter as raw bytes.
void PrintTo(const CraftedLab& lab, std::ostream* out) {
    *out << lab.name;
}

// Holds no state; it only passes the row to the test.
class CraftedLabs : public ::testing::TestWithParam<CraftedLab> {};

// The temporary folder lives as long as the test and is deleted with everything the row made in
// it. A fatal failure inside a check ends that check only, so nothing that relies on its success
// may follow the call.
TEST_P(CraftedLabs, Import) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GetParam().check(dir);
}

// Without the name function gtest would number the rows, and adding one in the middle would rename
// those after it.
INSTANTIATE_TEST_SUITE_P(Archive, CraftedLabs, ::testing::ValuesIn(labs),
                         [](const ::testing::TestParamInfo<CraftedLab>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// An archive of an earlier version may hold a run longer than its test:
// the report leaves its questions beyond the test's length out of the
// figures, and says so.
TEST(Report, ARunLongerThanItsTestIsLeftOutOfTheFigures) {
    const QString clean = fixturePath(crafted(QStringLiteral("planted/clean/PHY00.CSV")));
    // The file is read directly, not through an import, which would drop a question 13 before the
    // report could see it.
    QList<ResultRun> runs = readResultFile(readFile(clean), u',', clean).runs;
    // Copied before the change below, so it keeps the three runs as the file has them.
    const QList<ResultRun> expected = runs;
    ASSERT_EQ(runs.size(), 3);
    // A valid record with only its number changed, so its place beyond the test's end is the one
    // thing the report can object to.
    QuestionRecord planted = runs[2].answers.last();
    planted.question = 13;
    runs[2].answers << planted;
    QTemporaryDir dir;
    // Calls the report in this process, on runs that need no archive. The page is the first file
    // it lists; if it lists none, an empty path is read and the checks on the text fail.
    const auto page = [&dir](const QList<ResultRun>& these, const QString& name) {
        QStringList files;
        QString error;
        EXPECT_TRUE(writeReport(these, {}, dir.filePath(name), &files, &error))
            << error.toStdString();
        return QString::fromUtf8(readFile(files.value(0)));
    };
    const QString longer = page(runs, QStringLiteral("longer"));
    // Two of the three finished runs end at 12, so 12 is the test's length; the note counts the
    // one run beyond it and names its last question, 13.
    EXPECT_TRUE(longer.contains(QStringLiteral(
        "<b>Работите на теста не са съгласни за броя на въпросите:</b> повечето завършени имат "
        "12, а 1 имат и въпроси след 12-ия (до 13).")))
        << longer.toStdString();
    const QString same = page(expected, QStringLiteral("expected"));
    // The note must appear only when the runs disagree.
    EXPECT_FALSE(same.contains(QStringLiteral("не са съгласни")));
    EXPECT_EQ(tableRows(longer, QStringLiteral("figures")),
              tableRows(same, QStringLiteral("figures")));
    EXPECT_EQ(tableRows(longer, QStringLiteral("items")), tableRows(same, QStringLiteral("items")));
}

// Which header line alone results without one complete: the student's
// latest start before they were written, if it has no results of its own
// and began that day; the first results written take it.
TEST(Archive, HalvesPairByTheLatestStartOfTheDay) {
    const QDate day(2026, 3, 12);
    // The days are counted from the 12th, so -1 is the 11th.
    const auto at = [&day](int hour, int minute, int days = 0) {
        return QDateTime(day.addDays(days), QTime(hour, minute));
    };
    // A half with a header line knows its start but not when results were written. With results
    // set to true it stands for a whole run, which can take no others.
    const auto header = [](const char* key, const QDateTime& start, bool results = false) {
        return RunHalf{QString::fromLatin1(key), true, results, start, {}};
    };
    // Results alone: the time they were written is known, the start is not.
    const auto results = [](const char* key, const QDateTime& written) {
        return RunHalf{QString::fromLatin1(key), false, true, {}, written};
    };
    struct Case {
        const char* what;
        QList<RunHalf> halves;
        // From the key of the results to the key of the header line they complete; results that
        // find none do not appear.
        QHash<QString, QString> pairs;
    };
    // For results written at 09:40 the latest start is 09:00, for 08:40 it is 08:00. When the
    // 09:00 run already has results, those of 09:40 do not fall back to 08:00 but stay alone.
    // Results without a time pair with nothing, and of two for one start those of 08:30 take it
    // before those of 09:30.
    const std::vector<Case> cases{
        {"the latest start",
         {header("h8", at(8, 0)), header("h9", at(9, 0)), results("r", at(9, 40))},
         {{QStringLiteral("r"), QStringLiteral("h9")}}},
        {"written before the later start",
         {header("h8", at(8, 0)), header("h9", at(9, 0)), results("r", at(8, 40))},
         {{QStringLiteral("r"), QStringLiteral("h8")}}},
        {"a whole run began in between",
         {header("h8", at(8, 0)), header("h9", at(9, 0), true), results("r", at(9, 40))},
         {}},
        {"the start of another day", {header("h", at(10, 0, -1)), results("r", at(9, 0))}, {}},
        {"no time at all", {header("h", at(8, 0)), results("r", QDateTime())}, {}},
        {"two results, one start: the first written",
         {header("h", at(8, 0)), results("later", at(9, 30)), results("first", at(8, 30))},
         {{QStringLiteral("first"), QStringLiteral("h")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pairHalves(c.halves), c.pairs);
        // The halves come in whatever order the files are read, so the same pairs must result from
        // the reversed list.
        QList<RunHalf> reversed(c.halves.crbegin(), c.halves.crend());
        EXPECT_EQ(pairHalves(reversed), c.pairs);
    }
}

// The keys of runs stored by earlier versions of the tool stay theirs: an
// archive recognises the runs it holds when their files come again.
TEST(Archive, RunKeysAreThoseOfEarlierVersions) {
    const QString lab = fixturePath(QStringLiteral("lab"));
    // A run of the lab fixture and the two keys it must always give.
    struct Expected {
        const char* file;
        const char* name;
        const char* key;
        const char* who;
    };
    // One run with a header line and one without, so the keys of both kinds are held fixed.
    for (const Expected& e :
         {Expected{"pc01/TEST/ABC00.CSV", "Ана Петрова", "38c57d3a0574241076704098e0bab217e67c5b88",
                   "e93b1bc7970b3608da16c1421ac3b183fb08506e"},
          Expected{"pc04/TEST/ABC00.CSV", "Здравко Тодоров",
                   "a6afb0096197db02eb9219c9f00aa059aa11fa18",
                   "1f74122d4fa5f70756e6f7443b0dda8406c56ac6"}}) {
        const QString path = lab + u'/' + QString::fromLatin1(e.file);
        const QList<ResultRun> runs = readResultFile(readFile(path), u',', path).runs;
        const ResultRun* run = findRun(runs, QString::fromUtf8(e.name));
        ASSERT_TRUE(run) << e.name;
        // The values are written out, not computed, so any change to how a key is made fails here.
        // In use, such a change would make the runs of an existing archive look new and store them
        // a second time.
        EXPECT_EQ(run->key, QString::fromLatin1(e.key));
        EXPECT_EQ(whoKey(*run), QString::fromLatin1(e.who));
    }
}
