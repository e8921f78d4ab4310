#include "window/main_form.h"

#include "base/version.h"
#include "content/header.h"
#include "presentation/controls.h"

#include <QDir>
#include <algorithm>

namespace vedalin {

Test_Nach::Test_Nach(const TestContent& content, Host& host, QString test_folder)
    : content_(content), host_(host), test_folder_(std::move(test_folder)), screen_(designScreen()),
      reveal_(host, screen_.Timer2), Timer1(host, TimerId::Timer1, screen_.Timer1),
      result_writer_(host) {}

QString Test_Nach::testFilePath(const QString& extension) const {
    return QDir(test_folder_).filePath(state_.test_code + extension);
}

void Test_Nach::endProgram(ExitStatus status) {
    ended_ = true;
    // Like every file the program holds, the marker is closed at the end; a
    // marker still open then gets its line (the run ended in order).
    marker_.finish();
    host_.endProgram(status);
}

void Test_Nach::runEvent(const std::function<void()>& procedure, Bracket bracket) {
    // The gate: the only place that asks whether the program has ended.
    if (ended_) {
        return;
    }
    if (bracket == Bracket::None) {
        procedure();
        return;
    }
    tick_gate_.procedureBegins();
    procedure();
    switch (tick_gate_.procedureEnds(clock_.questionSeconds())) {
    case TickGate::Waiting::TimeOutQuestion:
        runEvent([this] { Ask_Move_On(); });
        break;
    case TickGate::Waiting::EndOfTest:
        runEvent([this] { Finish_Test(); }, Bracket::None);
        break;
    case TickGate::Waiting::Nothing:
        break;
    }
}

void Test_Nach::Form_Load() {
    // The start-up's steps, each through the gate: a fatal message in one
    // ends the program there, and the steps after it do not run.
    runEvent([this] {
        Check_Drive_Type();
        state_.test_code = testCodeOf(content_);
        state_.question_count =
            uint8_t(clampedQuestionCount(headerItem(content_, HeaderQuestions)));
        state_.option_count = uint8_t(clampedOptionCount(headerItem(content_, HeaderOptions)));
        screen_.awtor_T.caption = headerItem(content_, HeaderAuthor);
        screen_.form.caption =
            headerItem(content_, HeaderTitle) + QStringLiteral("Версия ") + programVersion;
        state_.config_path = testFilePath(QStringLiteral(".CFG"));
        state_.marker_path = testFilePath(QStringLiteral(".0AS"));
        Check_Config_File(state_.config_path);
    });
    runEvent([this] {
        Fill_Font_List();
        Read_Config(state_.config_path);
    });
    runEvent([this] {
        mnu_help_Za_Test_Click();
        clock_.setLimit(
            timeLimit(setting(Setting::MinutesPerQuestion), setting(Setting::MinutesPerTest)));
        Check_Run_Marker();
    });
    runEvent([this] {
        for (int slot = 6; slot > state_.option_count; --slot) {
            screen_.Text_otg[slot].visible = false;
            screen_.Otgowor[slot].visible = false;
        }
        Apply_Appearance();
        for (MenuItem* item : {&screen_.mnu_help_dopuln_wypros, &screen_.mnu_Test_Dis_OtgoworiN,
                               &screen_.mnu_help_dopuln_pomoshN}) {
            item->enabled = true;
        }
        Capture_Layout();
        Show_Question_Picture();
        // The reveal's timer stays off until a reveal; its patterns are
        // filled when the first one begins (Explain_Question), off the way
        // to the window.
        reveal_.stop();
    });
}

} // namespace vedalin
