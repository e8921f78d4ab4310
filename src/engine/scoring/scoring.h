#pragma once

#include "base/limits.h"
#include "flow/answer_sheet.h"

#include <QString>
#include <array>
#include <cstdint>

namespace vedalin {

class TestContent;

// What Evaluate reads of a test run.
struct ScoringInput {
    int upper_position = 0; // positions 1..upper_position count
    int seq_offset = 0;
    int seq_step = 1;
    int question_count = 0;
    int hint_penalty = 0; // per cent of a weight lost by a hint
    // The given and correct answers and the hints read.
    const AnswerSheet* sheet = nullptr;
};

// The success percentage: the weighted score in 32-bit floating point, the
// weights summed in 64-bit, score * 100 divided by that sum, the integer part.
// A weight sum of 0 (no weight, or weights that are not numbers) gives 0 per
// cent instead of a division by zero; a weight outside 0..maxWeight counts
// as 0, and a percentage beyond 16 bits is held at their limit.
int16_t weightedPercent(const ScoringInput& input, const TestContent& content);

// The grade words for a percentage: the last entry, from grade_count down to
// 1, whose limit exceeds the percentage gives way to the entry before it.
QString gradeFor(int percent, const std::array<uint8_t, gradeSlots>& grade_limit,
                 const std::array<QString, gradeSlots>& grade_text, int grade_count);

// The number-text form: a blank for the sign when not negative.
QString numberText(double value);

} // namespace vedalin
