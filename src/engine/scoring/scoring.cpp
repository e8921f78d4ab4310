#include "scoring/scoring.h"

#include "app/controls.h"
#include "app/test_nach.h"
#include "content/content_store.h"
#include "flow/question_sequence.h"

#include <cmath>

namespace vedalin {

int16_t weightedPercent(const ScoringInput& in, const TestContent& content) {
    double weight_sum = 0;
    float score = 0;
    for (int i = 1; i <= in.upper_position; ++i) {
        const int q = questionAtPosition(i, in.seq_offset, in.seq_step, in.question_count);
        const double weight = strictNumber(content.item(Family::Otgowori, 1, q)).value_or(0);
        weight_sum += weight;
        const int16_t given = (*in.given_answer)[q];
        if (given != -1 && given == (*in.correct_answer)[q]) {
            const double contribution = weight * (1 - (*in.hint_used)[q] * 0.01 * in.hint_penalty);
            score += float(contribution);
        }
    }
    if (weight_sum == 0) {
        return 0;
    }
    const float hundredfold = score * 100.0f;
    return int16_t(std::floor(double(hundredfold) / weight_sum));
}

QString gradeFor(int percent, const std::array<uint8_t, 16>& grade_limit,
                 const std::array<QString, 16>& grade_text, int grade_count) {
    QString grade = grade_text[grade_count];
    for (int k = grade_count; k >= 1; --k) {
        if (percent < grade_limit[k]) {
            grade = grade_text[k - 1];
        }
    }
    return grade;
}

QString numberText(double value) {
    // Whole numbers below 10^15 print as their digits in either form; the
    // integer form spares the shortest-digits search of every field of a
    // result file.
    constexpr double largestPlain = 1e15;
    const QString digits = value == std::trunc(value) && std::abs(value) < largestPlain
                               ? QString::number(qint64(value))
                               : QString::number(value, 'g', 15);
    return value < 0 ? digits : u' ' + digits;
}

int16_t Test_Nach::percentUpTo(int upper_position) const {
    ScoringInput in;
    in.upper_position = upper_position;
    in.seq_offset = state_.seq_offset;
    in.seq_step = state_.seq_step;
    in.question_count = state_.question_count;
    in.hint_penalty = setting(Setting::HintPenalty);
    in.given_answer = &state_.given_answer;
    in.correct_answer = &state_.correct_answer;
    in.hint_used = &state_.hint_used;
    return weightedPercent(in, content_);
}

void Test_Nach::Evaluate() {
    if (state_.nav.position < 1) {
        return;
    }
    state_.nav.percent = percentUpTo(std::max<int>(state_.nav.position, state_.mandatory_count));

    if (state_.gauge[EvaluationStepDrawn] < 1 && setting(Setting::ProgressBars) > 0) {
        state_.gauge[EvaluationStepDrawn] = 1;
        Update_Progress();
    } else {
        state_.gauge[EvaluationStepDrawn] = 0;
    }
    const bool shown = setting(Setting::Evaluation) > 0;
    screen_.Text_Dru[PercentBox].visible = shown;
    screen_.Text_Dru[GradeBox].visible = shown;
    if (state_.nav.position >= state_.mandatory_count) {
        screen_.Text_Dru[PercentBox].text = numberText(state_.nav.percent) + u'%';
        Show_Grade();
    }
    if (state_.given_answer[state_.nav.question] > 0) {
        Lock_Options();
        // Frozen for the rest of the run, as after an explanation.
        state_.answer_frozen[state_.nav.question] = true;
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
