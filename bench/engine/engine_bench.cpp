// The engine's events over a scripted run of the whole test (scripted_run.h):
// the start, help views, hints, answers, "Оцени", steps back and forward, and
// leaving. Each iteration takes a fresh run through the script; loading it
// (Form_Load, writing the configuration) is left out of the time. Goals:
// under 50 µs per event on the mean, leaving with results at most 1.5 ms.

#include "event_times.h"
#include "scripted_run.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using vedalin::bench::EventKind;
using Clock = std::chrono::steady_clock;

void runScript(benchmark::State& state, bool result_file) {
    vedalin::bench::EventTimes times;
    for (auto _ : state) {
        auto run = vedalin::bench::loadedRun(result_file);
        if (run->window().ended()) {
            state.SkipWithError("the program ended while loading");
            break;
        }
        vedalin::bench::Seconds timed{};
        vedalin::bench::playScript(*run, [&](EventKind kind, const std::function<void()>& event) {
            const Clock::time_point begin = Clock::now();
            event();
            const vedalin::bench::Seconds took = Clock::now() - begin;
            times.add(kind, took);
            timed += took;
        });
        state.SetIterationTime(timed.count());
        const QString problem = vedalin::bench::scriptProblem(*run, result_file);
        if (!problem.isEmpty()) {
            state.SkipWithError(problem.toStdString().c_str());
            break;
        }
    }
    times.report(state, 1e6, "us");
}

// Without a result file only the run marker touches the disk: its name is
// flushed with its folder when the test starts; leaving waits for no disk.
void BM_EngineRun(benchmark::State& state) {
    runScript(state, false);
}
BENCHMARK(BM_EngineRun)->UseManualTime()->Unit(benchmark::kMicrosecond);

// With a result file: the start of the test creates it and flushes its first
// line to disk, leaving appends and flushes the run's results.
void BM_EngineRun_ResultFile(benchmark::State& state) {
    runScript(state, true);
}
BENCHMARK(BM_EngineRun_ResultFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
