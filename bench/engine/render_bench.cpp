// The window drawing the model after each engine event of the scripted run
// (scripted_run.h), on whatever platform QApplication got (offscreen unless
// told otherwise). The events themselves are left out of the time. Goal:
// render() after an event under 2 ms.

#include "app/main_window.h"
#include "bench_application.h"
#include "event_times.h"
#include "presentation/controls.h"
#include "scripted_run.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using vedalin::bench::EventKind;
using Clock = std::chrono::steady_clock;

// Made when the first window benchmark runs and kept to the end of the
// process: the engine's benchmarks do not need one.
QApplication& application() {
    return vedalin::bench::benchApplication("bench_engine");
}

// Counts the frames the window paints: the widgets' repaint manager posts the
// window one update request for each.
class FrameCounter : public QObject {
public:
    int frames = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::UpdateRequest) {
            ++frames;
        }
        return QObject::eventFilter(watched, event);
    }
};

QString shownText(QWidget* widget) {
    if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
        return box->toPlainText();
    }
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        return line->text();
    }
    return QString();
}

// Whether the window shows the question the engine is at.
bool showsQuestion(const vedalin::qt::MainWindow& window, const vedalin::Test_Nach& engine) {
    const vedalin::Control& question = engine.screen().Text_otg[vedalin::QuestionBox];
    return shownText(window.widget(question.name)) ==
           QString(question.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Both benchmarks do the same: after each event the window renders and then
// the event loop runs, painting what changed, as it would before the next
// click. with_painting: the loop's run is part of the time. Leaving ends the
// program, so nothing is drawn after it.
void drawScript(benchmark::State& state, bool with_painting) {
    application();
    vedalin::bench::EventTimes times;
    FrameCounter counter;
    long long frames = 0;
    long long drawn = 0;
    for (auto _ : state) {
        auto run = vedalin::bench::loadedRun(false);
        vedalin::Test_Nach& engine = run->window();
        vedalin::qt::MainWindow window(engine, nullptr);
        window.installEventFilter(&counter);
        window.showFilled();
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("the window is not exposed");
            break;
        }
        QCoreApplication::processEvents();
        counter.frames = 0;

        vedalin::bench::Seconds timed{};
        bool showed_last_question = false;
        vedalin::bench::playScript(*run, [&](EventKind kind, const std::function<void()>& event) {
            if (kind == EventKind::Leave) {
                showed_last_question = showsQuestion(window, engine);
                event();
                return;
            }
            event();
            const Clock::time_point begin = Clock::now();
            window.render();
            if (with_painting) {
                QCoreApplication::processEvents();
            }
            const vedalin::bench::Seconds took = Clock::now() - begin;
            if (!with_painting) {
                QCoreApplication::processEvents();
            }
            times.add(kind, took);
            timed += took;
            ++drawn;
        });
        state.SetIterationTime(timed.count());
        frames += counter.frames;

        QString problem = vedalin::bench::scriptProblem(*run, false);
        if (problem.isEmpty() && !showed_last_question) {
            problem = QStringLiteral("the window does not show the last question");
        }
        if (!problem.isEmpty()) {
            state.SkipWithError(problem.toStdString().c_str());
            break;
        }
    }
    times.report(state, 1e3, "ms");
    state.counters["frames_per_event"] = drawn > 0 ? double(frames) / double(drawn) : 0.0;
}

void BM_Render(benchmark::State& state) {
    drawScript(state, false);
}
BENCHMARK(BM_Render)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RenderAndPaint(benchmark::State& state) {
    drawScript(state, true);
}
BENCHMARK(BM_RenderAndPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
