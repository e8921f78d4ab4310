#pragma once

#include "presentation/cwiat.h"
#include "window/host.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <deque>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace vedalin::testing {

// A host for whole test runs without a window: message boxes are answered
// from a queue (Escape's answer, No or OK, when it is empty or the end was
// requested) and everything shown is recorded.
class ScriptedHost : public Host {
public:
    struct Shown {
        QString text;
        QString title;
        BoxStyle style;
    };

    MessageButton messageBox(const QString& text, const QString& title, BoxStyle style) override {
        shown.push_back({text, title, style});
        closing_ = false;
        if (on_box) {
            on_box(shown.back());
        }
        // A box the program closed while it was open, and every box after a
        // signal (as the shell gives it), gets Escape's answer.
        const bool closed = std::exchange(closing_, false);
        if (!closed && !end_requested && !answers.empty()) {
            const MessageButton answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return style.buttons == BoxButtons::YesNo ? MessageButton::No : MessageButton::Ok;
    }
    void closeOpenBox() override {
        ++box_closes;
        closing_ = true;
    }
    void storageWarning(const QString& text) override { storage_warnings << text; }
    void endProgram(ExitStatus status) override { end_requests.push_back(status); }
    bool endRequested() override { return end_requested; }
    QStringList screenFonts() override { return fonts; }
    QDateTime now() override { return clock; }
    DriveType driveType(const QString& folder) override {
        drive_queries << folder;
        return drive_type;
    }
    void seedRandom() override { ++seeds; }
    double random() override {
        ++random_draws;
        if (random_values.empty()) {
            return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
        }
        const double value = random_values.front();
        random_values.pop_front();
        return value;
    }
    void popupHelpMenu() override { ++help_popups; }
    QList<FallbackFolder> fallbackFolders() override {
        QList<FallbackFolder> folders;
        for (const QString& folder : fallback_folders) {
            folders << FallbackFolder{folder, false};
        }
        for (const QString& folder : shared_fallback_folders) {
            folders << FallbackFolder{folder, true};
        }
        return folders;
    }
    // Every user of a test's machine has the same folders.
    QList<FallbackFolder> fallbackFoldersOf(uid_t) override { return fallbackFolders(); }
    void runTimer(TimerId timer, int interval) override {
        (timer == TimerId::Timer1 ? timer1_interval : timer2_interval) = interval;
        timer_calls.push_back({timer, interval});
    }
    void flashPoints(const std::vector<FlashPoint>& points, int pen_width) override {
        flashes.push_back(points);
        flash_pen_width = pen_width;
    }
    // The student's actions in the colour dialog; without any it is left
    // with "Отказ".
    void runColourDialog(Cwiat& dialog) override {
        ++colour_dialogs;
        closing_ = false;
        if (in_colour_dialog) {
            in_colour_dialog(dialog);
        }
        closing_ = false;
        if (!dialog.closed()) {
            dialog.mnu_Otkaz_Click();
        }
    }
    double receivedFontSize(const FontModel& font) override { return font.size; }
    QString resolvedFontFamily(const QString& name) override {
        return name == QStringLiteral("Times New Roman") ? times_new_roman_drawn_as : name;
    }

    std::deque<MessageButton> answers;
    std::vector<Shown> shown;
    // How often the program closed the open box or dialog itself.
    int box_closes = 0;
    // Runs as each box is shown, before it is answered.
    std::function<void(const Shown&)> on_box;
    QStringList storage_warnings;
    std::vector<ExitStatus> end_requests;
    // A signal asked the program to end (set it from on_box for one that
    // comes while a box waits).
    bool end_requested = false;
    QStringList fonts{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Sans")};
    QDateTime clock = QDateTime(QDate(2026, 12, 22), QTime(9, 0));
    DriveType drive_type = DriveFixed;
    QStringList drive_queries;
    int seeds = 0;
    // Values of the generator in order; past them a seeded generator goes on.
    std::deque<double> random_values;
    std::mt19937 generator{20261222};
    int random_draws = 0;
    int help_popups = 0;
    // The fallback folders of the user's own, then those every user may
    // write.
    QStringList fallback_folders;
    QStringList shared_fallback_folders;
    // How the host runs the window's timers (0: stopped), and every call.
    int timer1_interval = 0;
    int timer2_interval = 0;
    std::vector<std::pair<TimerId, int>> timer_calls;
    std::vector<std::vector<FlashPoint>> flashes;
    int flash_pen_width = 0;
    std::function<void(Cwiat&)> in_colour_dialog;
    int colour_dialogs = 0;
    QString times_new_roman_drawn_as = QStringLiteral("Liberation Serif");

private:
    bool closing_ = false;
};

} // namespace vedalin::testing
