// The archive as a window calls it: the lines it gives are the lines the
// command prints, a stopped import leaves the file it was reading out of the
// archive whole, its progress counts up to the end, and the calls run on
// threads of their own at once.
#include "lab_file.h"
#include "printed_outcome.h"
#include "results_archive.h"
#include "tool.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

ArchivePlace placeIn(const QTemporaryDir& dir, const QString& name,
                     Archive::Opening opening = Archive::Opening::CreateIfMissing) {
    return {dir.filePath(name), QString(), opening};
}

// A line of a file past the runs the import hands to the archive at a time,
// so that a stop there comes after some of the file's runs are stored.
constexpr int stopAtLine = 6000;

// Two machines' files of made-up runs (8,800 lines each), each large enough
// to be read in many pieces.
QString twoMachines(const QTemporaryDir& dir) {
    SyntheticLab lab;
    lab.machines = 2;
    lab.runs_per_machine = 400;
    const QString folder = dir.filePath(QStringLiteral("lab"));
    EXPECT_TRUE(lab.write(folder));
    return folder;
}

} // namespace

// Whatever the library says, the command says on the same stream, line for
// line, and ends with its status; the figures are the library's own.
TEST(ResultsLibrary, TheCommandPrintsWhatTheLibrarySays) {
    QTemporaryDir dir;
    const QString lab = fixturePath(QStringLiteral("lab"));
    const QString by_tool = dir.filePath(QStringLiteral("tool.sqlite"));
    const ImportedResults imported =
        importResults({placeIn(dir, QStringLiteral("library.sqlite")), {lab}});
    const ToolResult tool_import =
        runTool({QStringLiteral("import"), QStringLiteral("--db"), by_tool, lab});
    EXPECT_EQ(int(imported.status), tool_import.code);
    EXPECT_EQ(imported.status, tool::Status::DoneWithWarnings);
    EXPECT_EQ(printed(imported, true), tool_import.out);
    EXPECT_EQ(printed(imported, false), tool_import.err);
    EXPECT_EQ(imported.totals.added, 9);
    EXPECT_EQ(imported.totals.skipped_lines, 2);
    EXPECT_EQ(describeRuns(archiveRuns(dir.filePath(QStringLiteral("library.sqlite")))),
              describeRuns(archiveRuns(by_tool)));

    const ArchivePlace existing{by_tool, QString(), Archive::Opening::ExistingOnly};
    const QString csv = dir.filePath(QStringLiteral("library.csv"));
    const QString tool_csv = dir.filePath(QStringLiteral("tool.csv"));
    const ExportedRuns exported = exportResults({existing, choice({}, QStringLiteral("10А")), csv});
    const ToolResult tool_export = runTool(
        {QStringLiteral("export"), QStringLiteral("--db"), by_tool, QStringLiteral("--class"),
         QStringLiteral("10А"), QStringLiteral("--csv"), tool_csv});
    EXPECT_EQ(exported.runs, 5);
    EXPECT_EQ(printed(exported, true), QString(tool_export.out).replace(tool_csv, csv));
    EXPECT_EQ(readFile(csv), readFile(tool_csv));

    // A choice of nothing: the same lines, and the command's own status.
    const ExportedRuns none = exportResults({existing, choice(QStringLiteral("XYZ"), {}), csv});
    const ToolResult tool_none = runTool({QStringLiteral("export"), QStringLiteral("--db"), by_tool,
                                          QStringLiteral("--test"), QStringLiteral("XYZ"),
                                          QStringLiteral("--csv"), tool_csv});
    EXPECT_TRUE(none.nothing_chosen);
    EXPECT_EQ(tool_none.code, 4);
    EXPECT_EQ(printed(none, false), tool_none.err);

    RunFilter ivan;
    ivan.student_name = QStringLiteral("иван николов");
    const RemovedRuns listed = removeResults({existing, ivan, {}, false});
    const ToolResult tool_listed =
        runTool({QStringLiteral("remove"), QStringLiteral("--db"), by_tool,
                 QStringLiteral("--name"), QStringLiteral("иван николов")});
    EXPECT_EQ(listed.status, tool::Status::Done);
    ASSERT_EQ(listed.chosen.size(), 1);
    EXPECT_EQ(printed(listed, true), tool_listed.out);
    EXPECT_EQ(listed.removed, 0);
    EXPECT_EQ(archiveRuns(by_tool).size(), 9);
}

