// The program's start-up, as main.cpp does it, up to the first paint of the
// main window. Differences from the program: the test folder is a fresh one
// holding only a configuration file (so runs find no marker or results of
// earlier runs and leave none), and the program ends at the first paint
// instead of waiting for the student.
//
//     bench_startup_vedalin [TEST_FOLDER]
//     bench_startup_vedalin --version
//
// TEST_FOLDER: used as it is; the driver makes a fresh one for every run,
// outside the time measured. Without it the program makes a temporary one
// beside the executable with a copy of the configuration found there (the
// build's sample), which adds about a millisecond to the time measured.

#include "app/command_line.h"
#include "app/folder_check.h"
#include "app/main_window.h"
#include "app/qt_host.h"
#include "app/signal_watcher.h"
#include "content/built_in_content.h"
#include "first_paint.h"
#include "widgets/shell.h"
#include "window/main_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// A box shown during start-up waits for a click that never comes. The first
// event loop to run is either the box's or, when start-up went through,
// app.exec(); a zero timer set before start-up tells which. The run ends
// there, without unwinding, so a folder of our own is removed by hand.
void stopAtStartUpBox(QObject* context, const QString& own_folder) {
    QTimer::singleShot(0, context, [own_folder] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            const auto* message = qobject_cast<QMessageBox*>(box);
            std::fprintf(stderr, "start-up stopped at a box: %s\n",
                         qPrintable(message != nullptr ? message->text() : box->windowTitle()));
            std::fflush(stderr);
            if (!own_folder.isEmpty()) {
                QDir(own_folder).removeRecursively();
            }
            std::_Exit(1);
        }
    });
}

// A fresh test folder beside the executable, on the storage the program is
// run from, with a copy of the configuration found there.
bool makeTestFolder(const QTemporaryDir& folder) {
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a test folder: %s\n", qPrintable(folder.errorString()));
        return false;
    }
    const QDir beside(QCoreApplication::applicationDirPath());
    const QStringList configs = beside.entryList({QStringLiteral("*.CFG")}, QDir::Files);
    if (configs.isEmpty()) {
        std::fprintf(stderr, "no configuration (*.CFG) in %s\n", qPrintable(beside.path()));
        return false;
    }
    for (const QString& name : configs) {
        if (!QFile::copy(beside.filePath(name), folder.filePath(name))) {
            std::fprintf(stderr, "cannot copy the configuration %s\n", qPrintable(name));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // vedalin-pack asks a program for its version before it packs a copy.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        return vedalin::qt::answerCommandLine({vedalin::qt::CommandLine::Request::Version, {}, {}});
    }
    const vedalin::bench::LaunchClock clock = vedalin::bench::LaunchClock::ofThisProcess();
    vedalin::bench::PhaseLog phases(clock);
    phases.mark("main");
    QApplication app(argc, argv);
    phases.mark("QApplication");
    vedalin::qt::prepareApplication(app);
    phases.mark("prepareApplication");

    QString test_folder = app.arguments().value(1);
    std::optional<QTemporaryDir> own_folder;
    if (test_folder.isEmpty()) {
        own_folder.emplace(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("bench-startup-XXXXXX")));
        if (!makeTestFolder(*own_folder)) {
            return 1;
        }
        test_folder = own_folder->path();
        phases.mark("own-test-folder");
    }
    if (!vedalin::qt::acceptTestFolder(test_folder)) {
        return 1;
    }
    phases.mark("acceptTestFolder");

    // As the program: the test packed into this file, else the built-in one.
    const vedalin::ProgramContent content =
        vedalin::programContent(QCoreApplication::applicationFilePath());
    if (!content.content) {
        std::fprintf(stderr, "no test: %s\n", qPrintable(content.problem));
        return 1;
    }
    phases.mark("programContent");
    vedalin::qt::QtHost host;
    vedalin::Test_Nach engine(*content.content, host, test_folder);
    phases.mark("Test_Nach");
    vedalin::qt::MainWindow window(engine, &host);
    const vedalin::qt::SignalWatcher signal_watcher([&window](int) { window.requestEnd(); });
    phases.mark("MainWindow");
    vedalin::bench::FirstPaintProbe probe(clock);
    probe.watch(&window);
    probe.watch(window.centralWidget());
    stopAtStartUpBox(&probe, own_folder ? own_folder->path() : QString());
    window.load();
    phases.mark("load");
    if (engine.ended()) {
        std::fprintf(stderr, "the program ended during start-up\n");
        return 1;
    }
    window.showFilled();
    phases.mark("showFilled");
    phases.print();
    return app.exec();
}
