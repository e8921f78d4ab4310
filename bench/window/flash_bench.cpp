// The penalty hold's flash of 30 000 points over the window at 1920 x 1080.
// Goal: the image of the points and the overlay's paint of it together
// within one frame at 60 Hz (16 ms). Also measured: how long the event loop
// is held by the tick that starts the hold and by the frames that show the
// points and clear them again, and how long the points stay on the screen
// between those two frames (the overlay keeps them about 0.2 s).

#include "app/qt_host.h"
#include "shown_window.h"
#include "time_series.h"
#include "widgets/twips.h"
#include "window/host.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

using namespace vedalin;
using namespace vedalin::bench;

// The window's part of the host passed on to the window, its painting of the
// flash timed.
class TimedFlash : public WindowPort {
public:
    explicit TimedFlash(qt::MainWindow& window) : window_(window) {}

    MessageButton messageBox(const QString& text, const QString& title, BoxStyle style) override {
        return window_.messageBox(text, title, style);
    }
    void closeOpenBox() override { window_.closeOpenBox(); }
    void runColourDialog(Cwiat& dialog) override { window_.runColourDialog(dialog); }
    void popupHelpMenu() override { window_.popupHelpMenu(); }
    void runTimer(TimerId timer, int interval) override { window_.runTimer(timer, interval); }
    void flashPoints(const std::vector<FlashPoint>& points, int pen_width) override {
        const Clock::time_point begin = Clock::now();
        window_.flashPoints(points, pen_width);
        images.push_back(Clock::now() - begin);
    }

    std::vector<Seconds> images;

private:
    qt::MainWindow& window_;
};

// As the hold draws them: this many points, each this wide in pixels.
constexpr int flashPointCount = 30000;
constexpr int flashPenWidth = 15;
constexpr int consoleColours = 16;
constexpr double pixelsPerTwip = 96.0 / qt::twipsPerInch;

// Points over an area of the given size in pixels, placed and coloured as
// the hold places them (x and y uniform over the client area in twips).
std::vector<FlashPoint> randomPoints(QSize pixels) {
    std::mt19937_64 generator(20261222);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<FlashPoint> points(flashPointCount);
    for (FlashPoint& p : points) {
        p.x = float(uniform(generator) * pixels.width() / pixelsPerTwip);
        p.y = float(uniform(generator) * pixels.height() / pixelsPerTwip);
        p.colour = int(std::nearbyint(uniform(generator) * (consoleColours - 1)));
    }
    return points;
}

// The image of the points alone, at the size of the whole screen.
void BM_FlashPoints(benchmark::State& state) {
    const std::vector<FlashPoint> points = randomPoints(benchScreen);
    QImage image;
    for (auto _ : state) {
        image = qt::FlashOverlay::paintPoints(points, flashPenWidth, pixelsPerTwip, benchScreen);
        benchmark::DoNotOptimize(image.constBits());
    }
    // A point in the middle of the screen is covered by some point or other
    // of the 30 000, so the image must not be empty there.
    if (image.size() != benchScreen || image.pixelColor(960, 540).alpha() == 0) {
        state.SkipWithError("the points were not drawn");
    }
}
BENCHMARK(BM_FlashPoints)->Unit(benchmark::kMillisecond);

// Settings under which reaching the fifth question within 30 seconds a
// question starts a hold.
QMap<Setting, int> holdSettings() {
    return {{Setting::PenaltyHold, 1}, {Setting::PaceSeconds, 30},
            {Setting::MaySkip, 1},     {Setting::TimeLabel, 1},
            {Setting::TimeBar, 1},     {Setting::MinutesPerQuestion, 2}};
}

constexpr int holdPosition = 5;

