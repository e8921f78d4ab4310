#pragma once

#include "base/limits.h"

#include <QString>
#include <array>
#include <cstdint>

namespace vedalin {

// What a test run holds of each question, indexed by question number (index
// 0 is no question): what travels together from the clicks to the grade and
// the result file. The window fills it as the student works, scoring reads
// it, the result lines are made of it, and the reader of an answer journal
// rebuilds it for a run that was broken off.
struct AnswerSheet {
    // -1 never shown, 0 shown and unanswered, else the slot 1..6 chosen.
    std::array<int16_t, questionSlots> given_answer{};
    // The slot in which the correct option is shown; -1 while none.
    std::array<int16_t, questionSlots> correct_answer{};
    // One character per kind of help (flow/help_flags.h).
    std::array<QString, questionSlots> help_flags;
    std::array<uint8_t, questionSlots> hint_used{};
    std::array<uint8_t, questionSlots> attempts{};
    // Seconds spent on the question, over all its visits.
    std::array<int16_t, questionSlots> question_time{};
    // An answer frozen by "Обясни" or "Оцени" stays frozen for the rest of
    // the run, wherever the student goes.
    std::array<bool, questionSlots> answer_frozen{};

    bool operator==(const AnswerSheet&) const = default;
};

} // namespace vedalin
