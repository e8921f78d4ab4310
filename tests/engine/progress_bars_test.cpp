// The answer bar and the bottom bar on their own: the steps at their edges.
#include "presentation/controls.h"
#include "presentation/layout.h"
#include "timing/progress_bars.h"

#include <gtest/gtest.h>

using namespace vedalin;

namespace {

// The bars of a test of that many questions, taken at the design size.
ProgressBars barsFor(int questions) {
    const ScreenModel screen = designScreen();
    ProgressBars bars;
    bars.capture(captureLayout(screen, designClientWidth, designClientHeight, 3), questions,
                 screen);
    return bars;
}

} // namespace

TEST(ProgressBars, TakenFromTheDesign) {
    const ProgressBars bars = barsFor(23);
    const ScreenModel screen = designScreen();
    for (int shape : {WrongShape, CorrectShape, ToComeShape, RowsLeftShape, RowsWrittenShape}) {
        EXPECT_EQ(bars.shape(shape), screen.Shape_Lenta[shape].geometry) << shape;
    }
    // 6000 twips of white, 6600 of rows left, a step per question in whole
    // twips.
    EXPECT_EQ(bars.answerGauges().answer_step, 260);
    EXPECT_EQ(bars.rowsGauges().row_step, 286);
    EXPECT_EQ(bars.answerSteps(), 0);
    EXPECT_FALSE(bars.evaluationStepDrawn());
}

TEST(ProgressBars, GreenWhenMoreAreCorrectRedOtherwiseNeverPastThePosition) {
    ProgressBars bars = barsFor(23);
    // Position 1, one correct: green.
    ASSERT_TRUE(bars.advanceAnswerBar(1, 1));
    EXPECT_EQ(bars.answerGauges().green_steps, 1);
    EXPECT_EQ(bars.shape(CorrectShape), (Geometry{11500, 6400 - 260, 250, 20 + 260}));
    EXPECT_EQ(bars.shape(ToComeShape).height, 6000 - 260);
    // Asked for again at the same position: counted, nothing drawn.
    const ProgressBars before = bars;
    EXPECT_FALSE(bars.advanceAnswerBar(1, 1));
    EXPECT_EQ(bars.answerSteps(), 2);
    EXPECT_EQ(bars.answerGauges(), before.answerGauges());
    // Position 3 with still one correct: red, the green part moved up.
    ASSERT_TRUE(bars.advanceAnswerBar(3, 1));
    EXPECT_EQ(bars.answerGauges().green_steps, 1);
    EXPECT_EQ(bars.shape(WrongShape), (Geometry{11500, 6400 - 260, 250, 20 + 260}));
    EXPECT_EQ(bars.shape(CorrectShape), (Geometry{11500, 6400 - 2 * 260, 250, 20 + 260}));
    // More correct at once than green steps drawn: one green step.
    ASSERT_TRUE(bars.advanceAnswerBar(4, 3));
    EXPECT_EQ(bars.answerGauges().green_steps, 2);
}

TEST(ProgressBars, EachStubGoesOnceTheGreenStepsOutgrowIt) {
    ProgressBars bars = barsFor(36);
    for (int p = 1; p <= 20; ++p) {
        bars.advanceAnswerBar(p, p);
    }
    EXPECT_EQ(bars.answerGauges().red_height, 20);
    bars.advanceAnswerBar(21, 21);
    EXPECT_EQ(bars.answerGauges().red_height, 0);
    EXPECT_EQ(bars.answerGauges().red_top, 6400 + 20);
}

TEST(ProgressBars, TheBottomBarARowAQuestionThenFull) {
    for (const int questions : {1, 23, 70}) {
        ProgressBars bars = barsFor(questions);
        for (int row = 1; row <= questions; ++row) {
            ASSERT_TRUE(bars.advanceRowsBar(questions)) << row;
        }
        const ProgressBars full = bars;
        EXPECT_FALSE(bars.advanceRowsBar(questions)) << questions;
        EXPECT_EQ(bars, full);
        EXPECT_EQ(full.rowsGauges().steps, questions);
        EXPECT_EQ(full.shape(RowsLeftShape).x, 3720 + questions * (6600 / questions));
        EXPECT_EQ(full.shape(RowsWrittenShape).width, 20 + questions * (6600 / questions));
    }
}