// Only the runs of the keys given go, and they stay gone after the same
// files are imported again.
TEST(ResultsLibrary, RemovingByKeysTakesThoseRunsForGood) {
    QTemporaryDir dir;
    const ArchivePlace place = placeIn(dir, QStringLiteral("a.sqlite"));
    const QString lab = fixturePath(QStringLiteral("lab"));
    ASSERT_NE(importResults({place, {lab}}).status, tool::Status::Failed);
    const ChosenRuns class_a = chooseRuns(place, choice({}, QStringLiteral("10а")));
    ASSERT_EQ(class_a.runs.size(), 5);
    const QStringList two{class_a.runs[0].key, class_a.runs[3].key};
    // A key outside the selection is not taken.
    const ChosenRuns class_b = chooseRuns(place, choice({}, QStringLiteral("10б")));
    ASSERT_FALSE(class_b.runs.isEmpty());
    const RemovedRuns removed = removeResults(
        {place, choice({}, QStringLiteral("10а")), two + QStringList{class_b.runs[0].key}, true});
    EXPECT_EQ(removed.status, tool::Status::Done);
    EXPECT_EQ(removed.removed, 2);
    ASSERT_EQ(removed.chosen.size(), 2);
    EXPECT_EQ(removed.messages.value(1).text, describeRun(removed.chosen[0]));

    ASSERT_NE(importResults({place, {lab}}).status, tool::Status::Failed);
    QStringList left;
    for (const ResultRun& run : chooseRuns(place, {}).runs) {
        left << run.key;
    }
    EXPECT_EQ(left.size(), 7);
    EXPECT_FALSE(left.contains(two[0]));
    EXPECT_FALSE(left.contains(two[1]));
    EXPECT_TRUE(left.contains(class_b.runs[0].key));
    // Nothing chosen and no keys: everything would go, so nothing does.
    EXPECT_EQ(removeResults({place, {}, {}, true}).status, tool::Status::WrongUse);
}

