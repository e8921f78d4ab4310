#include "command_line.h"
#include "content/built_in_content.h"
#include "folder_check.h"
#include "main_window.h"
#include "message_box.h"
#include "messages/message_catalogue.h"
#include "qt_host.h"
#include "shell.h"
#include "signal_watcher.h"
#include "window/main_form.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    using vedalin::qt::CommandLine;
    const CommandLine command =
        vedalin::qt::parseCommandLine(vedalin::qt::commandLineArguments(argc, argv));
    if (command.request != CommandLine::Request::Run) {
        return vedalin::qt::answerCommandLine(command);
    }
    QApplication app(argc, argv);
    vedalin::qt::prepareApplication(app);
    const QString folder =
        command.folder.isEmpty() ? QCoreApplication::applicationDirPath() : command.folder;
    if (!vedalin::qt::acceptTestFolder(folder)) {
        return vedalin::qt::exitBadFolder;
    }

    const std::optional<vedalin::TestContent> content = vedalin::builtInContent();
    if (!content) {
        vedalin::qt::showMessageBox(nullptr, vedalin::contentMissingText(), vedalin::messageTitle,
                                    vedalin::stopBox);
        return int(vedalin::ExitStatus::Failed);
    }
    vedalin::qt::QtHost host;
    vedalin::Test_Nach engine(*content, host, folder);
    vedalin::qt::MainWindow window(engine, &host);
    const vedalin::qt::SignalWatcher signal_watcher([&window](int) { window.requestEnd(); });
    window.load();
    if (engine.ended()) {
        return int(host.exitStatus());
    }
    window.showFilled();
    return app.exec();
}
