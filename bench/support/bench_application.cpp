#include "bench_application.h"

#include "widgets/shell.h"

#include <QApplication>

namespace vedalin::bench {

namespace {

QtMessageHandler qtHandler = nullptr;

void dropSizeHintNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text == QStringLiteral("This plugin does not support propagateSizeHints()")) {
        return;
    }
    qtHandler(type, context, text);
}

} // namespace

void dropSizeHintNotices() {
    qtHandler = qInstallMessageHandler(dropSizeHintNotice);
}

QApplication& benchApplication(const char* name) {
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    static QApplication* const app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        dropSizeHintNotices();
        auto* made = new QApplication(argc, argv);
        vedalin::qt::prepareApplication(*made);
        return made;
    }();
    return *app;
}

} // namespace vedalin::bench
