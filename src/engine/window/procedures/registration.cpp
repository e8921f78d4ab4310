#include "content/header.h"
#include "flow/help_flags.h"
#include "presentation/controls.h"
#include "window/main_form.h"

#include <QFileInfo>

namespace vedalin {

namespace {

// The start counts position 0 as answered, so the first step forward asks
// nothing.
constexpr int16_t startAnswered = 7;

// A registration text of blanks alone registers nobody.
bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

} // namespace

uint8_t Test_Nach::Check_Student_Data() const {
    uint8_t result = 0;
    for (const Control* c : screen_.controls()) {
        if (c->kind != ControlKind::TextBox && c->kind != ControlKind::ComboBox) {
            continue;
        }
        const bool registration =
            c == &screen_.Text_Dru[NameBox] || c->kind == ControlKind::ComboBox;
        if (registration ? isBlank(c->text) : c->text.isEmpty()) {
            result = c->kind == ControlKind::ComboBox ? 1 : 2;
        }
    }
    return result;
}

void Test_Nach::Start_Test() {
    Control& name_box = screen_.Text_Dru[NameBox];
    if (setting(Setting::RegistrationRequired) < 1) {
        if (isBlank(name_box.text)) {
            name_box.text = QStringLiteral("Анонимен");
        }
    } else if (Check_Student_Data() != 0) {
        Greska_Otgowor1(Message::IncompleteRegistration);
        return;
    }
    run_started_ = true;
    const QString name = name_box.text;
    name_box.text = QStringLiteral("Генерирам последователността на въпросите");
    for (int k = 1; k <= state_.option_count; ++k) {
        screen_.Otgowor[k].enabled = true;
    }
    name_box.cursor = Cursor::NoDrop;

    Control& help_button = screen_.cmdTest[StartHelpButton];
    if (setting(Setting::Help) < 1) {
        help_button.enabled = false;
        help_button.visible = false;
    } else {
        help_button.text = QStringLiteral("Помощ");
        help_button.tooltip =
            QStringLiteral("Ще покаже допълнително обяснение (ако е въведено такова)");
    }
    screen_.Text_Dru[NoticeBox].visible = false;
    screen_.Text_Dru[NoticeBox].enabled = false;

    for (Control& combo : screen_.klas) {
        if (combo.items.isEmpty()) {
            combo.items << combo.text;
        } else {
            combo.items[0] = combo.text;
        }
    }
    name_box.enabled = false;
    for (Control& combo : screen_.klas) {
        combo.text = combo.items[0];
        combo.enabled = false;
    }

    Poema_Nastrojki();

    screen_.Label1[TimeDisplay].visible = true;
    screen_.Label1[TimeBarLegend].visible = true;
    screen_.Label1[FontCaption].visible = false;
    screen_.cmdTest[EvaluateButton].enabled = setting(Setting::Evaluation) >= 1;
    screen_.cmdTest[ExplainButton].enabled =
        setting(Setting::ExplainText) >= 1 || setting(Setting::ExplainMarks) >= 1;
    screen_.cmdTest[BackButton].enabled = setting(Setting::GoingBack) >= 1;
    screen_.cmdTest[ForwardButton].enabled = true;
    Timer1.setEnabled(true);
    screen_.Label1[TimeDisplay].visible = setting(Setting::TimeLabel) >= 1;
    screen_.cmdTest[HintButton].visible = setting(Setting::Hint) >= 1;
    name_box.text = name;

    Write_Result_Header();
    // The test has begun: from here on the run marker must outlast a power
    // loss, or the broken-off run could be started again. A result file just
    // made beside it took the folder, and so the marker's name, to the disk.
    const QString& created = result_writer_.lastCreated();
    marker_.flushName(!created.isEmpty() && QFileInfo(created).absolutePath() ==
                                                QFileInfo(state_.marker_path).absolutePath());
    openJournal();
    Check_Journal();
    Next_Question();
}

void Test_Nach::Poema_Nastrojki() {
    Default_Grade_Scale();
    navigator_.start(state_.question_count,
                     mandatoryCount(setting(Setting::MandatoryQuestions), state_.question_count));
    screen_.form.caption = headerItem(content_, HeaderSubject);
    Generate_Sequence();
    for (int i = 0; i <= state_.question_count; ++i) {
        state_.sheet.given_answer[i] = -1;
        state_.sheet.correct_answer[i] = -1;
        state_.sheet.hint_used[i] = 0;
        state_.sheet.help_flags[i] = noHelpFlags();
    }
    screen_.Text_Dru[PercentBox].text.clear();
    screen_.Text_Dru[GradeBox].text.clear();
    state_.sheet.given_answer[0] = startAnswered;
}

} // namespace vedalin
