#include "scoring/scoring.h"

#include "presentation/controls.h"
#include "window/main_form.h"

namespace vedalin {

int16_t Test_Nach::percentUpTo(int upper_position) const {
    ScoringInput in;
    in.upper_position = upper_position;
    in.seq_offset = navigator_.sequence().offset;
    in.seq_step = navigator_.sequence().step;
    in.question_count = state_.question_count;
    in.hint_penalty = setting(Setting::HintPenalty);
    in.sheet = &state_.sheet;
    return weightedPercent(in, content_);
}

void Test_Nach::Evaluate() {
    const int position = navigator_.position();
    if (position < 1) {
        return;
    }
    state_.percent = percentUpTo(std::max(position, navigator_.mandatoryCount()));

    if (!bars_.evaluationStepDrawn() && setting(Setting::ProgressBars) > 0) {
        bars_.setEvaluationStepDrawn(true);
        Update_Progress();
    } else {
        bars_.setEvaluationStepDrawn(false);
    }
    const bool shown = setting(Setting::Evaluation) > 0;
    screen_.Text_Dru[PercentBox].visible = shown;
    screen_.Text_Dru[GradeBox].visible = shown;
    if (position >= navigator_.mandatoryCount()) {
        screen_.Text_Dru[PercentBox].text = numberText(state_.percent) + u'%';
        Show_Grade();
    }
    const int q = navigator_.question();
    if (state_.sheet.given_answer[q] > 0) {
        Lock_Options();
        // Frozen for the rest of the run, as after an explanation.
        state_.sheet.answer_frozen[q] = true;
    }
}

void Test_Nach::Show_Grade() {
    const ConfigContents& scale = state_.config;
    screen_.Text_Dru[GradeBox].text =
        gradeFor(state_.percent, scale.grade_limit, scale.grade_text, scale.grade_count);
}

void Test_Nach::Default_Grade_Scale() {
    state_.config.grade_text[0] = QStringLiteral("Слаб (2.00)");
    state_.config.grade_limit[0] = 0;
}

} // namespace vedalin
