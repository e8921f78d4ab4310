#pragma once

#include <cstdint>

namespace vedalin {

// The order the positions show the questions in: position p shows question
// questionAtPosition(p, offset, step, count). (0, 1) is the authored order;
// both are 0 before a run has drawn its order.
struct QuestionSequence {
    uint8_t offset = 0;
    uint8_t step = 0;

    bool operator==(const QuestionSequence&) const = default;
};

// What the arrows may do, from the settings and the test's size.
struct NavigationRules {
    int question_count = 0;
    int mandatory_count = 0;
    bool auto_finish = false;
    bool going_back = false;
    bool may_skip = false;
};

// What "→" does at a position, before anything moves.
enum class ForwardStep {
    FinishTest,         // the last mandatory position, finished by itself with no way back
    AtLastQuestion,     // nothing follows: the student is pointed to "Оцени"
    AskLeaveUnanswered, // unanswered with no way back: the student is asked first
    Move,               // on to nextPosition
};
ForwardStep forwardStep(const NavigationRules& rules, int position, bool answered);

// Where "→" leads from a position: the next one when the question there is
// answered or may be skipped, else the same one (shown again).
int nextPosition(const NavigationRules& rules, int position, bool answered);

// Where "←" leads from a position: the one before, never before the first.
int previousPosition(int position);

// "←" does anything only once a second question has been reached.
bool backReachable(int furthest);

// How many questions must be answered before the result counts: at least
// 5, at most 255, never more than the test has (when the setting asks for
// more than that).
int mandatoryCount(int setting, int question_count);

// Where the student is in the test: the position on screen (0 before the
// start, else 1 to the question count), the furthest position reached (never
// behind the position), the question shown (the one at the position), how
// many questions are mandatory, and the order of the questions.
class Navigator {
public:
    // A run begins, at position 0: the test's size and its mandatory count.
    void start(int question_count, int mandatory_count);
    // The order the run drew.
    void setSequence(QuestionSequence sequence) { sequence_ = sequence; }

    // To a position within the test (clamped to it); the furthest position
    // follows. The question there shows once Position_To_Question asks for
    // it (showQuestionAtPosition).
    void moveTo(int position);
    // The question at the position becomes the one on screen.
    void showQuestionAtPosition();

    int position() const { return position_; }
    int furthest() const { return furthest_; }
    int question() const { return question_; }
    int questionCount() const { return question_count_; }
    int mandatoryCount() const { return mandatory_count_; }
    QuestionSequence sequence() const { return sequence_; }

    bool operator==(const Navigator&) const = default;

private:
    int16_t position_ = 0;
    int16_t furthest_ = 0;
    int16_t question_ = 0;
    uint8_t question_count_ = 0;
    uint8_t mandatory_count_ = 0;
    QuestionSequence sequence_;
};

} // namespace vedalin
