#include "timing/run_clock.h"

#include <algorithm>

namespace vedalin {

namespace {

constexpr int secondsPerMinute = 60;
constexpr int largestLimit = 32767;
// The hold comes at every fifth position.
constexpr int holdEvery = 5;

int16_t limitSeconds(int minutes) {
    return int16_t(std::min(minutes * secondsPerMinute, largestLimit));
}

} // namespace

TimeLimit timeLimit(int minutes_per_question, int minutes_per_test) {
    TimeLimit limit;
    limit.seconds = 1;
    limit.per_question = minutes_per_question > 0;
    limit.per_test = minutes_per_test > 0;
    if (limit.per_question) {
        limit.seconds = limitSeconds(minutes_per_question);
    }
    if (limit.per_test) {
        limit.seconds = limitSeconds(minutes_per_test);
    }
    return limit;
}

int holdUntil(int pace_seconds, int furthest) {
    // In a wide type: a pace of a hand-made file too large for 16 bits must
    // not wrap round to a negative hold.
    return pace_seconds * furthest;
}

bool penaltyHoldDue(bool hold_on, int pace_seconds, int furthest, int test_seconds) {
    return furthest % holdEvery == 0 && hold_on && test_seconds < holdUntil(pace_seconds, furthest);
}

void RunClock::countSecond() {
    ++question_seconds_;
    ++test_seconds_;
}

void RunClock::questionShown() {
    if (limit_.per_question) {
        question_seconds_ = 0;
    }
}

bool RunClock::timeOutQuestionDue(bool may_skip, bool positions_to_come) const {
    return question_seconds_ > 0 && question_seconds_ % limit_.seconds == 0 &&
           limit_.per_question && may_skip && positions_to_come;
}

bool RunClock::ranOut() const {
    return question_seconds_ > limit_.seconds && limit_.per_test;
}

void RunClock::holdSecond() {
    if (hold_start_ == 0) {
        hold_start_ = int16_t(test_seconds_);
    }
}

} // namespace vedalin
