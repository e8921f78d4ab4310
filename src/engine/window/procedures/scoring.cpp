#include "scoring/scoring.h"

#include "presentation/controls.h"
#include "window/main_form.h"

namespace vedalin {

int16_t Test_Nach::percentUpTo(int upper_position) const {
    ScoringInput in;
    in.upper_position = upper_position;
    in.seq_offset = state_.seq_offset;
    in.seq_step = state_.seq_step;
    in.question_count = state_.question_count;
    in.hint_penalty = setting(Setting::HintPenalty);
    in.sheet = &state_.sheet;
    return weightedPercent(in, content_);
}

void Test_Nach::Evaluate() {
    if (state_.nav.position < 1) {
        return;
    }
    state_.nav.percent = percentUpTo(std::max<int>(state_.nav.position, state_.mandatory_count));

    if (state_.bars[EvaluationStepDrawn] < 1 && setting(Setting::ProgressBars) > 0) {
        state_.bars[EvaluationStepDrawn] = 1;
        Update_Progress();
    } else {
        state_.bars[EvaluationStepDrawn] = 0;
    }
    const bool shown = setting(Setting::Evaluation) > 0;
    screen_.Text_Dru[PercentBox].visible = shown;
    screen_.Text_Dru[GradeBox].visible = shown;
    if (state_.nav.position >= state_.mandatory_count) {
        screen_.Text_Dru[PercentBox].text = numberText(state_.nav.percent) + u'%';
        Show_Grade();
    }
    if (state_.sheet.given_answer[state_.nav.question] > 0) {
        Lock_Options();
        // Frozen for the rest of the run, as after an explanation.
        state_.sheet.answer_frozen[state_.nav.question] = true;
    }
}

void Test_Nach::Show_Grade() {
    const ConfigContents& scale = state_.config;
    screen_.Text_Dru[GradeBox].text =
        gradeFor(state_.nav.percent, scale.grade_limit, scale.grade_text, scale.grade_count);
}

void Test_Nach::Default_Grade_Scale() {
    state_.config.grade_text[0] = QStringLiteral("Слаб (2.00)");
    state_.config.grade_limit[0] = 0;
}

} // namespace vedalin
