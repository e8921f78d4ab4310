// An answer click's journal line, on the click's path: one write(2) while the
// background thread syncs the file once a second. Goals: 20 µs per append;
// no click waits for the disk longer than 1 ms. The journal lies in the
// current folder (the build folder: a disk, as the program's test folder is,
// not a RAM disk).
//
// BM_JournalAnswer appends as fast as it can, which fills the page cache far
// faster than any class does and so measures the mean. BM_JournalClicks
// appends a thousand clicks a second, still far faster than a hand, for the
// slowest single append while the syncs run.

#include "results/answer_journal.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void appendClicks(benchmark::State& state, std::chrono::microseconds pause) {
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("journal-bench-XXXXXX")));
    vedalin::AnswerJournal journal(dir.filePath(QStringLiteral("ABC.0AJ")));
    QString error;
    if (!journal.open(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::vector<double> took;
    took.reserve(1 << 23);
    int click = 0;
    for (auto _ : state) {
        const auto from = Clock::now();
        journal.answer(1 + click % 70, 1 + click % 3, 1 + click % 3, 1 + click % 255);
        const std::chrono::duration<double> spent = Clock::now() - from;
        state.SetIterationTime(spent.count());
        took.push_back(spent.count() * 1e6);
        ++click;
        if (pause.count() > 0) {
            std::this_thread::sleep_for(pause);
        }
    }
    std::sort(took.begin(), took.end());
    state.counters["slowest_us"] = took.back();
    state.counters["p999_us"] = took[size_t(double(took.size() - 1) * 0.999)];
    state.counters["over_1ms"] =
        double(took.end() - std::upper_bound(took.begin(), took.end(), 1000.0));
    state.counters["syncs"] = journal.syncCount();
    if (journal.takeFirstFailure() != 0) {
        state.SkipWithError("a write failed");
    }
}

void BM_JournalAnswer(benchmark::State& state) {
    appendClicks(state, {});
}

void BM_JournalClicks(benchmark::State& state) {
    appendClicks(state, std::chrono::microseconds(1000));
}

} // namespace

BENCHMARK(BM_JournalAnswer)->Unit(benchmark::kMicrosecond)->UseManualTime()->MinTime(3);
BENCHMARK(BM_JournalClicks)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(10000);
