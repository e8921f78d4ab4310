// Opening the colour and font dialog as the menu "Цвят/шрифт" does: the
// dialog loads from the appearance list with every font of this machine
// (Form_Load), its window is created and shown, and the event loop paints it
// for the first time. Goal: opening under 50 ms. Also timed: one step of a
// slider with the drawing and painting after it, what dragging repeats.

#include "bench_application.h"
#include "presentation/cwiat.h"
#include "presentation/screen_model.h"
#include "widgets/cwiat_dialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QSlider>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

QApplication& application() {
    return vedalin::bench::benchApplication("bench_cwiat");
}

// Notes when a widget has been painted.
class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted = true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until the widget has been painted; false when it is not
// within a second.
bool paintedIn(QWidget* widget, PaintWatch& watch) {
    watch.painted = false;
    widget->installEventFilter(&watch);
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(1);
    while (!watch.painted && Clock::now() < limit) {
        QCoreApplication::processEvents();
    }
    widget->removeEventFilter(&watch);
    return watch.painted;
}

struct Opened {
    std::unique_ptr<vedalin::Cwiat> dialog;
    std::unique_ptr<vedalin::qt::CwiatDialog> window;
};

// The main window's list after start-up: the design values and every screen
// font, as Fill_Font_List leaves it.
QStringList appearanceList() {
    return vedalin::designScreen().List_font + QFontDatabase::families();
}

Opened open(QStringList& appearance, PaintWatch& watch) {
    Opened opened;
    opened.dialog = std::make_unique<vedalin::Cwiat>(appearance, vedalin::qt::receivedFontSize,
                                                     vedalin::qt::resolvedFontFamily);
    opened.dialog->Form_Load();
    opened.window = std::make_unique<vedalin::qt::CwiatDialog>(*opened.dialog);
    opened.window->show();
    if (!paintedIn(opened.window->surface(), watch)) {
        opened.window.reset();
    }
    return opened;
}

void openingRuns(benchmark::State& state) {
    application();
    QStringList appearance = appearanceList();
    PaintWatch watch;
    for (auto _ : state) {
        const Clock::time_point begin = Clock::now();
        Opened opened = open(appearance, watch);
        state.SetIterationTime(Seconds(Clock::now() - begin).count());
        if (!opened.window) {
            state.SkipWithError("the dialog was not painted");
            break;
        }
        // Closing is not part of opening.
        opened.window->action(QStringLiteral("mnu_Otkaz"))->trigger();
        opened.window.reset();
        QCoreApplication::processEvents();
    }
    state.counters["fonts"] = double(appearance.size() - vedalin::appearance_item::firstScreenFont);
}

// The first opening in the process: nothing of the dialog's fonts is cached
// yet. Registered first and run once.
void BM_OpenCwiat_First(benchmark::State& state) {
    openingRuns(state);
}
BENCHMARK(BM_OpenCwiat_First)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_OpenCwiat(benchmark::State& state) {
    openingRuns(state);
}
BENCHMARK(BM_OpenCwiat)->UseManualTime()->Unit(benchmark::kMillisecond);

// One step of the red slider, back and forth, with the dialog's drawing and
// the event loop's painting after it.
void BM_SliderStep(benchmark::State& state) {
    application();
    QStringList appearance = appearanceList();
    PaintWatch watch;
    Opened opened = open(appearance, watch);
    if (!opened.window) {
        state.SkipWithError("the dialog was not painted");
        return;
    }
    auto* red = static_cast<QSlider*>(opened.window->widget(QStringLiteral("Slider1(0)")));
    int step = 0;
    for (auto _ : state) {
        red->setValue(step++ % 2 == 0 ? 200 : 201);
        if (!paintedIn(opened.window->widget(QStringLiteral("picColor")), watch)) {
            state.SkipWithError("the mixed colour was not painted");
            break;
        }
    }
    if (opened.dialog->mixed_colour() != vedalin::rgb(red->value(), 0, 0)) {
        state.SkipWithError("the dialog did not follow the slider");
    }
    opened.window->action(QStringLiteral("mnu_Otkaz"))->trigger();
}
BENCHMARK(BM_SliderStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
