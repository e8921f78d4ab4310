// bench_desk_results: "Резултати" while a million result lines are imported (50 machines, 910
// runs each, 20 questions a run): a key posted to the name's box every 20 ms
// and how long it waits for the window to take it (goal: none over 50 ms),
// and the time of the import through the desk beside vedalin-results import
// of the same files into a fresh archive (goal: at most 1.05 times), the two
// taking turns over rounds, their medians compared (a machine shared with
// other work varies by a fifth from one import to the next). Once
// (VEDALIN_BENCH_ONCE) over a tenth of the lines.

#include "bench_main.h"
#include "desk_application.h"
#include "desk_context.h"
#include "results_archive.h"
#include "results_section.h"
#include "run_once.h"
#include "synthetic_results.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <deque>

namespace {

using vedalin::ArchivePlace;
using vedalin::desk::DeskContext;
using vedalin::desk::ResultsSection;

constexpr int keyEveryMs = 20;
constexpr int rounds = 5;
constexpr int importMs = 600000;

vedalin::testing::SyntheticLab year() {
    vedalin::testing::SyntheticLab lab;
    lab.machines = 50;
    lab.runs_per_machine = vedalin::bench::runOnce() ? 91 : 910;
    lab.questions = 20;
    return lab;
}

int yearRuns() {
    return year().machines * year().runs_per_machine;
}

const QString& yearFolder() {
    static const struct Year {
        QTemporaryDir dir;
        QString path;
        Year() : path(dir.path()) {
            if (!year().write(path)) {
                qFatal("cannot write the result files");
            }
        }
    } files;
    return files.path;
}

// An empty archive, its tables made, as the teacher's "Нов архив…" makes it.
QString emptyArchive(const QTemporaryDir& dir, const QString& name) {
    const QString db = dir.filePath(name);
    vedalin::tool::Outcome outcome;
    vedalin::openArchive({db, QString(), vedalin::Archive::Opening::CreateIfMissing}, &outcome);
    return db;
}

int runsIn(const QString& db) {
    return int(vedalin::chooseRuns({db, QString(), vedalin::Archive::Opening::ExistingOnly}, {})
                   .runs.size());
}

// Takes the keys posted to it and notes how long each waited.
class KeyWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && !posted.empty()) {
            waits.push_back(clock.nsecsElapsed() - posted.front());
            posted.pop_front();
        }
        return false;
    }
    QElapsedTimer clock;
    std::deque<qint64> posted;
    std::vector<qint64> waits;
};

void BM_DeskImportStaysResponsive(benchmark::State& state) {
    const QString folder = yearFolder();
    std::vector<double> desk_seconds;
    std::vector<double> tool_seconds;
    std::vector<qint64> waits;
    for (auto _ : state) {
        QTemporaryDir dir;
        // The tool's import of the same files, then the desk's.
        const QString by_tool = emptyArchive(dir, QStringLiteral("tool.sqlite"));
        QElapsedTimer tool_clock;
        tool_clock.start();
        QProcess tool;
        tool.start(QStringLiteral(VEDALIN_RESULTS_TOOL),
                   {QStringLiteral("import"), QStringLiteral("--db"), by_tool, folder});
        if (!tool.waitForFinished(importMs) || tool.exitCode() != 0) {
            state.SkipWithError("the tool's import failed");
            return;
        }
        tool_seconds.push_back(tool_clock.nsecsElapsed() / 1e9);

        const QString db = emptyArchive(dir, QStringLiteral("desk.sqlite"));
        QSettings(QStringLiteral("vedalin"), QStringLiteral("vedalin-desk"))
            .setValue(ResultsSection::archiveKey, db);
        DeskContext context(dir.path());
        ResultsSection section(context);
        QWidget* page = section.widget();
        page->resize(1180, 760);
        page->show();
        QLabel* progress = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* archive = nullptr;
        for (QLabel* l : page->findChildren<QLabel*>()) {
            progress = l->accessibleName() == QStringLiteral("Внася се") ? l : progress;
        }
        for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
            name = e->accessibleName() == QStringLiteral("Име") ? e : name;
            archive = e->accessibleName() == QStringLiteral("Архив") ? e : archive;
        }
        // The window waits for its events as a running program does, woken
        // by them (never a loop that would take the processor from the
        // import); a timer wakes it besides.
        QTimer wake;
        wake.start(keyEveryMs);
        // Until the archive is open.
        QElapsedTimer waited;
        waited.start();
        while (archive->text() != db && waited.elapsed() < importMs) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        KeyWatch watch;
        watch.clock.start();
        name->installEventFilter(&watch);
        QTimer keys;
        QObject::connect(&keys, &QTimer::timeout, [&] {
            watch.posted.push_back(watch.clock.nsecsElapsed());
            QCoreApplication::postEvent(
                name, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
        });
        QElapsedTimer desk_clock;
        desk_clock.start();
        section.importPaths({folder});
        keys.start(keyEveryMs);
        while (progress->text() != QStringLiteral("Внасянето завърши.") &&
               desk_clock.elapsed() < importMs) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        desk_seconds.push_back(desk_clock.nsecsElapsed() / 1e9);
        keys.stop();
        name->removeEventFilter(&watch);
        waits.insert(waits.end(), watch.waits.begin(), watch.waits.end());
        if (runsIn(db) != yearRuns() || runsIn(by_tool) != yearRuns()) {
            state.SkipWithError("an import did not store every run");
            return;
        }
    }
    std::sort(waits.begin(), waits.end());
    const auto at = [&waits](double share) {
        return waits.empty()
                   ? 0.0
                   : waits[std::min(waits.size() - 1, size_t(share * waits.size()))] / 1e6;
    };
    state.counters["lines"] = yearRuns() * year().linesPerRun();
    state.counters["keys"] = double(waits.size());
    state.counters["key_wait_median_ms"] = at(0.5);
    state.counters["key_wait_p99_ms"] = at(0.99);
    state.counters["key_wait_max_ms"] = waits.empty() ? 0.0 : waits.back() / 1e6;
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["desk_s"] = median(desk_seconds);
    state.counters["tool_s"] = median(tool_seconds);
    state.counters["desk_over_tool"] = median(desk_seconds) / median(tool_seconds);
}

} // namespace

BENCHMARK(BM_DeskImportStaysResponsive)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Apply(vedalin::bench::iterations<rounds>);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vedalin::desk::prepareDeskApplication(app);
    // The benchmark's own settings, never the teacher's.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    return vedalin::bench::runBenchmarks(argc, argv);
}
