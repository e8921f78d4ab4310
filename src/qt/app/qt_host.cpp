#include "app/qt_host.h"

#include "messages/message_catalogue.h"
#include "platform/drive_type.h"
#include "widgets/cwiat_dialog.h"
#include "widgets/message_box.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

namespace vedalin::qt {

void QtHost::runTimer(TimerId id, int interval) {
    if (window_ != nullptr) {
        window_->runTimer(id, interval);
    }
}

void QtHost::flashPoints(const std::vector<FlashPoint>& points, int pen_width) {
    if (window_ != nullptr) {
        window_->flashPoints(points, pen_width);
    }
}

void QtHost::runColourDialog(Cwiat& dialog) {
    if (window_ != nullptr) {
        window_->runColourDialog(dialog);
    } else {
        runCwiatDialog(dialog, nullptr);
    }
}

double QtHost::receivedFontSize(const FontModel& font) {
    return qt::receivedFontSize(font);
}

QString QtHost::resolvedFontFamily(const QString& name) {
    return qt::resolvedFontFamily(name);
}

MessageButton QtHost::messageBox(const QString& text, const QString& title, BoxStyle style) {
    if (end_requested_) {
        // The program is being ended (a shutdown): nobody is there to answer.
        return style.buttons == BoxButtons::YesNo ? MessageButton::No : MessageButton::Ok;
    }
    if (window_ != nullptr) {
        return window_->messageBox(text, title, style);
    }
    return showMessageBox(nullptr, text, title, style);
}

void QtHost::closeOpenBox() {
    if (window_ != nullptr) {
        window_->closeOpenBox();
    } else {
        closeActiveBox();
    }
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

QList<FallbackFolder> QtHost::fallbackFolders() {
    // The student's home (as the session names it), then the folder of
    // temporary files that outlive a restart, which every user may write.
    return {{QDir::homePath(), false}, {sharedFallbackFolder, true}};
}

QList<FallbackFolder> QtHost::fallbackFoldersOf(uid_t user) {
    return accountFallbackFolders(user);
}

void QtHost::popupHelpMenu() {
    if (window_ != nullptr) {
        window_->popupHelpMenu();
    }
}

} // namespace vedalin::qt
