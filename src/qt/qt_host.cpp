#include "qt_host.h"

#include "config/message_catalogue.h"
#include "message_box.h"
#include "platform/drive_type.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

namespace vedalin::qt {

MessageButton QtHost::messageBox(const QString& text, const QString& title, BoxStyle style) {
    QMessageBox box(window_);
    box.setWindowTitle(title);
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    box.setWindowModality(Qt::ApplicationModal);
    applyMessageStyle(box, style);
    box.exec();
    return toMessageButton(box.standardButton(box.clickedButton()));
}

void QtHost::storageWarning(const QString& text) {
    messageBox(text, messageTitle, okBox);
}

void QtHost::endProgram(ExitStatus status) {
    // Leaves the event loop once the current event is done; before the loop
    // runs, main() sees that the engine has ended and returns the status.
    exit_status_ = status;
    QCoreApplication::exit(int(status));
}

QStringList QtHost::screenFonts() {
    return QFontDatabase::families();
}

QDateTime QtHost::now() {
    return QDateTime::currentDateTime();
}

DriveType QtHost::driveType(const QString& folder) {
    return driveTypeOf(folder);
}

void QtHost::seedRandom() {
    generator_.seed(uint64_t(QDateTime::currentMSecsSinceEpoch()));
}

double QtHost::random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator_);
}

QStringList QtHost::fallbackFolders() {
    // The student's home, then the folder of temporary files that outlive a
    // restart, which every user may write.
    return {QDir::homePath(), QStringLiteral("/var/tmp")};
}

void QtHost::popupHelpMenu() {
    if (popup_help_) {
        popup_help_();
    }
}

} // namespace vedalin::qt
