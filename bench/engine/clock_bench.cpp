// The clock's tick, Timer1_Timer, in the engine with the time label and the
// time bar on and a limit of a minute a question. Goal: under 50 µs.
//
// By the argument, the label shows
//   0  the elapsed seconds over the limit (" t: 12/60 s "),
//   1  the seconds left (" T: 48 s "), with its border and its own size,
//   2  as 0, with every tick in a penalty hold (the hold's text written, the
//      time bar set back); the hold's first tick, which also draws the
//      places of its 30 000 points, is bench_window's BM_FlashHold.
// The student moves on every 50 seconds, before the bar runs out (outside
// the time measured); a run at its last question, or 1500 seconds into its
// hold, is followed by a fresh one.

#include "presentation/controls.h"
#include "run_setup.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using namespace vedalin;
using vedalin::testing::TestRun;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

enum class TickKind { Elapsed, CountDown, InHold };

constexpr int secondsPerQuestion = 50;
// The hold comes at every fifth question; at this pace the one at the fifth
// lasts 2000 seconds.
constexpr int holdPosition = 5;
constexpr int slowPace = 400;
constexpr int secondsInHold = 1500;

QMap<Setting, int> clockSettings(TickKind kind) {
    QMap<Setting, int> settings{{Setting::TimeLabel, 1},
                                {Setting::TimeBar, 1},
                                {Setting::MinutesPerQuestion, 1},
                                {Setting::CountDown, kind == TickKind::CountDown ? 1 : 0}};
    if (kind == TickKind::InHold) {
        settings.insert(Setting::PenaltyHold, 1);
        settings.insert(Setting::PaceSeconds, slowPace);
    }
    return settings;
}

// A run started, at its first question, or in a hold at the fifth.
std::unique_ptr<TestRun> startedRun(TickKind kind) {
    auto run = std::make_unique<TestRun>(clockSettings(kind));
    run->start();
    if (kind == TickKind::InHold) {
        for (int p = 1; p < holdPosition; ++p) {
            run->answer(1);
            run->forward();
        }
        // The hold's first second, with its flash.
        run->tick();
    }
    return run;
}

void BM_Tick(benchmark::State& state) {
    const auto kind = TickKind(state.range(0));
    auto run = startedRun(kind);
    Seconds slowest{};
    int on_question = 0;
    for (auto _ : state) {
        if (kind == TickKind::InHold && on_question == secondsInHold) {
            on_question = 0;
            run = startedRun(kind);
        } else if (kind != TickKind::InHold && on_question == secondsPerQuestion) {
            on_question = 0;
            if (run->position() == run->state().question_count) {
                run = startedRun(kind);
            } else {
                run->answer(1);
                run->forward();
            }
        }
        Test_Nach& engine = run->window();
        const Clock::time_point begin = Clock::now();
        engine.Timer1_Timer();
        const Seconds took = Clock::now() - begin;
        state.SetIterationTime(took.count());
        slowest = std::max(slowest, took);
        ++on_question;
    }
    // What the tick is for: the label written, the bar moved (or, in a hold,
    // set back and the hold's text shown).
    const ScreenModel& screen = run->screen();
    const bool in_hold = screen.Text_Dru[NoticeBox].visible;
    if (run->window().ended() || screen.Label1[TimeDisplay].text.trimmed().isEmpty() ||
        !screen.Shape_Lenta[TimeLeftShape].visible || in_hold != (kind == TickKind::InHold)) {
        state.SkipWithError("the tick did not show the time");
    }
    state.counters["slowest_us"] = slowest.count() * 1e6;
}
BENCHMARK(BM_Tick)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
