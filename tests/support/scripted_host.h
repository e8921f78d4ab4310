#pragma once

#include "app/host.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <deque>
#include <random>
#include <vector>

namespace vedalin::testing {

// A host for whole test runs without a window: message boxes are answered
// from a queue (OK or No when it is empty) and everything shown is recorded.
class ScriptedHost : public Host {
public:
    struct Shown {
        QString text;
        QString title;
        int style = 0;
    };

    MessageButton messageBox(const QString& text, const QString& title, int style) override {
        shown.push_back({text, title, style});
        if (!answers.empty()) {
            const MessageButton answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return (style & 0xF) == 4 ? MessageButton::No : MessageButton::Ok;
    }
    void storageWarning(const QString& text) override { storage_warnings << text; }
    void endProgram() override { ++end_requests; }
    QStringList screenFonts() override { return fonts; }
    QDateTime now() override { return clock; }
    int driveType(const QString& folder) override {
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
    QString fallbackFolder() override { return fallback_folder; }

    std::deque<MessageButton> answers;
    std::vector<Shown> shown;
    QStringList storage_warnings;
    int end_requests = 0;
    QStringList fonts{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Sans")};
    QDateTime clock = QDateTime(QDate(2026, 12, 22), QTime(9, 0));
    int drive_type = 2;
    QStringList drive_queries;
    int seeds = 0;
    // Values of the generator in order; past them a seeded generator goes on.
    std::deque<double> random_values;
    std::mt19937 generator{20261222};
    int random_draws = 0;
    int help_popups = 0;
    QString fallback_folder;
};

} // namespace vedalin::testing
