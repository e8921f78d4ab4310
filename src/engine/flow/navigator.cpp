#include "flow/navigator.h"

#include "flow/question_sequence.h"

#include <algorithm>

namespace vedalin {

namespace {

constexpr int fewestMandatory = 5;
constexpr int mostMandatory = 255;

} // namespace

ForwardStep forwardStep(const NavigationRules& rules, int position, bool answered) {
    if (position == rules.mandatory_count && rules.auto_finish && !rules.going_back) {
        return ForwardStep::FinishTest;
    }
    if (position == rules.question_count) {
        return ForwardStep::AtLastQuestion;
    }
    if (!answered && !rules.going_back) {
        return ForwardStep::AskLeaveUnanswered;
    }
    return ForwardStep::Move;
}

int nextPosition(const NavigationRules& rules, int position, bool answered) {
    return position < rules.question_count && (answered || rules.may_skip) ? position + 1
                                                                           : position;
}

int previousPosition(int position) {
    return position > 1 ? position - 1 : position;
}

bool backReachable(int furthest) {
    return furthest >= 2;
}

int mandatoryCount(int setting, int question_count) {
    if (setting > question_count) {
        return question_count;
    }
    return setting > fewestMandatory ? std::min(setting, mostMandatory) : fewestMandatory;
}

void Navigator::start(int question_count, int mandatory_count) {
    question_count_ = uint8_t(question_count);
    mandatory_count_ = uint8_t(mandatory_count);
    position_ = 0;
    furthest_ = 0;
    question_ = 0;
}

void Navigator::moveTo(int position) {
    position_ = int16_t(std::clamp(position, 0, int(question_count_)));
    furthest_ = std::max(furthest_, position_);
}

void Navigator::showQuestionAtPosition() {
    question_ = position_ == 0 ? 0
                               : int16_t(questionAtPosition(position_, sequence_.offset,
                                                            sequence_.step, question_count_));
}

} // namespace vedalin
