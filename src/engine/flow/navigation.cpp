#include "app/test_nach.h"

namespace vedalin {

void Test_Nach::cmdTest_Click(int index) {
    if (ended_) {
        return;
    }
    switch (index) {
    case 0:
        if (state_.nav.question == 0) {
            Start_Test();
        } else {
            host_.popupHelpMenu();
        }
        break;
    case 1:
        if (state_.given_answer[state_.nav.question] > 0 && state_.nav.max_position > 1) {
            Evaluate();
        }
        break;
    case 2:
        Explain_Question();
        break;
    case 3:
        Previous_Question();
        break;
    case 4:
        Next_Question();
        break;
    case 5:
        Remove_Wrong_Option();
        break;
    default:
        break;
    }
}

void Test_Nach::Otgowor_Click(int k) {
    if (ended_ || state_.nav.question == 0 || k < 1 || k > state_.option_count) {
        return;
    }
    const int q = state_.nav.question;
    for (int slot = 1; slot <= state_.option_count; ++slot) {
        screen_.Otgowor[slot].checked = slot == k;
    }
    state_.given_answer[q] = int16_t(k);
    if (state_.attempts[q] < 255) {
        ++state_.attempts[q];
    }
}

bool Test_Nach::answerLocksOnReturn() const {
    return state_.settings[3] > 0 || state_.settings[4] > 0 || state_.settings[5] > 0;
}

void Test_Nach::Next_Question() {
    if (ended_) {
        return;
    }
    const int q = state_.nav.question;
    const int p = state_.nav.position;
    if (p == state_.mandatory_count && state_.settings[8] > 0 && state_.settings[2] < 1) {
        Finish_Test();
        return;
    }
    if (p == state_.question_count) {
        Greska_Otgowor1(23);
        return;
    }
    if (state_.given_answer[q] <= 0 && state_.settings[2] <= 0 &&
        Greska_Otgowor1(18) == QStringLiteral("No")) {
        return;
    }
    if (p < state_.question_count && (state_.given_answer[q] > 0 || state_.settings[6] > 0)) {
        state_.nav.position = int16_t(p + 1);
    }
    if (state_.nav.max_position < state_.nav.position) {
        state_.nav.max_position = state_.nav.position;
    }
    if (state_.nav.position <= state_.question_count) {
        Select_Question();
    }
    const int shown = state_.nav.question;
    Restore_Choice();
    Show_Question_Picture();
    Clear_Result_Fields();
    Show_Question();
    if (!answerLocksOnReturn() || state_.nav.position >= state_.nav.max_position ||
        state_.given_answer[shown] <= 0) {
        Unlock_Options();
    } else {
        Lock_Options();
    }
    if (state_.settings[33] > 0) {
        state_.question_seconds = 0;
    }
    if (state_.gauge[9] < 1 && state_.settings[15] > 0 && state_.nav.max_position > 1) {
        Update_Progress();
    } else {
        state_.gauge[9] = 0;
    }
    if (state_.nav.max_position > 1) {
        Reset_Time_Bar();
    }
    if (state_.given_answer[shown] < 0) {
        state_.given_answer[shown] = 0;
    }
    screen_.cmdTest[5].enabled = true;
}

void Test_Nach::Previous_Question() {
    if (ended_ || state_.nav.max_position < 2) {
        return;
    }
    if (state_.settings[2] > 0) {
        Clear_Result_Fields();
        if (state_.nav.position > 1) {
            --state_.nav.position;
        }
        if (state_.nav.position > 0) {
            Select_Question();
        }
        Restore_Choice();
    }
    Show_Question_Picture();
    if (!answerLocksOnReturn() || state_.given_answer[state_.nav.question] <= 0) {
        Unlock_Options();
    } else {
        Lock_Options();
    }
    Show_Question();
    if (state_.settings[33] > 0) {
        state_.question_seconds = 0;
    }
}

void Test_Nach::Clear_Result_Fields() {
    screen_.Text_otg[7].text = QStringLiteral(" ");
    screen_.Text_Dru[2].text.clear();
    screen_.Text_Dru[3].text.clear();
}

void Test_Nach::Lock_Options() {
    for (int k = 1; k <= state_.option_count; ++k) {
        screen_.Otgowor[k].enabled = false;
    }
    screen_.cmdTest[5].enabled = false;
}

void Test_Nach::Unlock_Options() {
    for (int k = 1; k <= state_.option_count; ++k) {
        screen_.Otgowor[k].enabled = true;
    }
}

void Test_Nach::Mark_Options(int mode) {
    const int q = state_.nav.question;
    if (mode == 1) {
        const int c = state_.correct_answer[q];
        const int g = state_.given_answer[q];
        if (c > 0 && c <= state_.option_count) {
            screen_.Text_otg[c].font.bold = true;
            if (g != c && g > 0 && g <= state_.option_count) {
                screen_.Text_otg[g].font.underline = true;
            }
        }
    } else if (mode == 2) {
        for (int k = 1; k <= state_.option_count; ++k) {
            screen_.Text_otg[k].font.bold = false;
            screen_.Text_otg[k].font.underline = false;
        }
    }
}

void Test_Nach::Remove_Wrong_Option() {
    if (ended_ || state_.nav.question == 0) {
        return;
    }
    if (Greska_Otgowor1(22) != QStringLiteral("Yes")) {
        return;
    }
    const int q = state_.nav.question;
    const int n = state_.option_count;
    screen_.cmdTest[5].enabled = false;
    int b = q % n;
    if (b == 0) {
        b = n;
    }
    if (b == state_.correct_answer[q]) {
        ++b;
        if (b > n) {
            b = 1;
        }
    }
    screen_.Text_otg[b].font.underline = true;
    screen_.Otgowor[b].enabled = false;
    state_.hint_used[q] = 1;
    state_.help_flags[q][0] = u'2';
}

} // namespace vedalin
