#pragma once

#include "app/host.h"

#include <functional>
#include <memory>
#include <random>

class QTimer;
class QWidget;

namespace vedalin::qt {

// The platform side of the engine: message boxes, fonts, the clock, the
// drive type, the random generator and ending the program.
class QtHost : public Host {
public:
    MessageButton messageBox(const QString& text, const QString& title, BoxStyle style) override;
    void closeOpenBox() override;
    void storageWarning(const QString& text) override;
    void endProgram(ExitStatus status) override;
    bool endRequested() override { return end_requested_; }
    // A signal asks the program to end.
    void noteEndRequest() { end_requested_ = true; }
    QStringList screenFonts() override;
    QDateTime now() override;
    DriveType driveType(const QString& folder) override;
    void seedRandom() override;
    double random() override;
    void popupHelpMenu() override;
    QStringList fallbackFolders() override;
    void runTimer(TimerId timer, int interval) override;
    void flashPoints(const std::vector<FlashPoint>& points, int pen_width) override;
    void runColourDialog(Cwiat& dialog) override;
    double receivedFontSize(const FontModel& font) override;
    QString resolvedFontFamily(const QString& name) override;

    void setWindow(QWidget* window) { window_ = window; }
    void setHelpMenuPopup(std::function<void()> popup) { popup_help_ = std::move(popup); }
    // Runs before a box or the dialog opens: the window shows what the model
    // holds (the second that fell due) under it.
    void setBeforeBox(std::function<void()> before_box) { before_box_ = std::move(before_box); }
    // Where the timers' ticks and the flash go: the window.
    void setTickReceiver(std::function<void(TimerId)> receiver) { on_tick_ = std::move(receiver); }
    void setFlashPainter(std::function<void(const std::vector<FlashPoint>&, int)> painter) {
        paint_flash_ = std::move(painter);
    }

    QtHost();
    ~QtHost() override;
    // The status the program asked to end with (main returns it when the end
    // came before the event loop ran).
    ExitStatus exitStatus() const { return exit_status_; }

private:
    QWidget* window_ = nullptr;
    std::function<void()> popup_help_;
    std::function<void()> before_box_;
    std::function<void(TimerId)> on_tick_;
    std::function<void(const std::vector<FlashPoint>&, int)> paint_flash_;
    std::unique_ptr<QTimer> timer1_;
    std::unique_ptr<QTimer> timer2_;
    std::mt19937_64 generator_{std::random_device{}()};
    ExitStatus exit_status_ = ExitStatus::Normal;
    bool end_requested_ = false;
};

} // namespace vedalin::qt
