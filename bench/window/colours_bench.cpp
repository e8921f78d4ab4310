// The student's choice in the colour and font dialog reaching the window:
// the menu "Цвят/шрифт" with the dialog left through "Запис" at once by a
// script (the dialog's own opening is bench_cwiat's), Apply_Colours, the
// window's render() and its repaint, in a shown window at 1920 x 1080 on the
// first question. Goal: under 5 ms.
//
// Each iteration changes, in turn to one mix and back to the other, by the
// argument:
//   0  the boxes' background alone (one colour target, as a student mostly
//      changes one), so that the text boxes repaint;
//   1  all four colours (the window's background, the boxes' background and
//      text, the buttons), so that the whole window repaints;
//   2  all four and the boxes' font size, 12 and 14 in turn, so that every
//      text box also lays its text out again.

#include "presentation/cwiat.h"
#include "scripted_host.h"
#include "shown_window.h"
#include "run_setup.h"
#include "time_series.h"

#include <QAction>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

using namespace vedalin;
using namespace vedalin::bench;

// The two appearances the script switches between: the components of the
// four colours, and the font size.
struct Appearance {
    std::array<std::array<int, 3>, colourTargetCount> colours;
    int font_size;
};
constexpr Appearance appearances[] = {
    {{{{200, 220, 255}, {255, 255, 224}, {0, 0, 128}, {192, 192, 192}}}, 12},
    {{{{224, 255, 224}, {255, 240, 240}, {128, 0, 0}, {210, 210, 180}}}, 14},
};

// What an iteration changes, by the benchmark's argument.
enum class Change { BoxBackground, AllColours, ColoursAndSize };

// The student's moves in the dialog: each target changed chosen and its
// sliders set, the size chosen when it changes, then "Запис".
void choose(Cwiat& dialog, const Appearance& look, Change change) {
    for (int k = 0; k < colourTargetCount; ++k) {
        if (change == Change::BoxBackground && k != int(ColourTarget::TextBackground)) {
            continue;
        }
        dialog.Option1_Click(k);
        for (int c = 0; c < 3; ++c) {
            dialog.screen().Slider1[size_t(c)].value = look.colours[size_t(k)][size_t(c)];
            dialog.Slider1_Scroll();
        }
    }
    if (change == Change::ColoursAndSize) {
        Control& sizes = dialog.screen().List_font[size_t(CwiatList::Size)];
        sizes.selected = int(sizes.items.indexOf(QString::number(look.font_size)));
        dialog.List_font_Click(int(CwiatList::Size));
    }
    dialog.mnu_zapis_Click();
}

QMap<Setting, int> colourSettings() {
    return {{Setting::ColourFontMenu, 1}, {Setting::MaySkip, 1}};
}

// Whether the question box shows the background of the appearance chosen.
bool showsColours(ShownWindow& run, const Appearance& look) {
    const auto* box = static_cast<QPlainTextEdit*>(run.widget("Text_otg(0)"));
    const auto& back = look.colours[size_t(ColourTarget::TextBackground)];
    return box->palette().color(QPalette::Base) == QColor(back[0], back[1], back[2]);
}

// The engine alone, headless: the menu and the script's "Запис", with
// Apply_Colours after it.
void BM_ApplyColours_Engine(benchmark::State& state) {
    const auto change = Change(state.range(0));
    vedalin::testing::TestRun run(colourSettings());
    run.host.fonts = QFontDatabase::families();
    run.start();
    int turn = 0;
    for (auto _ : state) {
        const Appearance& look = appearances[turn++ % 2];
        run.host.in_colour_dialog = [&](Cwiat& dialog) { choose(dialog, look, change); };
        run.window().mnu_cwiat_fint_Click();
    }
    const Appearance& last = appearances[(turn - 1) % 2];
    const auto& back = last.colours[size_t(ColourTarget::TextBackground)];
    if (run.screen().Text_otg[QuestionBox].backColor != rgb(back[0], back[1], back[2])) {
        state.SkipWithError("the background did not reach the boxes");
    }
    state.counters["fonts"] = double(run.host.fonts.size());
}
BENCHMARK(BM_ApplyColours_Engine)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_ApplyColours(benchmark::State& state) {
    const auto change = Change(state.range(0));
    TimedApplication& app = TimedApplication::instance();
    vedalin::testing::ScriptedHost host;
    host.fonts = QFontDatabase::families();
    ShownWindow run(host, colourSettings());
    if (const QString problem = run.openAndStart(); !problem.isEmpty()) {
        state.SkipWithError(problem.toStdString().c_str());
        return;
    }
    QAction* menu = run.window().action(QStringLiteral("mnu_cwiat_fint"));
    TimeSeries click("click_and_render");
    TimeSeries frame("frame");
    PaintCensus census("BM_ApplyColours/" + std::to_string(state.range(0)));
    int turn = 0;
    for (auto _ : state) {
        const Appearance& look = appearances[turn++ % 2];
        host.in_colour_dialog = [&](Cwiat& dialog) { choose(dialog, look, change); };
        EventWatch& frames = app.watch(&run.window(), QEvent::UpdateRequest);
        census.resume();
        const Clock::time_point begin = Clock::now();
        menu->trigger();
        const Clock::time_point clicked = Clock::now();
        const bool painted = processEventsUntil([&] { return !frames.times.empty(); });
        // A frame that the first one posted belongs to it as well.
        processPendingEvents();
        state.SetIterationTime(Seconds(frames.last_end - begin).count());
        census.pause();
        census.addFrames(qsizetype(frames.times.size()));
        if (!painted || !showsColours(run, look)) {
            state.SkipWithError("the window does not show the colours chosen");
            app.stopWatching();
            break;
        }
        click.add(clicked - begin);
        frame.add(frames.times);
        app.stopWatching();
    }
    click.report(state);
    frame.report(state);
}
BENCHMARK(BM_ApplyColours)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
