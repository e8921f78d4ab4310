// A school year of result lines: 100,000 (50 machines, 100 runs each, 18
// questions a run: a header, a summary and 18 question lines). Import into a
// fresh SQLite archive, goal 2 s; the report over all of it, goal 1 s.

#include "archive.h"
#include "importer.h"
#include "report.h"
#include "run_once.h"
#include "synthetic_results.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using vedalin::Archive;

vedalin::testing::SyntheticLab schoolYear() {
    vedalin::testing::SyntheticLab lab;
    lab.machines = 50;
    lab.runs_per_machine = 100;
    lab.questions = 18;
    return lab;
}

int schoolYearLines() {
    const auto lab = schoolYear();
    return lab.machines * lab.runs_per_machine * lab.linesPerRun();
}

// The year's files, written once.
const QString& yearFolder() {
    static const struct Year {
        QTemporaryDir dir;
        QString path;
        Year() : path(dir.path()) {
            if (!schoolYear().write(path)) {
                qFatal("cannot write the result files");
            }
        }
    } year;
    return year.path;
}

bool importYear(const QString& db) {
    QString error;
    std::unique_ptr<Archive> archive = Archive::open(db, &error);
    if (!archive) {
        return false;
    }
    vedalin::Importer importer(
        *archive, [](const QString&) {}, [](const QString&) {});
    importer.importPath(yearFolder());
    return importer.finish() &&
           importer.totals().added == schoolYear().machines * schoolYear().runs_per_machine &&
           importer.totals().skipped_lines == 0;
}

void BM_ImportSchoolYear(benchmark::State& state) {
    QTemporaryDir dir;
    const QString folder = yearFolder();
    for (auto _ : state) {
        state.PauseTiming();
        const QString db = dir.filePath(QStringLiteral("archive.sqlite"));
        QFile::remove(db);
        state.ResumeTiming();
        if (!importYear(db)) {
            state.SkipWithError("the import did not store every run");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * schoolYearLines());
    state.counters["lines"] = schoolYearLines();
}

void BM_ReportSchoolYear(benchmark::State& state) {
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("archive.sqlite"));
    if (!importYear(db)) {
        state.SkipWithError("the import did not store every run");
        return;
    }
    QString error;
    std::unique_ptr<Archive> archive = Archive::open(db, &error);
    for (auto _ : state) {
        QList<vedalin::ResultRun> runs;
        QStringList files;
        if (!archive->runs({}, &runs, &error) ||
            !vedalin::writeReport(runs, {}, dir.filePath(QStringLiteral("report")), &files,
                                  &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(files);
    }
    state.counters["lines"] = schoolYearLines();
}

} // namespace

BENCHMARK(BM_ImportSchoolYear)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(vedalin::bench::minTime<3>);
BENCHMARK(BM_ReportSchoolYear)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(vedalin::bench::minTime<3>);
