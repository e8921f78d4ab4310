#pragma once

#include "content/header.h"
#include "content_fixtures.h"
#include "presentation/controls.h"
#include "scratch_folder.h"
#include "scripted_host.h"
#include "window/main_form.h"

#include <optional>

namespace vedalin::testing {

// How one program start is set up, built up from its defaults: a start of
// the made-up test ABC (23 questions of 3 options, every key 1) in a folder
// of its own, on a fixed disk, with a configuration of the given settings.
//
//     TestRun run({{Setting::GoingBack, 1}});
//     TestRun run(RunSetup({{Setting::MaySkip, 1}}).questionCount(5).on(DriveRemovable));
struct RunSetup {
    RunSetup() = default;
    // The settings of ABC's configuration.
    RunSetup(QMap<Setting, int> s) : settings(std::move(s)) {}
    RunSetup(std::initializer_list<std::pair<Setting, int>> s) : settings(s) {}

    DriveType drive_type = DriveFixed;
    QMap<Setting, int> settings;
    int questions = 23;
    int options = 3;
    QStringList keys{QStringLiteral("1")};
    int stored_questions = 36;
    // Another test's content instead of the made-up one.
    std::optional<TestContent> content;
    // The configuration to write instead of ABC's with the settings above
    // (another test code or version, a grade scale) ...
    std::optional<ConfigSource> config;
    // ... or the bytes of a configuration file ...
    std::optional<QByteArray> config_bytes;
    // ... or none at all.
    bool no_config = false;
    // A folder shared with other starts (the next program start on the same
    // machine); its configuration is written only when one is given here.
    const ScratchFolder* folder = nullptr;

    RunSetup& on(DriveType d) { return drive_type = d, *this; }
    RunSetup& with(QMap<Setting, int> s) { return settings = std::move(s), *this; }
    RunSetup& questionCount(int n) { return questions = n, *this; }
    RunSetup& optionCount(int n) { return options = n, *this; }
    RunSetup& keyList(QStringList k) { return keys = std::move(k), *this; }
    RunSetup& storedQuestions(int n) { return stored_questions = n, *this; }
    RunSetup& test(TestContent c) { return content = std::move(c), *this; }
    RunSetup& configuredBy(ConfigSource c) { return config = std::move(c), *this; }
    RunSetup& configFile(QByteArray bytes) { return config_bytes = std::move(bytes), *this; }
    RunSetup& noConfig() { return no_config = true, *this; }
    RunSetup& in(const ScratchFolder& f) { return folder = &f, *this; }
};

// One program start and the student's actions as the window would forward
// them.
class TestRun {
public:
    explicit TestRun(RunSetup startup = {})
        : content_(startup.content ? *startup.content
                                   : makeContent(QString::number(startup.questions),
                                                 QString::number(startup.options),
                                                 startup.stored_questions, startup.keys)),
          shared_folder_(startup.folder) {
        host.drive_type = startup.drive_type;
        const ScratchFolder& f = folder();
        const QString config_name = testCode() + QStringLiteral(".CFG");
        if (startup.config_bytes) {
            f.write(config_name, *startup.config_bytes);
        } else if (startup.config) {
            f.writeConfig(config_name, *startup.config);
        } else if (!startup.no_config &&
                   (shared_folder_ == nullptr || !startup.settings.isEmpty())) {
            f.writeConfig(config_name, abcConfig(std::move(startup.settings)));
        }
    }

    Test_Nach& load() {
        window_.emplace(content_, host, folder().path());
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
        window_->screen().Text_Dru[NameBox].text = name;
        window_->screen().klas[NumberBox].text = number;
        window_->screen().klas[ClassNameBox].text = grade;
        window_->cmdTest_Click(StartHelpButton);
        return *window_;
    }
    void answer(int slot) { window_->Otgowor_Click(slot); }
    void forward() { window_->cmdTest_Click(ForwardButton); }
    void back() { window_->cmdTest_Click(BackButton); }
    // Seconds of the clock, as the host delivers its ticks.
    void tick(int seconds = 1) {
        for (int i = 0; i < seconds && !window_->ended(); ++i) {
            window_->Timer1_Timer();
        }
    }
    // "Изход", confirmed.
    void leave() {
        host.answers.push_front(MessageButton::Yes);
        window_->mnuKrajtest_Click();
    }

    Test_Nach& window() { return *window_; }
    bool loaded() const { return window_.has_value(); }
    const RunState& state() const { return window_->state(); }
    const ScreenModel& screen() const { return window_->screen(); }
    // The window's parts, read through their own interfaces.
    const Navigator& navigator() const { return window_->navigator(); }
    const RunClock& clock() const { return window_->clock(); }
    const ProgressBars& bars() const { return window_->bars(); }
    const PictureReveal& reveal() const { return window_->reveal(); }
    int position() const { return navigator().position(); }
    int question() const { return navigator().question(); }
    const ScratchFolder& folder() const {
        return shared_folder_ != nullptr ? *shared_folder_ : own_folder_;
    }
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
    QString testCode() const { return testCodeOf(content_); }

    ScratchFolder own_folder_;
    TestContent content_;
    const ScratchFolder* shared_folder_;
    std::optional<Test_Nach> window_;
};

} // namespace vedalin::testing
