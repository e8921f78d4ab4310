#pragma once

#include "app/test_nach.h"
#include "content_fixtures.h"
#include "scripted_host.h"
#include "test_folder.h"

#include <optional>

namespace vedalin::testing {

// One program start on a test of code ABC in a folder of its own, with the
// given settings; the student's actions as the window would forward them.
class TestRun {
public:
    explicit TestRun(QMap<int, int> settings, int questions = 23, int options = 3,
                     const QStringList& keys = {QStringLiteral("1")}, int stored_questions = 36)
        : content_(makeContent(QString::number(questions), QString::number(options),
                               stored_questions, keys)) {
        folder_.writeConfig(QStringLiteral("ABC.CFG"), abcConfig(std::move(settings)));
    }

    Test_Nach& load() {
        window_.emplace(content_, host, folder_.path());
        window_->Form_Load();
        return *window_;
    }
    // Registers and presses "Въведи".
    Test_Nach& start(const QString& name = QStringLiteral("Иван Петров Иванов"),
                     const QString& number = QStringLiteral(" 5"),
                     const QString& grade = QStringLiteral("10а")) {
        if (!window_) {
            load();
        }
        window_->screen().Text_Dru[0].text = name;
        window_->screen().klas[0].text = number;
        window_->screen().klas[1].text = grade;
        window_->cmdTest_Click(0);
        return *window_;
    }
    void answer(int slot) { window_->Otgowor_Click(slot); }
    void forward() { window_->cmdTest_Click(4); }
    void back() { window_->cmdTest_Click(3); }

    Test_Nach& window() { return *window_; }
    const RunState& state() const { return window_->state(); }
    const ScreenModel& screen() const { return window_->screen(); }
    int position() const { return state().nav.position; }
    int question() const { return state().nav.question; }
    const TestFolder& folder() const { return folder_; }
    TestContent& content() { return content_; }
    // Texts of the message boxes shown so far, and forgets them.
    QStringList takeMessages() {
        QStringList texts;
        for (const auto& m : host.shown) {
            texts << m.text;
        }
        host.shown.clear();
        return texts;
    }

    ScriptedHost host;

private:
    TestFolder folder_;
    TestContent content_;
    std::optional<Test_Nach> window_;
};

} // namespace vedalin::testing
