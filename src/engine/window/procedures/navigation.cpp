/*
 * Turns clicks and keys into answers and moves between questions. Keys and clicks on an option's
 * text pass through the checks on the matching button before they reach the click handlers. A move
 * changes the navigator's position first, then restores the choice, picture and text of the new
 * question, decides whether its options are locked, and tells the clock and the journal. The
 * answer sheet holds what must outlast a move: answers, attempts, frozen questions and help used.
 */
#include "flow/answer_keys.h"
#include "flow/help_flags.h"
#include "flow/navigator.h"
#include "presentation/controls.h"
#include "window/main_form.h"

namespace vedalin {

void Test_Nach::cmdTest_Click(int index) {
    runEvent([this, index] {
        const int q = navigator_.question();
        switch (index) {
        case StartHelpButton:
            // One button has two uses: it starts the test while no question is shown and opens the
            // help menu afterwards.
            if (q == 0) {
                Start_Test();
            } else {
                host_.popupHelpMenu();
            }
            break;
        case EvaluateButton:
            // Needs an answer to the question on screen and a furthest position of at least 2.
            if (state_.sheet.given_answer[q] > 0 && navigator_.furthest() > 1) {
                Evaluate();
            }
            break;
        case ExplainButton:
            Explain_Question();
            break;
        case BackButton:
            Previous_Question();
            break;
        case ForwardButton:
            // Before the start there is no question to move on from (the
            // start itself shows the first one).
            if (q != 0) {
                Next_Question();
            }
            break;
        case HintButton:
            Remove_Wrong_Option();
            break;
        default:
            break;
        }
    });
}

void Test_Nach::cmdTest_DblClick(int index) {
    // A student who double-clicks an arrow asks for one step; the first
    // click has taken it. A second step would go past a question never
    // read: with going back off it would ask at once whether to leave that
    // question unanswered, skip it, or end the test at the last mandatory
    // one. On the other buttons each click is a request of its own, as it
    // always was.
    if (index == ForwardButton || index == BackButton) {
        return;
    }
    cmdTest_Click(index);
}

void Test_Nach::Otgowor_Click(int k) {
    runEvent([this, k] {
        const int q = navigator_.question();
        if (q == 0 || k < 1 || k > state_.option_count) {
            return;
        }
        // Checking slot k unchecks the others here, so exactly one option stays chosen.
        for (int slot = 1; slot <= state_.option_count; ++slot) {
            screen_.Otgowor[slot].checked = slot == k;
        }
        // A later click overwrites the answer, so the last choice counts; the attempts below keep
        // the number of clicks.
        state_.sheet.given_answer[q] = int16_t(k);
        // The count stops at 255: a 300th click still changes the answer but is recorded with 255
        // attempts.
        if (state_.sheet.attempts[q] < 255) {
            ++state_.sheet.attempts[q];
        }
        if (journal_) {
            // The journal gets both the slot and the digit at that place in option_order. With the
            // order "312", a click on slot 2 is written as slot 2 and digit 1.
            journal_->answer(q, k, state_.option_order.mid(k - 1, 1).toInt(),
                             state_.sheet.attempts[q]);
        }
    });
}

void Test_Nach::Text_otg_Click(int k) {
    runEvent([this, k] {
        if (k < 1 || k > state_.option_count) {
            return;
        }
        // A locked, hidden or removed slot takes no answer, whatever is
        // clicked.
        const Control& button = screen_.Otgowor[k];
        // Otgowor_Click does not look at the button's state itself, so key presses and text clicks
        // rely on this check.
        if (button.enabled && button.visible) {
            Otgowor_Click(k);
        }
    });
}

void Test_Nach::answerByKey(QChar key) {
    runEvent([this, key] {
        // A key that matches no option under the current label setting is ignored.
        if (const std::optional<int> slot =
                slotForKey(key, setting(Setting::OptionLabels), state_.option_count)) {
            Text_otg_Click(*slot);
        }
    });
}

void Test_Nach::moveByKey(bool forward) {
    runEvent([this, forward] {
        const int index = forward ? ForwardButton : BackButton;
        const Control& button = screen_.cmdTest[index];
        // Keys obey the same state as the mouse: while the penalty hold or a picture reveal has
        // the forward button disabled, the key does nothing either.
        if (button.enabled && button.visible) {
            cmdTest_Click(index);
        }
    });
}

namespace {

// With evaluation or explanations offered, an answered question shown again
// keeps its answer.
bool answersLockOnReturn(const Settings& settings) {
    return settings[Setting::Evaluation] > 0 || settings[Setting::ExplainMarks] > 0 ||
           settings[Setting::ExplainText] > 0;
}

} // namespace

NavigationRules Test_Nach::navigationRules() const {
    NavigationRules rules;
    rules.question_count = state_.question_count;
    rules.mandatory_count = navigator_.mandatoryCount();
    rules.auto_finish = setting(Setting::AutoFinish) > 0;
    rules.going_back = setting(Setting::GoingBack) > 0;
    rules.may_skip = setting(Setting::MaySkip) > 0;
    return rules;
}

void Test_Nach::Next_Question() {
    // The rules, position and answer are read before the move, since both the decision and the
    // target position depend on the question being left.
    const NavigationRules rules = navigationRules();
    const int q = navigator_.question();
    const int p = navigator_.position();
    const bool answered = state_.sheet.given_answer[q] > 0;
    switch (forwardStep(rules, p, answered)) {
    case ForwardStep::FinishTest:
        Finish_Test();
        return;
    case ForwardStep::AtLastQuestion:
        Greska_Otgowor1(Message::LastQuestion);
        return;
    case ForwardStep::AskLeaveUnanswered:
        // Only "No" keeps the student here; any other result goes on to the move.
        if (Greska_Otgowor1(Message::LeaveUnanswered) == MessageButton::No) {
            return;
        }
        break;
    case ForwardStep::Move:
        break;
    }
    navigator_.moveTo(nextPosition(rules, p, answered));
    Select_Question();
    // Read again after moveTo, because q still names the question just left.
    const int shown = navigator_.question();
    Restore_Choice();
    Show_Question_Picture();
    Clear_Result_Fields();
    Show_Question();
    // A frozen question stays locked whatever the settings say, as its correct option may already
    // have been shown.
    if (state_.sheet.answer_frozen[shown]) {
        Lock_Options();
    } else if (!answersLockOnReturn(state_.config.settings) ||
               navigator_.position() >= navigator_.furthest() ||
               state_.sheet.given_answer[shown] <= 0) {
        Unlock_Options();
    } else {
        Lock_Options();
    }
    clock_.questionShown();
    // When the evaluation has already drawn this step, the bar must not advance twice for it.
    // After these lines the flag is false on both paths, so the next move counts normally.
    if (!bars_.evaluationStepDrawn() && setting(Setting::ProgressBars) > 0 &&
        navigator_.furthest() > 1) {
        Update_Progress();
    } else {
        bars_.setEvaluationStepDrawn(false);
    }
    if (navigator_.furthest() > 1) {
        Reset_Time_Bar();
    }
    // Turns a negative mark into 0 once the question has been shown: seen, but not answered. An
    // answer already given is kept.
    if (state_.sheet.given_answer[shown] < 0) {
        state_.sheet.given_answer[shown] = 0;
    }
    // Comes after the locking above because Lock_Options switches this button off and
    // Unlock_Options does not switch it on.
    screen_.cmdTest[HintButton].enabled = true;
    if (journal_) {
        journal_->questionShown(navigator_.position(), shown, state_.sheet.correct_answer[shown],
                                state_.sheet.help_flags[shown]);
    }
}

void Test_Nach::Previous_Question() {
    if (!backReachable(navigator_.furthest())) {
        return;
    }
    // With going back off the position does not change: the same question is drawn again and its
    // result fields are kept.
    if (setting(Setting::GoingBack) > 0) {
        Clear_Result_Fields();
        navigator_.moveTo(previousPosition(navigator_.position()));
        Select_Question();
        Restore_Choice();
    }
    Show_Question_Picture();
    const int q = navigator_.question();
    // Unlike the forward move, this does not compare positions: with evaluation or explanations
    // on, an answered question is locked wherever it stands.
    if (!state_.sheet.answer_frozen[q] &&
        (!answersLockOnReturn(state_.config.settings) || state_.sheet.given_answer[q] <= 0)) {
        Unlock_Options();
    } else {
        Lock_Options();
    }
    Show_Question();
    clock_.questionShown();
    if (journal_) {
        journal_->questionShown(navigator_.position(), q, state_.sheet.correct_answer[q],
                                state_.sheet.help_flags[q]);
    }
}

void Test_Nach::Clear_Result_Fields() {
    screen_.Text_otg[InformationBox].text = QStringLiteral(" ");
    screen_.Text_Dru[PercentBox].text.clear();
    screen_.Text_Dru[GradeBox].text.clear();
}

// Also switches off the hint, which would otherwise still be offered for a question that takes no
// answer.
void Test_Nach::Lock_Options() {
    for (int k = 1; k <= state_.option_count; ++k) {
        screen_.Otgowor[k].enabled = false;
    }
    screen_.cmdTest[HintButton].enabled = false;
}

void Test_Nach::Unlock_Options() {
    for (int k = 1; k <= state_.option_count; ++k) {
        screen_.Otgowor[k].enabled = true;
    }
}

void Test_Nach::Mark_Options(MarkMode mode) {
    const int q = navigator_.question();
    if (mode == MarkAnswers) {
        const int c = state_.sheet.correct_answer[q];
        const int g = state_.sheet.given_answer[q];
        // A screen reader says what the marks show.
        if (c > 0 && c <= state_.option_count) {
            // Bold marks the correct option and underline a wrong choice. If the given answer is
            // the correct one, or there is none, only the bold mark appears.
            screen_.Text_otg[c].font.bold = true;
            screen_.Otgowor[c].accessibleDescription = QStringLiteral("Верен отговор");
            if (g != c && g > 0 && g <= state_.option_count) {
                screen_.Text_otg[g].font.underline = true;
                screen_.Otgowor[g].accessibleDescription = QStringLiteral("Грешен отговор");
            }
        }
    } else if (mode == ClearMarks) {
        // Also clears the underline and description that Remove_Wrong_Option leaves on an option.
        for (int k = 1; k <= state_.option_count; ++k) {
            screen_.Text_otg[k].font.bold = false;
            screen_.Text_otg[k].font.underline = false;
            screen_.Otgowor[k].accessibleDescription.clear();
        }
    }
}

void Test_Nach::Remove_Wrong_Option() {
    const int q = navigator_.question();
    if (q == 0 || Greska_Otgowor1(Message::HintOffer) != MessageButton::Yes) {
        return;
    }
    const int n = state_.option_count;
    screen_.cmdTest[HintButton].enabled = false;
    // The option follows from the question number, so repeating the hint on a question picks the
    // same one. With 4 options question 7 gives 3, and question 8 gives 0, which becomes 4.
    int b = q % n;
    if (b == 0) {
        b = n;
    }
    // The correct option must not be removed, so the next one is taken, wrapping at the end: if 4
    // of 4 is correct, option 1 goes instead.
    if (b == state_.sheet.correct_answer[q]) {
        ++b;
        if (b > n) {
            b = 1;
        }
    }
    screen_.Text_otg[b].font.underline = true;
    // A disabled button also stops the text click and the key, since Text_otg_Click checks it.
    screen_.Otgowor[b].enabled = false;
    screen_.Otgowor[b].accessibleDescription = QStringLiteral("Премахнат с подсказката");
    state_.sheet.hint_used[q] = 1;
    useHelp(state_.sheet.help_flags[q], HelpKind::Hint);
    if (journal_) {
        journal_->hint(q, b);
    }
}

} // namespace vedalin
