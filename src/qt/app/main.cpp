/*
 * Takes a start through stages, each of which can end it before the next: command line, folder,
 * test content, loading the engine. Only then is the window shown and the event loop entered.
 */
#include "app/command_line.h"
#include "app/folder_check.h"
#include "app/main_window.h"
#include "app/qt_host.h"
#include "app/signal_watcher.h"
#include "content/built_in_content.h"
#include "messages/message_catalogue.h"
#include "widgets/message_box.h"
#include "widgets/shell.h"
#include "window/main_form.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    using vedalin::qt::CommandLine;
    const CommandLine command =
        vedalin::qt::parseCommandLine(vedalin::qt::commandLineArguments(argc, argv));
    // Answered before QApplication is constructed, so help, version and faults need no display.
    if (command.request != CommandLine::Request::Run) {
        return vedalin::qt::answerCommandLine(command);
    }
    QApplication app(argc, argv);
    vedalin::qt::prepareApplication(app);
    // Before the window is there, a request to end answers the box that
    // waits, and the program ends as that box's fault says.
    vedalin::qt::MainWindow* shown_window = nullptr;
    const vedalin::qt::SignalWatcher signal_watcher([&shown_window](int) {
        if (shown_window != nullptr) {
            shown_window->requestEnd();
        } else if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
        }
    });
    const QString folder =
        command.folder.isEmpty() ? QCoreApplication::applicationDirPath() : command.folder;
    if (!vedalin::qt::acceptTestFolder(folder)) {
        return vedalin::qt::exitBadFolder;
    }

    // The test packed into this program's file, else the built-in one.
    const vedalin::ProgramContent content =
        vedalin::programContent(QCoreApplication::applicationFilePath());
    if (!content.content) {
        vedalin::qt::showStartUpFault(content.problem);
        return int(vedalin::ExitStatus::Failed);
    }
    // Locals are destroyed in reverse order: the window's destructor still calls the host, so the
    // host must be declared first.
    vedalin::qt::QtHost host;
    vedalin::Test_Nach engine(*content.content, host, folder);
    vedalin::qt::MainWindow window(engine, &host);
    // Set before load(), so that a request to end while a start-up box waits reaches requestEnd(),
    // which closes the box and leaves load() to end the test.
    shown_window = &window;
    window.load();
    if (engine.ended()) {
        return int(host.exitStatus());
    }
    window.showFilled();
    return app.exec();
}
