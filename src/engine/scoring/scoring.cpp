#include "scoring/scoring.h"

#include "content/content_store.h"
#include "flow/question_sequence.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vedalin {

int16_t weightedPercent(const ScoringInput& in, const TestContent& content) {
    double weight_sum = 0;
    float score = 0;
    for (int i = 1; i <= in.upper_position; ++i) {
        const int q = questionAtPosition(i, in.seq_offset, in.seq_step, in.question_count);
        // The content's reader lets no other weight in; one that is not a
        // weight the program counts with counts nothing.
        const double weight = weightNumber(weightItem(content, q)).value_or(0);
        weight_sum += weight;
        const int16_t given = in.sheet->given_answer[q];
        if (given != -1 && given == in.sheet->correct_answer[q]) {
            const double contribution =
                weight * (1 - in.sheet->hint_used[q] * 0.01 * in.hint_penalty);
            score += float(contribution);
        }
    }
    if (weight_sum == 0) {
        return 0;
    }
    const float hundredfold = score * 100.0f;
    const double percent = std::floor(double(hundredfold) / weight_sum);
    // Within its 16 bits whatever the numbers: a hint penalty below 0 (a
    // crafted configuration) makes a hinted answer worth more than its
    // weight.
    if (!std::isfinite(percent)) {
        return 0;
    }
    return int16_t(std::clamp<double>(percent, std::numeric_limits<int16_t>::min(),
                                      std::numeric_limits<int16_t>::max()));
}

QString gradeFor(int percent, const std::array<uint8_t, gradeSlots>& grade_limit,
                 const std::array<QString, gradeSlots>& grade_text, int grade_count) {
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

} // namespace vedalin
