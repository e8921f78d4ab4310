// The teacher's desk as the teacher types: a keystroke in a setting's field,
// the configuration tool's checks of every setting made again and shown at
// their fields. Goal: at most 5 ms a keystroke.
//
// The window is shown on the offscreen platform (unless QT_QPA_PLATFORM
// names another) on a lab folder with the build's sample configuration.

#include "bench_application.h"
#include "bench_main.h"
#include "config/settings_index.h"
#include "config_checks.h"
#include "desk_application.h"
#include "desk_context.h"
#include "desk_window.h"
#include "sections.h"
#include "settings_form.h"
#include "settings_section.h"
#include "starting_config.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vedalin;
using namespace vedalin::desk;

namespace {

// The desk on a lab folder with the sample configuration, shown once.
struct ShownDesk {
    ShownDesk() {
        QFile::copy(QStringLiteral(VEDALIN_SAMPLE_CONFIG),
                    lab.filePath(QStringLiteral("IN_OHRA.CFG")));
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
        section = dynamic_cast<SettingsSection*>(window.sections().front().get());
    }
    QTemporaryDir lab;
    DeskContext context{lab.path()};
    DeskWindow window{makeSections(context)};
    SettingsSection* section = nullptr;
    bool exposed = false;
};

ShownDesk& desk() {
    static ShownDesk* shown = new ShownDesk; // kept to the end, with the application
    return *shown;
}

// A digit typed into the pace's field and taken back, each keystroke
// checked: the spin box's value, the document's settings, every check and
// every field's mark, drawn before the next key.
void BM_SettingCheckPerKeystroke(benchmark::State& state) {
    ShownDesk& shown = desk();
    auto* spin = qobject_cast<QSpinBox*>(shown.section->form()->editorOf(Setting::PaceSeconds));
    if (!shown.exposed || spin == nullptr) {
        state.SkipWithError("no field for the pace");
        return;
    }
    spin->setFocus();
    QWidget* line = QApplication::focusWidget();
    QTest::keyClick(line, Qt::Key_End);
    const int start = spin->value();
    constexpr int keystrokes = 2;
    for (auto _ : state) {
        // 10 s becomes 105 s, the check says nothing; 1500 s would be a
        // fault, which the next benchmark types.
        QTest::keyClick(line, Qt::Key_5);
        QApplication::processEvents();
        QTest::keyClick(line, Qt::Key_Backspace);
        QApplication::processEvents();
    }
    if (spin->value() != start ||
        shown.section->document().setting(Setting::PaceSeconds) != start) {
        state.SkipWithError("the keys did not reach the setting");
    }
    state.SetItemsProcessed(state.iterations() * keystrokes);
    // Seconds a keystroke (the rate inverted).
    state.counters["s_per_keystroke"] =
        benchmark::Counter(double(state.iterations() * keystrokes),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SettingCheckPerKeystroke)->Unit(benchmark::kMillisecond);

// The same with a fault coming and going: its mark shown at the field and
// taken away again, the summary and the form's layout changed each time.
void BM_FaultShownAndGonePerKeystroke(benchmark::State& state) {
    ShownDesk& shown = desk();
    auto* spin = qobject_cast<QSpinBox*>(shown.section->form()->editorOf(Setting::PaceSeconds));
    spin->setFocus();
    QWidget* line = QApplication::focusWidget();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, QStringLiteral("150"));
    constexpr int keystrokes = 2;
    for (auto _ : state) {
        // 1500 s a question for 23 questions is more than the program counts.
        QTest::keyClick(line, Qt::Key_0);
        QApplication::processEvents();
        QTest::keyClick(line, Qt::Key_Backspace);
        QApplication::processEvents();
    }
    if (spin->value() != 150) {
        state.SkipWithError("the keys did not reach the setting");
    }
    state.SetItemsProcessed(state.iterations() * keystrokes);
}
BENCHMARK(BM_FaultShownAndGonePerKeystroke)->Unit(benchmark::kMillisecond);

// The checks alone, of the starting configuration of a 23-question test.
void BM_ConfigChecks(benchmark::State& state) {
    const ConfigSource source = startingConfig(QStringLiteral("IN_OHRA"), 23);
    const ConfigTarget target{ConfigTarget::Kind::BuiltIn, {}, QStringLiteral("IN_OHRA"), 23};
    for (auto _ : state) {
        benchmark::DoNotOptimize(checkConfig(source, target));
    }
}
BENCHMARK(BM_ConfigChecks)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    bench::dropSizeHintNotices();
    QApplication app(argc, argv);
    prepareDeskApplication(app);
    return bench::runBenchmarks(argc, argv);
}
