// The picture viewer in a shown window at 1920 x 1080.
//
// A whole reveal of an explanation picture, driven by the production host's
// real timers: the 100 waits between its 101 steps add up to 5.2 s. Goal: the
// reveal's wall time within 3 % of that, and the paint of the picture box at
// each step (the cell the step adds) under 1 ms.
//
// Dragging a scroll thumb over a question picture larger than the viewer.
// Goal: the repaint of the picture box at each step of the thumb under 2 ms.
//
// Also: decoding the built-in test's title picture, which the window's first
// paint at start-up does.

#include "app/qt_host.h"
#include "content/reveal_table.h"
#include "presentation/picture_geometry.h"
#include "run_once.h"
#include "scripted_host.h"
#include "shown_window.h"
#include "time_series.h"
#include "widgets/picture_box.h"

#include <QScrollBar>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using namespace vedalin;
using namespace vedalin::bench;

// The waits of every reveal: 2, 4, ... 102 ms over the first half, 100, 98,
// ... 4 ms over the second.
constexpr double revealWaits = 5.2;
constexpr double revealTolerance = 0.03;
// The steps of a reveal: 0 to 100.
constexpr int revealSteps = revealLastStep + 1;

QMap<Setting, int> revealSettings() {
    return {{Setting::ExplainText, 1}, {Setting::AnimatedPicture, 1}, {Setting::MaySkip, 1}};
}

