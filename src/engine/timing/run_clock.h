#pragma once

#include "presentation/layout.h"
#include "timing/time_bar.h"

#include <cstdint>

namespace vedalin {

// The run's time limit: its length in seconds (1 when none is set), and
// which settings set one. With both set the limit is the whole test's, while
// the time-out question and the visit's clock still follow the per-question
// setting.
struct TimeLimit {
    int16_t seconds = 0; // 0 until the configuration is read
    bool per_question = false;
    bool per_test = false;

    bool operator==(const TimeLimit&) const = default;
};

// The limit from the minutes the configuration sets (0: none), held in 16
// bits: a limit too large for them is cut to the largest one.
TimeLimit timeLimit(int minutes_per_question, int minutes_per_test);

// The penalty hold is due at every fifth position reached, while the test's
// seconds are fewer than pace_seconds times the positions reached.
int holdUntil(int pace_seconds, int furthest);
bool penaltyHoldDue(bool hold_on, int pace_seconds, int furthest, int test_seconds);

// The run's clock: the seconds of the visit (the question's clock under a
// per-question limit, else the clock the whole-test limit is judged by), the
// seconds of the whole test, the limit, the penalty hold, and the time bar
// that shows the limit running out. Both counters go on together, a second
// at a time; only the visit's starts again.
class RunClock {
public:
    void setLimit(TimeLimit limit) { limit_ = limit; }
    const TimeLimit& limit() const { return limit_; }

    // A second of the clock.
    void countSecond();
    // The visit's clock starts again: a "Да" to the time-out question, a
    // second of the penalty hold.
    void restartVisit() { question_seconds_ = 0; }
    // A question shown again by a move: under a per-question limit its
    // visit starts again.
    void questionShown();

    int questionSeconds() const { return question_seconds_; }
    int testSeconds() const { return test_seconds_; }

    // The per-question limit has run out once more: "Да премина ли ...?" is
    // due, when skipping is allowed and positions are still to come.
    bool timeOutQuestionDue(bool may_skip, bool positions_to_come) const;
    // The whole-test limit has run out.
    bool ranOut() const;

    // A second of the penalty hold: it begins now unless it began before.
    void holdSecond();
    // The hold began at this second (the flash).
    bool holdBeganNow() const { return hold_start_ == test_seconds_; }
    // The hold is over, or not due.
    void releaseHold() { hold_start_ = 0; }
    // The test's second the hold began at; 0 while none is held.
    int holdStart() const { return hold_start_; }

    // The time bar: full again, or a second further (false once full).
    void resetTimeBar(const LayoutRatios& ratios) { time_bar_.reset(ratios, limit_.seconds); }
    bool advanceTimeBar() { return time_bar_.advance(limit_.seconds); }
    // The bar's shapes as the layout was taken.
    void takeTimeBarShapes(const Geometry& left, const Geometry& used) {
        time_bar_.takeShapes(left, used);
    }
    const TimeBar& timeBar() const { return time_bar_; }

    bool operator==(const RunClock&) const = default;

private:
    TimeLimit limit_;
    int32_t question_seconds_ = 0;
    int32_t test_seconds_ = 0;
    int16_t hold_start_ = 0;
    TimeBar time_bar_;
};

} // namespace vedalin
