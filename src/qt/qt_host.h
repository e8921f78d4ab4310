#pragma once

#include "app/host.h"

#include <functional>
#include <random>

class QWidget;

namespace vedalin::qt {

// The platform side of the engine: message boxes, fonts, the clock, the
// drive type, the random generator and ending the program.
class QtHost : public Host {
public:
    MessageButton messageBox(const QString& text, const QString& title, int style) override;
    void storageWarning(const QString& text) override;
    void endProgram() override;
    QStringList screenFonts() override;
    QDateTime now() override;
    int driveType(const QString& folder) override;
    void seedRandom() override;
    double random() override;
    void popupHelpMenu() override;
    QString fallbackFolder() override;

    void setWindow(QWidget* window) { window_ = window; }
    void setHelpMenuPopup(std::function<void()> popup) { popup_help_ = std::move(popup); }

private:
    QWidget* window_ = nullptr;
    std::function<void()> popup_help_;
    std::mt19937_64 generator_{std::random_device{}()};
};

} // namespace vedalin::qt
