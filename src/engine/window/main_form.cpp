#include "window/main_form.h"

#include "base/version.h"
#include "content/header.h"
#include "presentation/controls.h"

#include <QDir>
#include <algorithm>

namespace vedalin {

Test_Nach::Test_Nach(const TestContent& content, Host& host, QString test_folder)
    : content_(content), host_(host), test_folder_(std::move(test_folder)), screen_(designScreen()),
      Timer1(host, TimerId::Timer1, screen_.Timer1), Timer2(host, TimerId::Timer2, screen_.Timer2),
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

void Test_Nach::Form_Load() {
    if (ended_) {
        return;
    }
    Check_Drive_Type();
    state_.test_code = testCodeOf(content_);
    state_.question_count = uint8_t(clampedQuestionCount(headerItem(content_, HeaderQuestions)));
    state_.option_count = uint8_t(clampedOptionCount(headerItem(content_, HeaderOptions)));
    screen_.awtor_T.caption = headerItem(content_, HeaderAuthor);
    screen_.form.caption =
        headerItem(content_, HeaderTitle) + QStringLiteral("Версия ") + programVersion;
    state_.config_path = testFilePath(QStringLiteral(".CFG"));
    state_.marker_path = testFilePath(QStringLiteral(".0AS"));

    Check_Config_File(state_.config_path);
    Fill_Font_List();
    Read_Config(state_.config_path);
    if (ended_) {
        return;
    }
    mnu_help_Za_Test_Click();

    // Minutes to seconds, held in 16 bits: a limit too large for them is cut
    // to the largest one instead of wrapping round to a negative number.
    const auto seconds = [](int minutes) { return int16_t(std::min(minutes * 60, 32767)); };
    state_.time_limit = 1;
    if (setting(Setting::MinutesPerQuestion) > 0) {
        state_.time_limit = seconds(setting(Setting::MinutesPerQuestion));
    }
    if (setting(Setting::MinutesPerTest) > 0) {
        state_.time_limit = seconds(setting(Setting::MinutesPerTest));
    }
    Check_Run_Marker();
    if (ended_) {
        return;
    }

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
    state_.nav.question = 0;
    Show_Question_Picture();
    // The reveal's timer stays off until a reveal; its table is filled when
    // the first one begins (Explain_Question), off the way to the window.
    Timer2.setEnabled(false);
}

} // namespace vedalin
