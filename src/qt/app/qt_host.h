#pragma once

#include "window/host.h"

#include <random>

namespace vedalin::qt {

// The platform side of the engine: fonts, the clock, the drive type, the
// random generator and ending the program. What the engine asks of the
// window goes to the window that attached itself (MainWindow), boxes after
// a signal excepted: from then on each gives Escape's answer at once.
// Without a window, boxes and the colour dialog stand alone in the middle
// of the screen (the start-up's, before the window exists), and the timers,
// the flash and the help menu have nothing to do.
class QtHost : public Host {
public:
    // The window the engine runs in; nullptr detaches it.
    void attachWindow(WindowPort* window) { window_ = window; }

    MessageButton messageBox(const QString& text, const QString& title, BoxStyle style) override;
    void closeOpenBox() override;
    void runColourDialog(Cwiat& dialog) override;
    void popupHelpMenu() override;
    void runTimer(TimerId timer, int interval) override;
    void flashPoints(const std::vector<FlashPoint>& points, int pen_width) override;

    void storageWarning(const QString& text) override;
    void endProgram(ExitStatus status) override;
    bool endRequested() override { return end_requested_; }
    // A signal asks the program to end.
    void noteEndRequest() { end_requested_ = true; }
    QStringList screenFonts() override;
    double receivedFontSize(const FontModel& font) override;
    QString resolvedFontFamily(const QString& name) override;
    QDateTime now() override;
    DriveType driveType(const QString& folder) override;
    void seedRandom() override;
    double random() override;
    QList<FallbackFolder> fallbackFolders() override;
    QList<FallbackFolder> fallbackFoldersOf(uid_t user) override;

    // The status the program asked to end with (main returns it when the end
    // came before the event loop ran).
    ExitStatus exitStatus() const { return exit_status_; }

private:
    WindowPort* window_ = nullptr;
    std::mt19937_64 generator_{std::random_device{}()};
    ExitStatus exit_status_ = ExitStatus::Normal;
    bool end_requested_ = false;
};

} // namespace vedalin::qt