// A stop in a file's first or second reading leaves that file out whole;
// the files before it are in, and said so; the progress names each file
// and never runs backwards.
TEST(ResultsLibrary, AStoppedImportLeavesTheFileItWasReadingOut) {
    QTemporaryDir dir;
    const QString lab = twoMachines(dir);
    const QString whole = dir.filePath(QStringLiteral("whole.sqlite"));
    ASSERT_EQ(importResults({{whole, {}, Archive::Opening::CreateIfMissing}, {lab}}).status,
              tool::Status::Done);
    const QList<ResultRun> all = archiveRuns(whole);
    ASSERT_EQ(all.size(), 800);

    const struct {
        const char* when;
        int file;
        bool second_reading;
        int runs_left;
    } stops[] = {
        {"in the first file's first reading", 1, false, 0},
        {"in the first file's second reading", 1, true, 0},
        {"in the second file's second reading", 2, true, 400},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.when);
        QTemporaryDir here;
        const ArchivePlace place = placeIn(here, QStringLiteral("a.sqlite"));
        // An archive with a run in it already, which stays as it was.
        const QString one = writeFileIn(here, QStringLiteral("one/ABC00.CSV"),
                                        readFile(fixturePath(QStringLiteral("one_run/ABC00.CSV"))));
        ASSERT_EQ(importResults({place, {one}}).status, tool::Status::Done);
        const QStringList before = describeRuns(archiveRuns(place.location));

        QList<ImportProgress> seen;
        const ImportProgressFn progress = [&](const ImportProgress& p) {
            seen << p;
            return !(p.file_number == stop.file && p.storing == stop.second_reading &&
                     p.lines > stopAtLine);
        };
        const ImportedResults stopped = importResults({place, {lab}}, progress);
        EXPECT_EQ(stopped.status, tool::Status::Failed);
        EXPECT_TRUE(stopped.totals.stopped);
        EXPECT_EQ(stopped.totals.added, stop.runs_left);
        QStringList expected = before;
        for (const ResultRun& run : all) {
            if (run.source.contains(QStringLiteral("/pc01/")) && stop.runs_left > 0) {
                expected << describeRuns({run});
            }
        }
        expected.sort();
        const QList<ResultRun> after = archiveRuns(place.location);
        ASSERT_EQ(after.size(), 1 + stop.runs_left);
        EXPECT_EQ(describeRuns(after).join(u'\n').toStdString(),
                  expected.join(u'\n').toStdString());
        const QString cut = shownPath(lab + (stop.file == 1 ? QStringLiteral("/pc01/ABC00.CSV")
                                                            : QStringLiteral("/pc02/ABC00.CSV")));
        EXPECT_TRUE(
            printed(stopped, false)
                .contains(cut + QStringLiteral(": не е внесен в архива: внасянето е спряно\n")))
            << printed(stopped, false).toStdString();
        EXPECT_FALSE(printed(stopped, false).contains(QStringLiteral("ред ")));

        ASSERT_FALSE(seen.isEmpty());
        for (qsizetype i = 1; i < seen.size(); ++i) {
            EXPECT_GE(seen[i].done, seen[i - 1].done);
            EXPECT_GE(seen[i].file_number, seen[i - 1].file_number);
        }
        EXPECT_EQ(seen.first().files, 2);
        EXPECT_EQ(seen.last().file, cut);
        EXPECT_LE(seen.last().done, seen.last().total);
    }
}

// Imports and choices on threads of their own, each with its connection,
// at the same time as the thread that started them reads the archive.
TEST(ResultsLibrary, CallsRunOnThreadsOfTheirOwnAtOnce) {
    QTemporaryDir dir;
    const QString lab = twoMachines(dir);
    const ArchivePlace place = placeIn(dir, QStringLiteral("a.sqlite"));
    ASSERT_EQ(importResults({place, {fixturePath(QStringLiteral("one_run"))}}).status,
              tool::Status::Done);
    std::atomic<int> imported_runs{-1};
    std::atomic<bool> lines_went_to_the_thread{true};
    QThread* importing = QThread::create([&] {
        const Qt::HANDLE self = QThread::currentThreadId();
        const ImportedResults r = importResults({place, {lab}}, [&](const ImportProgress&) {
            lines_went_to_the_thread =
                lines_went_to_the_thread && QThread::currentThreadId() == self;
            return true;
        });
        imported_runs = r.totals.added;
    });
    std::atomic<int> chosen_elsewhere{-1};
    QThread* choosing =
        QThread::create([&] { chosen_elsewhere = int(chooseRuns(place, {}).runs.size()); });
    importing->start();
    choosing->start();
    int read_here = 0;
    while (!importing->isFinished()) {
        const ChosenRuns chosen = chooseRuns(place, {});
        EXPECT_EQ(chosen.status, tool::Status::Done);
        read_here = std::max(read_here, int(chosen.runs.size()));
        QThread::msleep(5);
    }
    ASSERT_TRUE(importing->wait(resultsToolMsecs));
    ASSERT_TRUE(choosing->wait(resultsToolMsecs));
    delete importing;
    delete choosing;
    EXPECT_EQ(imported_runs, 800);
    EXPECT_TRUE(lines_went_to_the_thread);
    EXPECT_GE(chosen_elsewhere, 1);
    EXPECT_GE(read_here, 1);
    EXPECT_EQ(chooseRuns(place, {}).runs.size(), 801);
}
