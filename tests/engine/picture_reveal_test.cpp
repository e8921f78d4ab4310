// The picture reveal on its own: its patterns filled at the first reveal, the
// cell of each step, the pace its timer keeps, its end.
#include "presentation/picture_geometry.h"
#include "scripted_host.h"
#include "window/picture_reveal.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::ScriptedHost;

TEST(PictureReveal, ThePatternsComeWithTheFirstRevealAndStay) {
    ScriptedHost host;
    TimerModel timer;
    PictureReveal reveal(host, timer);
    EXPECT_FALSE(reveal.tableFilled());
    EXPECT_EQ(reveal.table(), RevealTable());
    EXPECT_FALSE(reveal.running());
    reveal.begin(66);
    EXPECT_TRUE(reveal.tableFilled());
    EXPECT_EQ(reveal.table(), buildRevealTable());
    EXPECT_EQ(reveal.row(), 66);
    for (int step = 0; step <= revealLastStep; ++step) {
        EXPECT_EQ(reveal.cell(step), revealCell(buildRevealTable().row(66), step)) << step;
    }
    reveal.stop();
    reveal.begin(1);
    EXPECT_TRUE(reveal.tableFilled());
    EXPECT_EQ(reveal.row(), 1);
    EXPECT_EQ(reveal.step(), 0);
}

TEST(PictureReveal, ItsTimerFollowsTheStepsDrawn) {
    ScriptedHost host;
    TimerModel timer;
    PictureReveal reveal(host, timer);
    reveal.begin(1);
    // On, with the design's interval of 0: nothing runs until the first
    // step is drawn.
    EXPECT_TRUE(reveal.running());
    EXPECT_TRUE(timer.enabled);
    EXPECT_EQ(host.timer2_interval, 0);
    for (int drawn = 1; drawn <= revealLastStep; ++drawn) {
        reveal.stepDrawn();
        ASSERT_EQ(reveal.step(), drawn);
        ASSERT_EQ(host.timer2_interval, revealInterval(drawn)) << drawn;
    }
    // The last step switches it off; the step after it keeps the interval
    // the next reveal starts with, and the host's timer stays stopped.
    reveal.stop();
    EXPECT_FALSE(reveal.running());
    EXPECT_EQ(host.timer2_interval, 0);
    reveal.stepDrawn();
    EXPECT_EQ(reveal.step(), revealLastStep + 1);
    EXPECT_EQ(timer.interval, revealInterval(revealLastStep + 1));
    EXPECT_EQ(host.timer2_interval, 0);
    // Begun again: at once at the pace of a first step.
    EXPECT_EQ(revealInterval(revealLastStep + 1), revealInterval(1));
    reveal.begin(2);
    EXPECT_EQ(reveal.step(), 0);
    EXPECT_EQ(host.timer2_interval, revealInterval(1));
}
