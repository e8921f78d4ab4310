#include "qt_host.h"

#include "message_box.h"
#include "platform/drive_type.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

namespace vedalin::qt {

MessageButton QtHost::messageBox(const QString& text, const QString& title, int style) {
    QMessageBox box(window_);
    box.setWindowTitle(title);
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setWindowModality(Qt::ApplicationModal);
    applyMessageStyle(box, style);
    box.exec();
    return toMessageButton(box.standardButton(box.clickedButton()));
}

void QtHost::storageWarning(const QString& text) {
    QMessageBox box(window_);
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(text);
    box.setWindowModality(Qt::ApplicationModal);
    applyMessageStyle(box, 0);
    box.exec();
}

void QtHost::endProgram() {
    // Leaves the event loop once the current event is done; before the loop
    // runs, main() sees that the engine has ended and returns instead.
    QCoreApplication::exit(0);
}

QStringList QtHost::screenFonts() {
    return QFontDatabase::families();
}

QDateTime QtHost::now() {
    return QDateTime::currentDateTime();
}

int QtHost::driveType(const QString&) {
    return 2;
}

void QtHost::seedRandom() {
    generator_.seed(uint64_t(QDateTime::currentMSecsSinceEpoch()));
}

double QtHost::random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator_);
}

QString QtHost::fallbackFolder() {
    return QDir::homePath();
}

void QtHost::popupHelpMenu() {
    if (popup_help_) {
        popup_help_();
    }
}

} // namespace vedalin::qt
