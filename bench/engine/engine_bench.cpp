// The engine's events over a scripted run of the whole test: the start of the
// test, then an answer and a step forward for every question. Each iteration
// takes a fresh run through the script; loading it (Form_Load, writing the
// configuration) is left out of the time. Goal: under 50 µs per event.

#include "scripted_run.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

struct EventTimes {
    Seconds start{};
    Seconds answers{};
    Seconds forwards{};
    Seconds slowest{};

    void add(Seconds& total, Clock::time_point from, Clock::time_point to) {
        const Seconds took = to - from;
        total += took;
        slowest = std::max(slowest, took);
    }
};

void reportEvents(benchmark::State& state, const EventTimes& times) {
    const double runs = double(state.iterations());
    const double us = 1e6;
    const Seconds all = times.start + times.answers + times.forwards;
    state.SetItemsProcessed(state.iterations() * vedalin::bench::eventsPerRun);
    state.counters["us_per_event"] = all.count() * us / (runs * vedalin::bench::eventsPerRun);
    state.counters["start_us"] = times.start.count() * us / runs;
    state.counters["answer_us"] =
        times.answers.count() * us / (runs * vedalin::bench::questionCount);
    state.counters["forward_us"] =
        times.forwards.count() * us / (runs * vedalin::bench::questionCount);
    state.counters["slowest_us"] = times.slowest.count() * us;
}

void runScript(benchmark::State& state, bool result_file) {
    using vedalin::bench::questionCount;
    EventTimes times;
    for (auto _ : state) {
        auto run = vedalin::bench::loadedRun(result_file);
        vedalin::Test_Nach& window = run->window();
        if (window.ended()) {
            state.SkipWithError("the program ended while loading");
            break;
        }
        const Clock::time_point begin = Clock::now();
        window.cmdTest_Click(0);
        Clock::time_point last = Clock::now();
        times.add(times.start, begin, last);
        for (int i = 0; i < questionCount; ++i) {
            window.Otgowor_Click(1 + i % vedalin::bench::optionCount);
            const Clock::time_point answered = Clock::now();
            times.add(times.answers, last, answered);
            window.cmdTest_Click(4);
            last = Clock::now();
            times.add(times.forwards, answered, last);
        }
        state.SetIterationTime(Seconds(last - begin).count());
        const QString problem = vedalin::bench::scriptProblem(*run);
        if (!problem.isEmpty()) {
            state.SkipWithError(problem.toStdString().c_str());
            break;
        }
    }
    reportEvents(state, times);
}

// No result file: no event touches the disk.
void BM_EngineRun(benchmark::State& state) {
    runScript(state, false);
}
BENCHMARK(BM_EngineRun)->UseManualTime()->Unit(benchmark::kMicrosecond);

// With a result file: the start of the test creates it and writes its first
// line, flushed to disk; the other events are the same.
void BM_EngineRun_ResultFile(benchmark::State& state) {
    runScript(state, true);
}
BENCHMARK(BM_EngineRun_ResultFile)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
