#include "qt_host.h"

#include "config/message_catalogue.h"
#include "cwiat_dialog.h"
#include "message_box.h"
#include "platform/drive_type.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QTimer>

namespace vedalin::qt {

QtHost::QtHost() : timer1_(std::make_unique<QTimer>()), timer2_(std::make_unique<QTimer>()) {
    for (auto [timer, id] :
         {std::pair{timer1_.get(), TimerId::Timer1}, std::pair{timer2_.get(), TimerId::Timer2}}) {
        // Ticks go out with the precision the reveal's few milliseconds need.
        timer->setTimerType(Qt::PreciseTimer);
        // A tick goes out from an event of its own, not from inside the
        // timer's activation: a timer does not fire again while its own
        // handler waits, and the handler may wait in a box (the time-out
        // question) while time goes on. A tick queued before the timer was
        // stopped is dropped.
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, id = id] {
            QMetaObject::invokeMethod(
                timer,
                [this, timer, id] {
                    if (on_tick_ && timer->isActive()) {
                        on_tick_(id);
                    }
                },
                Qt::QueuedConnection);
        });
    }
}

QtHost::~QtHost() = default;

void QtHost::runTimer(TimerId id, int interval) {
    QTimer* timer = id == TimerId::Timer1 ? timer1_.get() : timer2_.get();
    if (interval <= 0) {
        timer->stop();
    } else {
        timer->start(interval);
    }
}

void QtHost::flashPoints(const std::vector<FlashPoint>& points, int pen_width) {
    if (paint_flash_) {
        paint_flash_(points, pen_width);
    }
}

void QtHost::runColourDialog(Cwiat& dialog) {
    if (before_box_) {
        before_box_();
    }
    runCwiatDialog(dialog, window_);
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
    if (before_box_) {
        before_box_();
    }
    return showMessageBox(window_, text, title, style);
}

void QtHost::closeOpenBox() {
    // Called from a tick inside the box's own event loop: the box ends as
    // Escape ends it when the tick is done.
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->close();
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
