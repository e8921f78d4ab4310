// One layout pass (Form_Resize) and the repaint after it, into the window
// filling a screen of 1920 x 1080. Goal: the pass, the window's render() of
// it and the paint together under 5 ms.
//
// The pass runs when the window is first shown maximised, before the test
// starts: the window shows the instructions and the title picture, which the
// pass loads again for the viewer's new size. Each iteration resizes the
// window from a smaller size back to the full one; only the way back is
// timed.

#include "base/version.h"
#include "run_setup.h"
#include "scripted_host.h"
#include "shown_window.h"
#include "time_series.h"
#include "widgets/twips.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vedalin;
using namespace vedalin::bench;

// The size the window leaves between the timed passes.
constexpr QSize smallerWindow(1600, 900);

ConfigSource builtInConfig() {
    ConfigSource config;
    config.test_code = QStringLiteral("IN_OHRA");
    config.version = programVersion;
    return config;
}

// The engine's pass alone, headless: the client area of the full window and
// of the smaller one in turn, both timed.
void BM_FormResize_Engine(benchmark::State& state) {
    vedalin::testing::TestRun run(
        vedalin::testing::RunSetup().test(benchContent()).configuredBy(builtInConfig()));
    Test_Nach& engine = run.load();
    // Twips at 96 dots per inch: 15 a pixel. The client area is a little
    // smaller than the window, which does not matter to the pass.
    constexpr float twipsPerPixel = 15;
    const QSizeF sizes[] = {QSizeF(benchScreen) * twipsPerPixel,
                            QSizeF(smallerWindow) * twipsPerPixel};
    int turn = 0;
    for (auto _ : state) {
        const QSizeF size = sizes[turn++ % 2];
        engine.Form_Resize(float(size.width()), float(size.height()));
        benchmark::DoNotOptimize(engine.screen().Picture_T.geometry);
    }
    if (engine.state().picture_mode == 0 || engine.screen().Picture_T_content.draws.empty()) {
        state.SkipWithError("the title picture is not shown");
    }
}
BENCHMARK(BM_FormResize_Engine)->Unit(benchmark::kMicrosecond);

// Resizes the window and runs the event loop until the frame after it has
// been painted; the times of the deliveries that did it.
struct Pass {
    Seconds whole{};
    std::vector<Seconds> resizes; // the client area's resize: the pass and render()
    std::vector<Seconds> frames;
    bool done = false;
};

Pass resized(ShownWindow& run, QSize size, PaintCensus* census = nullptr) {
    TimedApplication& app = TimedApplication::instance();
    EventWatch& resizes = app.watch(run.client(), QEvent::Resize);
    EventWatch& frames = app.watch(&run.window(), QEvent::UpdateRequest);
    Pass pass;
    if (census != nullptr) {
        census->resume();
    }
    const Clock::time_point begin = Clock::now();
    run.window().resize(size);
    pass.done = processEventsUntil([&] {
        return !resizes.times.empty() && !frames.times.empty() &&
               frames.last_end > resizes.last_end;
    });
    // A frame that the first one posted belongs to the pass as well.
    processPendingEvents();
    pass.whole = frames.last_end - begin;
    pass.resizes = resizes.times;
    pass.frames = frames.times;
    if (census != nullptr) {
        census->pause();
        census->addFrames(qsizetype(frames.times.size()));
    }
    app.stopWatching();
    return pass;
}

// Whether the picture box stands where the model puts it, at the client
// size the engine was told.
QString layoutProblem(ShownWindow& run) {
    const Test_Nach& engine = run.engine();
    const qt::Twips& twips = run.window().twips();
    const QSize client = run.client()->size();
    if (twips.toPixels(int(engine.state().client_width)) != client.width() ||
        twips.toPixels(int(engine.state().client_height)) != client.height()) {
        return QStringLiteral("the engine was not told the new client size");
    }
    if (run.widget("Picture_T")->geometry() != twips.toPixels(engine.screen().Picture_T.geometry)) {
        return QStringLiteral("the picture box is not where the model puts it");
    }
    return {};
}

void BM_FormResize_Window(benchmark::State& state) {
    vedalin::testing::ScriptedHost host;
    ShownWindow run(host, {});
    if (const QString problem = run.open(); !problem.isEmpty()) {
        state.SkipWithError(problem.toStdString().c_str());
        return;
    }
    // The size the window took filling the screen; from here on the window
    // is sized by the benchmark.
    const QSize full = run.window().size();
    run.window().showNormal();
    processPendingEvents();
    TimeSeries pass_and_render("pass_and_render");
    TimeSeries frame("frame");
    long long frames = 0;
    long long passes = 0;
    PaintCensus census("BM_FormResize_Window");
    for (auto _ : state) {
        if (!resized(run, smallerWindow).done) {
            state.SkipWithError("the smaller window was not painted");
            break;
        }
        const Pass pass = resized(run, full, &census);
        if (!pass.done) {
            state.SkipWithError("the full window was not painted");
            break;
        }
        state.SetIterationTime(pass.whole.count());
        pass_and_render.add(pass.resizes);
        frame.add(pass.frames);
        frames += qsizetype(pass.frames.size());
        ++passes;
    }
    if (const QString problem = layoutProblem(run); !problem.isEmpty()) {
        state.SkipWithError(problem.toStdString().c_str());
    }
    pass_and_render.report(state);
    frame.report(state);
    state.counters["frames_per_pass"] = passes > 0 ? double(frames) / double(passes) : 0.0;
    state.counters["client_width"] = run.client()->width();
    state.counters["client_height"] = run.client()->height();
}
BENCHMARK(BM_FormResize_Window)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
