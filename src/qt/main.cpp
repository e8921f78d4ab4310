#include "app/test_nach.h"
#include "command_line.h"
#include "content/built_in_content.h"
#include "folder_check.h"
#include "main_window.h"
#include "qt_host.h"
#include "shell.h"

#include <QApplication>
#include <QMessageBox>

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
        QMessageBox::critical(nullptr, QStringLiteral("Ведалин"),
                              QStringLiteral("Съдържанието на теста липсва или е повредено."));
        return 1;
    }
    vedalin::qt::QtHost host;
    vedalin::Test_Nach engine(*content, host, folder);
    vedalin::qt::MainWindow window(engine, &host);
    engine.Form_Load();
    if (engine.ended()) {
        return 0;
    }
    window.render();
    window.showFilled();
    return app.exec();
}
