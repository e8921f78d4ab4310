// The program's start-up, as main.cpp does it, up to the first paint of the
// main window. Differences from the program: the test folder is a fresh one
// holding only a configuration file (so runs find no marker or results of
// earlier runs and leave none), and the program ends at the first paint
// instead of waiting for the student.
//
//     bench_startup_vedalin [TEST_FOLDER]
//
// TEST_FOLDER: used as it is; the driver makes a fresh one for every run,
// outside the time measured. Without it the program makes a temporary one
// beside the executable with a copy of the configuration found there (the
// build's sample), which adds about a millisecond to the time measured.

#include "app/test_nach.h"
#include "content/built_in_content.h"
#include "content/header.h"
#include "first_paint.h"
#include "main_window.h"
#include "qt_host.h"
#include "shell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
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
bool makeTestFolder(const QTemporaryDir& folder, const vedalin::TestContent& content) {
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a test folder: %s\n", qPrintable(folder.errorString()));
        return false;
    }
    const QString config_name =
        vedalin::headerItem(content, vedalin::HeaderCode).toUpper() + QStringLiteral(".CFG");
    const QString source = QDir(QCoreApplication::applicationDirPath()).filePath(config_name);
    if (!QFile::copy(source, folder.filePath(config_name))) {
        std::fprintf(stderr, "cannot copy the configuration %s\n", qPrintable(source));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    const vedalin::bench::LaunchClock clock = vedalin::bench::LaunchClock::ofThisProcess();
    vedalin::bench::PhaseLog phases(clock);
    phases.mark("main");
    QApplication app(argc, argv);
    phases.mark("QApplication");
    vedalin::qt::prepareApplication(app);
    phases.mark("prepareApplication");

    const std::optional<vedalin::TestContent> content = vedalin::builtInContent();
    if (!content) {
        std::fprintf(stderr, "the build carries no test content\n");
        return 1;
    }
    phases.mark("builtInContent");
    QString test_folder = app.arguments().value(1);
    std::optional<QTemporaryDir> own_folder;
    if (test_folder.isEmpty()) {
        own_folder.emplace(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("bench-startup-XXXXXX")));
        if (!makeTestFolder(*own_folder, *content)) {
            return 1;
        }
        test_folder = own_folder->path();
    }
    phases.mark("test-folder");

    vedalin::qt::QtHost host;
    vedalin::Test_Nach engine(*content, host, test_folder);
    phases.mark("Test_Nach");
    vedalin::qt::MainWindow window(engine, &host);
    phases.mark("MainWindow");
    vedalin::bench::FirstPaintProbe probe(clock);
    probe.watch(&window);
    probe.watch(window.centralWidget());
    stopAtStartUpBox(&probe, own_folder ? own_folder->path() : QString());
    engine.Form_Load();
    phases.mark("Form_Load");
    if (engine.ended()) {
        std::fprintf(stderr, "the program ended during start-up\n");
        return 1;
    }
    window.render();
    phases.mark("render");
    window.showFilled();
    phases.mark("showFilled");
    phases.print();
    return app.exec();
}
