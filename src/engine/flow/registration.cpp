#include "app/test_nach.h"
#include "content/header.h"

namespace vedalin {

namespace {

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
        const bool registration = c == &screen_.Text_Dru[0] || c->kind == ControlKind::ComboBox;
        if (registration ? isBlank(c->text) : c->text.isEmpty()) {
            result = c->kind == ControlKind::ComboBox ? 1 : 2;
        }
    }
    return result;
}

void Test_Nach::Start_Test() {
    Control& name_box = screen_.Text_Dru[0];
    if (state_.settings[18] < 1) {
        if (isBlank(name_box.text)) {
            name_box.text = QStringLiteral("Анонимен");
        }
    } else if (Check_Student_Data() != 0) {
        Greska_Otgowor1(4);
        return;
    }
    const QString name = name_box.text;
    name_box.text = QStringLiteral("Генерирам последователността на въпросите");
    for (int k = 1; k <= state_.option_count; ++k) {
        screen_.Otgowor[k].enabled = true;
    }
    name_box.cursor = Cursor::NoDrop;

    Control& help_button = screen_.cmdTest[0];
    if (state_.settings[11] < 1) {
        help_button.enabled = false;
        help_button.visible = false;
    } else {
        help_button.text = QStringLiteral("Помощ");
        help_button.tooltip =
            QStringLiteral("Ще покаже допълнително обяснение (ако е въведено такова)");
    }
    screen_.Text_Dru[4].visible = false;
    screen_.Text_Dru[4].enabled = false;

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

    screen_.Label1[0].visible = true;
    screen_.Label1[3].visible = true;
    screen_.Label1[1].visible = false;
    screen_.cmdTest[1].enabled = state_.settings[3] >= 1;
    screen_.cmdTest[2].enabled = state_.settings[5] >= 1 || state_.settings[4] >= 1;
    screen_.cmdTest[3].enabled = state_.settings[2] >= 1;
    screen_.cmdTest[4].enabled = true;
    screen_.Timer1.enabled = true;
    screen_.Label1[0].visible = state_.settings[9] >= 1;
    screen_.cmdTest[5].visible = state_.settings[19] >= 1;
    name_box.text = name;

    Write_Result_Header();
    Next_Question();
}

void Test_Nach::Poema_Nastrojki() {
    Default_Grade_Scale();
    state_.mandatory_count =
        uint8_t(state_.settings[31] > 5 ? std::min<int>(state_.settings[31], 255) : 5);
    if (state_.settings[31] > state_.question_count) {
        state_.mandatory_count = state_.question_count;
    }
    screen_.form.caption = headerItem(content_, HeaderSubject);
    Generate_Sequence();
    for (int i = 0; i <= state_.question_count; ++i) {
        state_.given_answer[i] = -1;
        state_.correct_answer[i] = -1;
        state_.hint_used[i] = 0;
        state_.help_flags[i] = QStringLiteral("00000");
    }
    screen_.Text_Dru[2].text.clear();
    screen_.Text_Dru[3].text.clear();
    state_.given_answer[0] = 7;
}

} // namespace vedalin
