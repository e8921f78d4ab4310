#pragma once

#include "flow/help_flags.h"

#include <QString>

namespace vedalin {

// Where each field of a result file's line stands, from 0, for the lines'
// writer (result_lines) and their reader (result_file_reader) alike.
namespace result_field {
// Every header and question line begins with who took the test.
inline constexpr int testCode = 0;
inline constexpr int className = 1;
inline constexpr int classNumber = 2;
inline constexpr int studentName = 3;
inline constexpr int whoFields = 4;

// A header line: a label before each of its values.
inline constexpr int dateLabel = 4;
inline constexpr int date = 5;
inline constexpr int timeLabel = 6;
inline constexpr int time = 7;
inline constexpr int optionOrderLabel = 8;
inline constexpr int optionOrder = 9;
inline constexpr int extraLabel = 10;

// A question line.
inline constexpr int question = 4;
inline constexpr int answer = 5;
inline constexpr int validityAndKey = 6; // "validity_key", such as " 1_ 2"
inline constexpr int weight = 7;
inline constexpr int seconds = 8;
inline constexpr int attempts = 9;
inline constexpr int helpFlags = 10; // "_" and the five flags

// Header, question and column-title lines hold this many fields.
inline constexpr int lineFields = 11;

// A summary line: its labels and values from the start; the grade words may
// hold the separator and so span fields, and its last summaryTailLabels
// fields are labels again.
inline constexpr int percentLabel = 0;
inline constexpr int percent = 1;
inline constexpr int gradeLabel = 2;
inline constexpr int grade = 3;
inline constexpr int summaryTailLabels = 7;
} // namespace result_field

// One question line of a run: what the program writes and what a reader of
// result files reads back.
struct QuestionRecord {
    int question = 0;
    int answer = 0;   // the authored option chosen, 0 when none
    int validity = 0; // 1 right, -1 wrong, 0 unanswered
    double key = 0;
    double weight = 0;
    int seconds = 0;
    int attempts = 0;
    QString help_flags; // five characters "0", "1" or "2"

    bool correct() const { return validity == 1; }
    bool used(HelpKind kind) const {
        const int place = int(kind) - 1;
        return place < help_flags.size() && help_flags[place] == helpUsed;
    }
    bool operator==(const QuestionRecord&) const = default;
};

} // namespace vedalin
