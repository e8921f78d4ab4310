#include "app/test_nach.h"
#include "config/message_catalogue.h"
#include "content/built_in_content.h"
#include "main_window.h"
#include "qt_host.h"
#include "shell.h"
#include "signal_watcher.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vedalin::qt::prepareApplication(app);

    const std::optional<vedalin::TestContent> content = vedalin::builtInContent();
    if (!content) {
        QMessageBox::critical(nullptr, vedalin::messageTitle,
                              QStringLiteral("Съдържанието на теста липсва или е повредено."));
        return 1;
    }
    vedalin::qt::QtHost host;
    vedalin::Test_Nach engine(*content, host, QCoreApplication::applicationDirPath());
    vedalin::qt::MainWindow window(engine, &host);
    const vedalin::qt::SignalWatcher signal_watcher([&window](int) { window.requestEnd(); });
    window.load();
    if (engine.ended()) {
        return int(host.exitStatus());
    }
    window.showFilled();
    return app.exec();
}
