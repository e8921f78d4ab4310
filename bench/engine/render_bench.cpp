// The window drawing the model after each engine event of the scripted run
// (the start of the test, then an answer and a step forward for every
// question), on whatever platform QApplication got (offscreen unless told
// otherwise). The events themselves are left out of the time. Goal: render()
// after an event under 2 ms.

#include "main_window.h"
#include "scripted_run.h"
#include "shell.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

QtMessageHandler qtHandler = nullptr;

// The offscreen platform says so for every window shown, which would bury the
// results.
void dropSizeHintNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text == QStringLiteral("This plugin does not support propagateSizeHints()")) {
        return;
    }
    qtHandler(type, context, text);
}

// Made when the first window benchmark runs, set up as the program sets up
// its own, and kept to the end of the process: the engine's benchmarks do not
// need one.
QApplication& application() {
    static int argc = 1;
    static char name[] = "bench_engine";
    static char* argv[] = {name, nullptr};
    static QApplication* const app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        qtHandler = qInstallMessageHandler(dropSizeHintNotice);
        auto* made = new QApplication(argc, argv);
        vedalin::qt::prepareApplication(*made);
        return made;
    }();
    return *app;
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

struct DrawTimes {
    Seconds start{};
    Seconds answers{};
    Seconds forwards{};
    Seconds slowest{};
    long long frames = 0;

    void add(Seconds& total, Seconds took) {
        total += took;
        slowest = std::max(slowest, took);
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
    const vedalin::Control& question = engine.screen().Text_otg[0];
    return shownText(window.widget(question.name)) ==
           QString(question.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void reportDrawing(benchmark::State& state, const DrawTimes& times) {
    using vedalin::bench::eventsPerRun;
    using vedalin::bench::questionCount;
    const double runs = double(state.iterations());
    const double ms = 1e3;
    const Seconds all = times.start + times.answers + times.forwards;
    state.SetItemsProcessed(state.iterations() * eventsPerRun);
    state.counters["ms_per_render"] = all.count() * ms / (runs * eventsPerRun);
    state.counters["start_ms"] = times.start.count() * ms / runs;
    state.counters["answer_ms"] = times.answers.count() * ms / (runs * questionCount);
    state.counters["forward_ms"] = times.forwards.count() * ms / (runs * questionCount);
    state.counters["slowest_ms"] = times.slowest.count() * ms;
    state.counters["frames_per_event"] = double(times.frames) / (runs * eventsPerRun);
}

// Both benchmarks do the same: after each event the window renders and then
// the event loop runs, painting what changed, as it would before the next
// click. with_painting: the loop's run is part of the time.
void drawScript(benchmark::State& state, bool with_painting) {
    application();
    DrawTimes times;
    FrameCounter counter;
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

        Seconds timed{};
        const auto draw = [&](Seconds& total) {
            const Clock::time_point begin = Clock::now();
            window.render();
            if (with_painting) {
                QCoreApplication::processEvents();
            }
            const Seconds took = Clock::now() - begin;
            if (!with_painting) {
                QCoreApplication::processEvents();
            }
            times.add(total, took);
            timed += took;
        };
        engine.cmdTest_Click(0);
        draw(times.start);
        for (int i = 0; i < vedalin::bench::questionCount; ++i) {
            engine.Otgowor_Click(1 + i % vedalin::bench::optionCount);
            draw(times.answers);
            engine.cmdTest_Click(4);
            draw(times.forwards);
        }
        state.SetIterationTime(timed.count());
        times.frames += counter.frames;

        QString problem = vedalin::bench::scriptProblem(*run);
        if (problem.isEmpty() && !showsQuestion(window, engine)) {
            problem = QStringLiteral("the window does not show the last question");
        }
        if (!problem.isEmpty()) {
            state.SkipWithError(problem.toStdString().c_str());
            break;
        }
    }
    reportDrawing(state, times);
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
