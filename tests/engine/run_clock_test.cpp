// The run's clock on its own: the limit from the settings, the time-out
// question and the end of the whole-test time at their edges, the visit's
// clock, the penalty hold, and the time bar.
#include "presentation/layout.h"
#include "timing/run_clock.h"

#include <gtest/gtest.h>

using namespace vedalin;

namespace {

// Steps a RunClock by hand through countSecond, so no test waits on real time and an edge is
// reached by an exact number of calls. clockWith sets the limit first and then counts, and the
// limit's two flags stand for a per-question and a whole-test length, in that order. Where a rule
// depends on a single moment, a table gives that moment and its neighbours. The hold and time bar
// tests keep one clock and go on stepping it, because what they check is what carries over from
// one call to the next.
RunClock clockWith(TimeLimit limit, int seconds = 0) {
    RunClock clock;
    clock.setLimit(limit);
    for (int i = 0; i < seconds; ++i) {
        clock.countSecond();
    }
    return clock;
}

// Taken at the design's own client size, so the bar tests can state their expected heights as
// plain design twips.
LayoutRatios designRatios() {
    return captureLayout(designScreen(), designClientWidth, designClientHeight, 3);
}

} // namespace

TEST(TimeLimit, FromTheMinutesSet) {
    // With no minutes set the limit is 1 and both flags are off; negative minutes count as none.
    // 600 minutes would be 36000 seconds and is cut to 32767, while 546 minutes, 32760 seconds, is
    // the most that still fits.
    const struct {
        int per_question;
        int per_test;
        TimeLimit limit;
    } cases[] = {
        {0, 0, {1, false, false}},
        {2, 0, {120, true, false}},
        {0, 45, {2700, false, true}},
        // Both set: the whole test's length, and both kinds.
        {2, 45, {2700, true, true}},
        {-1, -1, {1, false, false}},
        // Cut to 16 bits, never wrapped.
        {600, 0, {32767, true, false}},
        {0, 546, {32760, false, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeLimit(c.per_question, c.per_test), c.limit)
            << c.per_question << " " << c.per_test;
    }
}

TEST(RunClock, TheTimeOutQuestionAtEachMultipleOfTheLimitOnly) {
    const TimeLimit minute{60, true, false};
    // The question is due on the exact second only: 60 asks, 61 does not, 120 asks again. Second 0
    // is also a multiple of 60 but must not ask, and either condition being false suppresses it.
    const struct {
        TimeLimit limit;
        int seconds;
        bool may_skip;
        bool positions_to_come;
        bool due;
    } cases[] = {
        {minute, 0, true, true, false},
        {minute, 59, true, true, false},
        {minute, 60, true, true, true},
        {minute, 61, true, true, false},
        {minute, 120, true, true, true},
        {minute, 60, false, true, false},
        {minute, 60, true, false, false},
        // A whole-test limit never asks.
        {{60, false, true}, 60, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clockWith(c.limit, c.seconds).timeOutQuestionDue(c.may_skip, c.positions_to_come),
                  c.due)
            << c.seconds << " " << c.may_skip << " " << c.positions_to_come;
    }
}

TEST(RunClock, TheWholeTestTimeRunsOutAfterItsLastSecond) {
    // The comparison is strict: 600 counted seconds are still inside a limit of 600 and the 601st
    // ends the test. A per-question limit never ends the test this way.
    EXPECT_FALSE(clockWith({600, false, true}, 600).ranOut());
    EXPECT_TRUE(clockWith({600, false, true}, 601).ranOut());
    EXPECT_FALSE(clockWith({600, true, false}, 601).ranOut());
}

TEST(RunClock, TheVisitsClockStartsAgainTheTestsGoesOn) {
    for (const bool per_question : {false, true}) {
        RunClock clock = clockWith({60, per_question, !per_question}, 5);
        clock.questionShown();
        // Showing a question sets the visit's count to 0 only under a per-question limit; under a
        // whole-test limit it stays at 5. restartVisit below clears it under both, and neither
        // call touches the test's own count.
        EXPECT_EQ(clock.questionSeconds(), per_question ? 0 : 5);
        EXPECT_EQ(clock.testSeconds(), 5);
        clock.countSecond();
        clock.restartVisit();
        EXPECT_EQ(clock.questionSeconds(), 0);
        EXPECT_EQ(clock.testSeconds(), 6);
    }
}

TEST(PenaltyHold, DueAtEveryFifthPositionUntilThePace) {
    // The pace is 30 seconds a position, so at position 5 the hold lasts until 5 * 30 = 150:
    // second 149 is held, 150 is not. Position 4 is no multiple of five, and at position 0 the end
    // is 0 as well.
    const struct {
        bool on;
        int furthest;
        int test_seconds;
        bool due;
    } cases[] = {
        {true, 5, 149, true},   {true, 5, 150, false}, {true, 4, 10, false}, {true, 10, 299, true},
        {true, 10, 300, false}, {false, 5, 10, false}, {true, 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(penaltyHoldDue(c.on, 30, c.furthest, c.test_seconds), c.due)
            << c.furthest << " " << c.test_seconds;
    }
    // A pace too large for 16 bits holds, never wraps to a negative end.
    EXPECT_EQ(holdUntil(32767, 5), 163835);
    // 40000 lies below the end of 163835 but above the largest signed 16-bit number, so an end
    // kept in 16 bits would release this hold too early.
    EXPECT_TRUE(penaltyHoldDue(true, 32767, 5, 40000));
}

TEST(PenaltyHold, BeginsOnceAndEnds) {
    // Counting to 101 first keeps a real start apart from 0, which holdStart returns when no hold
    // is on. Later held seconds must leave the first start in place.
    RunClock clock = clockWith({1, false, false}, 101);
    EXPECT_EQ(clock.holdStart(), 0);
    clock.holdSecond();
    EXPECT_EQ(clock.holdStart(), 101);
    EXPECT_TRUE(clock.holdBeganNow());
    clock.countSecond();
    clock.holdSecond();
    EXPECT_EQ(clock.holdStart(), 101);
    EXPECT_FALSE(clock.holdBeganNow());
    clock.releaseHold();
    EXPECT_EQ(clock.holdStart(), 0);
}

TEST(TimeBar, AStepASecondUntilTheLimitThenFull) {
    const struct {
        int limit;
        float step;
    } cases[] = {{60, 68}, {3, 1366}, {1, 4100}, {5000, 0}};
    // The step is 4100 divided by the limit with the fraction dropped: 4100 / 60 gives 68, 4100 /
    // 3 gives 1366, and 4100 / 5000 gives 0, a bar that counts its seconds without moving.
    for (const auto& c : cases) {
        RunClock clock = clockWith({int16_t(c.limit), true, false});
        clock.resetTimeBar(designRatios());
        const TimeBarGauges start = clock.timeBar().gauges();
        // The design's time-left shape, 4100 twips high; the step in whole
        // twips.
        EXPECT_FLOAT_EQ(start.left_height, 4100) << c.limit;
        EXPECT_EQ(start.step, c.step) << c.limit;
        // Capped at 100 steps so that the limit of 5000 stays short; only the smaller limits are
        // driven until the bar is full.
        for (int s = 1; s <= std::min(c.limit, 100); ++s) {
            ASSERT_TRUE(clock.advanceTimeBar()) << s;
            EXPECT_EQ(clock.timeBar().gauges().seconds_drawn, s);
        }
        if (c.limit <= 100) {
            const TimeBar full = clock.timeBar();
            EXPECT_FALSE(clock.advanceTimeBar()) << c.limit;
            EXPECT_EQ(clock.timeBar(), full) << c.limit;
            // The dropped fraction is never made up: with a limit of 60 the used part grows by 60
            // * 68 = 4080 twips, not by 4100.
            EXPECT_FLOAT_EQ(full.gauges().used_height, start.used_height + c.limit * c.step);
        }
        clock.resetTimeBar(designRatios());
        EXPECT_EQ(clock.timeBar().gauges(), start) << c.limit;
    }
}

TEST(TimeBar, ItsShapesFollowItsGauges) {
    RunClock clock = clockWith({60, true, false});
    clock.resetTimeBar(designRatios());
    clock.takeTimeBarShapes({300, 500, 200, 4100}, {300, 4580, 200, 20});
    for (int s = 0; s < 3; ++s) {
        clock.advanceTimeBar();
    }
    // Three steps of 68 take 204 twips from the time left, whose top stays at 500. The used shape
    // grows upwards by the same 204, so its bottom edge stays at 4600.
    EXPECT_EQ(clock.timeBar().leftShape(), (Geometry{300, 500, 200, 4100 - 3 * 68}));
    EXPECT_EQ(clock.timeBar().usedShape(), (Geometry{300, 4580 - 3 * 68, 200, 20 + 3 * 68}));
}