// "Обясни" on the first question, answered, in a fresh program start, until
// the last step has been painted. Each iteration is one reveal.
void BM_Reveal(benchmark::State& state) {
    TimedApplication& app = TimedApplication::instance();
    TimeSeries first_cell("first_cell_paint");
    TimeSeries cells("cell_paint");
    TimeSeries frames("frame");
    TimeSeries lateness("step_late");
    std::vector<double> walls;
    long long painted = 0;
    long long reveals = 0;
    PaintCensus census("BM_Reveal");
    for (auto _ : state) {
        qt::QtHost host;
        ShownWindow run(host, revealSettings());
        if (const QString problem = run.openAndStart(); !problem.isEmpty()) {
            state.SkipWithError(problem.toStdString().c_str());
            break;
        }
        run.choose(1);
        processPendingEvents();
        const Test_Nach& engine = run.engine();
        QWidget* box = run.widget("Picture_T");
        EventWatch& box_paints = app.watch(box, QEvent::Paint);
        EventWatch& window_frames = app.watch(&run.window(), QEvent::UpdateRequest);

        census.resume();
        const Clock::time_point begin = Clock::now();
        run.press(ExplainButton);
        // The timers deliver the steps; the loop sleeps between them. The
        // watchdog wakes it should they stop.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        watchdog.start(std::chrono::seconds(10));
        while (engine.reveal().step() < revealSteps && watchdog.isActive()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        // The last step's paint, unless it came in the same run of the loop.
        processPendingEvents();
        const Seconds wall = box_paints.last_end - begin;
        state.SetIterationTime(wall.count());
        census.pause();
        census.addFrames(qsizetype(window_frames.times.size()));

        if (engine.reveal().step() != revealSteps || box_paints.times.size() < revealSteps) {
            state.SkipWithError("the reveal did not come to its last step");
        } else if (!engine.screen().Picture_T_content.background ||
                   !engine.screen().Picture_T.enabled) {
            state.SkipWithError("the whole picture is not shown after the reveal");
        } else if (const QString boxes = app.closedBoxesProblem(); !boxes.isEmpty()) {
            state.SkipWithError(boxes.toStdString().c_str());
        }
        if (state.error_occurred()) {
            app.stopWatching();
            break;
        }
        walls.push_back(wall.count());
        // Each step's paint after the one before it: the wait set, and how
        // much later than that it came.
        for (size_t k = 1; k < std::min(box_paints.begins.size(), size_t(revealSteps)); ++k) {
            const Seconds wait = box_paints.begins[k] - box_paints.begins[k - 1];
            lateness.add(wait - std::chrono::milliseconds(revealInterval(int(k))));
        }
        // The first paint decodes the picture, which the box keeps from then.
        first_cell.add(box_paints.times.front());
        cells.add({box_paints.times.begin() + 1, box_paints.times.end()});
        frames.add(window_frames.times);
        painted += qsizetype(box_paints.times.size());
        ++reveals;
        app.stopWatching();
    }
    if (reveals == 0) {
        return;
    }
    double sum = 0;
    double worst = 0;
    for (const double w : walls) {
        sum += w;
        worst = std::max(worst, std::abs(w - revealWaits));
    }
    state.counters["reveal_s"] = sum / double(walls.size());
    state.counters["off_by_pct"] = (sum / double(walls.size()) - revealWaits) / revealWaits * 100;
    state.counters["worst_off_by_pct"] = worst / revealWaits * 100;
    state.counters["within_goal"] = worst <= revealWaits * revealTolerance ? 1 : 0;
    state.counters["paints_per_reveal"] = double(painted) / double(reveals);
    first_cell.report(state);
    cells.report(state);
    frames.report(state);
    lateness.report(state);
}
BENCHMARK(BM_Reveal)
    ->Apply(vedalin::bench::iterations<3>)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One step of a dragged thumb of the horizontal (0) or vertical (1) bar: the
// thumb moves by a tenth of the range, there and back again over the whole
// range, and the event loop paints the box after each step.
void BM_ScrollDrag(benchmark::State& state) {
    TimedApplication& app = TimedApplication::instance();
    vedalin::testing::ScriptedHost host;
    ShownWindow run(host, {});
    if (const QString problem = run.openAndStart(); !problem.isEmpty()) {
        state.SkipWithError(problem.toStdString().c_str());
        return;
    }
    const bool vertical = state.range(0) == 1;
    auto* bar = static_cast<QScrollBar*>(run.widget(vertical ? "VScroll_T" : "HScroll_T"));
    // The picture is larger than the box: the range is in twips of it.
    if (bar->maximum() <= 10) {
        state.SkipWithError("the question picture has nothing to scroll over");
        return;
    }
    QWidget* box = run.widget("Picture_T");
    TimeSeries box_paint("box_paint");
    TimeSeries step("step");
    constexpr int stepsPerRange = 10;
    const int distance = bar->maximum() / stepsPerRange;
    int direction = 1;
    EventWatch& paints = app.watch(box, QEvent::Paint);
    EventWatch& frames = app.watch(&run.window(), QEvent::UpdateRequest);
    PaintCensus census("BM_ScrollDrag/" + std::to_string(state.range(0)));
    census.resume();
    bar->setSliderDown(true);
    for (auto _ : state) {
        if (bar->sliderPosition() + direction * distance > bar->maximum() ||
            bar->sliderPosition() + direction * distance < 0) {
            direction = -direction;
        }
        const Clock::time_point begin = Clock::now();
        bar->setSliderPosition(bar->sliderPosition() + direction * distance);
        const bool painted = processEventsUntil([&] { return !paints.times.empty(); });
        const Seconds took = paints.last_end - begin;
        state.SetIterationTime(took.count());
        if (!painted) {
            state.SkipWithError("the picture box was not painted");
            break;
        }
        box_paint.add(paints.times);
        step.add(took);
        paints.times.clear();
    }
    bar->setSliderDown(false);
    census.pause();
    census.addFrames(qsizetype(frames.times.size()));
    app.stopWatching();
    // The part shown starts where the thumb is.
    const PictureContent& shown = run.engine().screen().Picture_T_content;
    const int origin = shown.draws.empty()
                           ? -1
                           : (vertical ? shown.draws.back().source.y : shown.draws.back().source.x);
    if (run.engine().state().picture_mode == 0 || origin != bar->value()) {
        state.SkipWithError("the picture did not follow the thumb");
    }
    box_paint.report(state);
    step.report(state);
}
BENCHMARK(BM_ScrollDrag)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The picture box decodes a picture the first time it paints it; the title
// picture's is in the first frame of every start.
void BM_DecodeTitlePicture(benchmark::State& state) {
    const Picture title = benchContent().picture(PictureSet::Test_GraW, 0);
    QImage image;
    for (auto _ : state) {
        image = QImage::fromData(title.image);
        benchmark::DoNotOptimize(image.constBits());
    }
    if (image.size() != QSize(title.width, title.height)) {
        state.SkipWithError("the title picture was not decoded");
    }
    state.counters["width"] = title.width;
    state.counters["height"] = title.height;
    state.counters["bytes"] = double(title.image.size());
}
BENCHMARK(BM_DecodeTitlePicture)->Unit(benchmark::kMillisecond);

} // namespace