// The tick that starts a hold, through the production host in a shown
// window: the engine draws the points' places, the host paints them into the
// overlay, the window renders; then the event loop paints the frame with the
// points and, once the overlay has kept them on the screen for its while,
// the frame without them. The time measured is what the flash costs the
// event loop: the tick and the two frames, not the wait between them. A
// fresh program start for every iteration, outside the time measured.
void BM_FlashHold(benchmark::State& state) {
    TimeSeries tick("tick");
    TimeSeries image("flash_image");
    TimeSeries overlay_paint("overlay_paint");
    TimeSeries render_total("image_and_paint");
    TimeSeries show_frame("show_frame");
    TimeSeries clear_frame("clear_frame");
    TimeSeries blocked("blocked");
    TimeSeries longest("longest_block");
    TimeSeries on_screen("on_screen");
    TimedApplication& app = TimedApplication::instance();
    QSize client;
    PaintCensus census("BM_FlashHold");
    for (auto _ : state) {
        qt::QtHost host;
        ShownWindow run(host, holdSettings());
        if (const QString problem = run.openAndStart(); !problem.isEmpty()) {
            state.SkipWithError(problem.toStdString().c_str());
            break;
        }
        // The benchmark gives the ticks itself, as the host's timer would;
        // the timer's own would fall anywhere.
        host.runTimer(TimerId::Timer1, 0);
        for (int p = 1; p < holdPosition; ++p) {
            run.choose(1);
            run.press(ForwardButton);
        }
        processPendingEvents();
        if (run.engine().navigator().furthest() != holdPosition) {
            state.SkipWithError("the fifth question was not reached");
            break;
        }
        // The window's own painter of the flash, timed.
        qt::FlashOverlay* overlay = run.window().flashOverlay();
        TimedFlash timed(run.window());
        host.attachWindow(&timed);
        const std::vector<Seconds>& flash_images = timed.images;
        EventWatch& overlay_paints = app.watch(overlay, QEvent::Paint);
        EventWatch& overlay_hidden = app.watch(overlay, QEvent::Hide);
        EventWatch& frames = app.watch(&run.window(), QEvent::UpdateRequest);

        census.resume();
        const Clock::time_point begin = Clock::now();
        run.window().tick(TimerId::Timer1);
        const Clock::time_point ticked = Clock::now();
        // Until the frame after the overlay went.
        const bool cleared = processEventsUntil([&] {
            return !overlay_paints.times.empty() && !overlay_hidden.times.empty() &&
                   frames.times.size() >= 2 && frames.begins.back() > overlay_hidden.begins[0];
        });
        census.pause();
        census.addFrames(qsizetype(frames.times.size()));

        const Control& notice = run.engine().screen().Text_Dru[NoticeBox];
        if (!cleared || flash_images.size() != 1 || overlay_paints.times.empty()) {
            state.SkipWithError("the points were not shown and cleared");
        } else if (!notice.visible || run.engine().screen().cmdTest[ForwardButton].enabled) {
            state.SkipWithError("the hold did not start");
        } else if (const QString boxes = app.closedBoxesProblem(); !boxes.isEmpty()) {
            state.SkipWithError(boxes.toStdString().c_str());
        }
        if (state.error_occurred()) {
            app.stopWatching();
            break;
        }
        // The frame that showed the points, and the first after they went.
        const Seconds shown_by = frames.times[0];
        const Clock::time_point shown_at =
            frames.begins[0] + std::chrono::duration_cast<Clock::duration>(shown_by);
        size_t clearing = 1;
        while (frames.begins[clearing] < overlay_hidden.begins[0]) {
            ++clearing;
        }
        const Seconds cleared_by = frames.times[clearing];
        const Seconds cost = Seconds(ticked - begin) + shown_by + cleared_by;
        state.SetIterationTime(cost.count());
        tick.add(ticked - begin);
        image.add(flash_images.front());
        overlay_paint.add(overlay_paints.times.front());
        render_total.add(flash_images.front() + overlay_paints.times.front());
        show_frame.add(shown_by);
        clear_frame.add(cleared_by);
        blocked.add(cost);
        longest.add(std::max({Seconds(ticked - begin), shown_by, cleared_by}));
        on_screen.add(frames.begins[clearing] - shown_at);
        client = run.client()->size();
        app.stopWatching();
    }
    for (const TimeSeries* series : {&tick, &image, &overlay_paint, &render_total, &show_frame,
                                     &clear_frame, &blocked, &longest, &on_screen}) {
        series->report(state);
    }
    state.counters["client_width"] = client.width();
    state.counters["client_height"] = client.height();
}
BENCHMARK(BM_FlashHold)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
