// The answer bar, the time bar and the bottom bar, over their gauges.
#include "presentation/controls.h"
#include "run_setup.h"

#include <gtest/gtest.h>
#include <optional>

using namespace vedalin;
using vedalin::testing::RunSetup;
using vedalin::testing::TestRun;

namespace {

int top(const TestRun& run, int shape) {
    return run.screen().Shape_Lenta[shape].geometry.y;
}
int height(const TestRun& run, int shape) {
    return run.screen().Shape_Lenta[shape].geometry.height;
}

} // namespace

TEST(AnswerBar, HiddenBeforeTheMandatoryPositionOneStepAPosition) {
    using enum Setting;
    TestRun run(RunSetup({{ProgressBars, 1}, {GoingBack, 1}, {MaySkip, 1}, {Evaluation, 1}})
                    .questionCount(23));
    run.start();
    for (int p = 1; p < 4; ++p) {
        run.answer(1);
        run.forward();
    }
    EXPECT_EQ(run.bars().answerSteps(), 3);
    EXPECT_FALSE(run.screen().Shape_Lenta[ToComeShape].visible);
    EXPECT_FALSE(run.screen().Label1[ProgressLegend].visible);
    run.answer(1);
    run.forward();
    EXPECT_EQ(run.bars().answerSteps(), 4);
    for (int shape : {WrongShape, CorrectShape, ToComeShape}) {
        EXPECT_TRUE(run.screen().Shape_Lenta[shape].visible) << shape;
    }
    EXPECT_TRUE(run.screen().Label1[ProgressLegend].visible);
    // Four green steps of 260 twips (6000 div 23) on the 20-twip stub.
    EXPECT_EQ(height(run, CorrectShape), 20 + 4 * 260);
    EXPECT_EQ(top(run, CorrectShape), 6400 - 4 * 260);
    EXPECT_EQ(height(run, ToComeShape), 6000 - 4 * 260);
    // "Оцени" and then a move draw one step for the position, not two.
    run.answer(1);
    run.window().cmdTest_Click(EvaluateButton);
    EXPECT_EQ(run.bars().answerSteps(), 5);
    run.forward();
    EXPECT_EQ(run.bars().answerSteps(), 5);
    EXPECT_EQ(height(run, ToComeShape), 6000 - 5 * 260);
}

TEST(AnswerBar, RedForWrongGreenForRightAndNoStepPastThePosition) {
    using enum Setting;
    TestRun run(RunSetup({{ProgressBars, 1}, {GoingBack, 1}, {MaySkip, 1}}).questionCount(23));
    run.start();
    run.answer(2);
    run.forward();
    run.answer(2);
    run.forward();
    // Two red steps under the green one, which moved up without growing.
    EXPECT_EQ(height(run, WrongShape), 20 + 2 * 260);
    EXPECT_EQ(top(run, WrongShape), 6400 - 2 * 260);
    EXPECT_EQ(height(run, CorrectShape), 20);
    EXPECT_EQ(top(run, CorrectShape), 6400 - 2 * 260);
    // Corrected on the way back: every step forward counts, and none is
    // drawn past the position, so the bar does not grow again here.
    run.back();
    run.answer(1);
    run.back();
    run.answer(1);
    for (int i = 0; i < 3; ++i) {
        run.forward();
        EXPECT_GT(run.bars().answerSteps(), run.position());
    }
    EXPECT_EQ(run.bars().answerGauges().green_steps, 0);
    EXPECT_EQ(height(run, WrongShape), 20 + 2 * 260);
}

TEST(AnswerBar, TheRedStubGoesAtTheTwentyFirstGreenStep) {
    using enum Setting;
    TestRun run(RunSetup({{ProgressBars, 1}, {MaySkip, 1}, {GoingBack, 1}}).questionCount(36));
    run.start();
    for (int p = 1; p <= 22; ++p) {
        run.answer(1);
        run.forward();
        if (p == 20) {
            EXPECT_EQ(run.bars().answerGauges().red_height, 20) << "the stub before";
        }
    }
    EXPECT_EQ(run.bars().answerGauges().green_steps, 22);
    // The stub went at the 21st: the red part is empty and starts 20 lower.
    EXPECT_EQ(run.bars().answerGauges().red_height, 0);
    EXPECT_EQ(run.bars().answerGauges().red_top, 6400 + 20);
}

TEST(AnswerBar, ACallAtTheCurrentPositionDrawsNothingButCounts) {
    using enum Setting;
    TestRun run(RunSetup({{ProgressBars, 1}, {Evaluation, 1}, {GoingBack, 1}, {MaySkip, 1}})
                    .questionCount(10));
    run.start();
    run.answer(1);
    run.forward();
    run.answer(1);
    // "Оцени" three times at position 2: draws, resets the flag, would draw a
    // third step that the position does not allow.
    for (int i = 0; i < 3; ++i) {
        run.window().cmdTest_Click(EvaluateButton);
    }
    EXPECT_EQ(run.bars().answerSteps(), 3);
    EXPECT_EQ(run.bars().answerGauges().green_steps, 2);
}

TEST(TimeBar, SixtyEightTwipsASecondThenStopsAndRefillsOnAMove) {
    using enum Setting;
    TestRun run(RunSetup({{TimeBar, 1}, {MinutesPerQuestion, 1}, {GoingBack, 1}, {MaySkip, 1}})
                    .questionCount(10));
    run.start();
    run.tick();
    EXPECT_TRUE(run.screen().Shape_Lenta[TimeLeftShape].visible);
    EXPECT_EQ(height(run, TimeLeftShape), 4100 - 68);
    run.tick(59);
    EXPECT_EQ(height(run, TimeLeftShape), 20);
    EXPECT_EQ(height(run, TimeUsedShape), 20 + 60 * 68);
    EXPECT_EQ(top(run, TimeUsedShape), 4580 - 60 * 68);
    run.tick(5);
    EXPECT_EQ(height(run, TimeLeftShape), 20);
    run.forward();
    run.tick();
    EXPECT_EQ(height(run, TimeLeftShape), 4100 - 68);
    // Going back does not refill it.
    run.tick(10);
    run.back();
    run.tick();
    EXPECT_EQ(height(run, TimeLeftShape), 4100 - 12 * 68);
}

TEST(TimeBar, HiddenWithoutALimitAndOnceOverAWholeTestLimit) {
    using enum Setting;
    TestRun none({{TimeBar, 1}});
    none.start();
    none.tick(3);
    EXPECT_FALSE(none.screen().Shape_Lenta[TimeLeftShape].visible);
    TestRun whole(RunSetup({{TimeBar, 1}, {MinutesPerTest, 20}, {GoingBack, 1}, {MaySkip, 1}})
                      .questionCount(10));
    whole.start();
    // 4100 div 1200 = 3 twips a second, whatever the moves.
    whole.tick(100);
    whole.forward();
    whole.tick(100);
    EXPECT_EQ(height(whole, TimeLeftShape), 4100 - 200 * 3);
}

TEST(ResultBar, TwoHundredEightySixTwipsAQuestionTwentyTwoLeft) {
    using enum Setting;
    TestRun run(
        RunSetup({{GoingBack, 1}, {MaySkip, 1}, {ResultFile, 1}, {Help, 1}}).questionCount(23));
    run.start();
    EXPECT_FALSE(run.screen().Shape_Lenta[RowsLeftShape].visible);
    run.leave();
    const Control& left = run.screen().Shape_Lenta[RowsLeftShape];
    const Control& written = run.screen().Shape_Lenta[RowsWrittenShape];
    EXPECT_TRUE(left.visible);
    EXPECT_TRUE(written.visible);
    // A step for every question, written or not.
    EXPECT_EQ(left.geometry.width, 22);
    EXPECT_EQ(left.geometry.x, 3720 + 23 * 286);
    EXPECT_EQ(written.geometry.width, 20 + 23 * 286);
}

namespace {

// A client size in twips, and the scale from the design's.
struct ClientSize {
    const char* name;
    float width;
    float height;
    double sx() const { return width / designClientWidth; }
    double sy() const { return height / designClientHeight; }
};

// Screens of 1024 x 768, 1366 x 768 and 1920 x 1080 pixels at 15 twips a
// pixel, less a menu bar of 22 pixels.
constexpr ClientSize designSize{"design", designClientWidth, designClientHeight};
constexpr ClientSize size1024{"1024x768", 1024 * 15, (768 - 22) * 15};
constexpr ClientSize size1366{"1366x768", 1366 * 15, (768 - 22) * 15};
constexpr ClientSize size1920{"1920x1080", 1920 * 15, (1080 - 22) * 15};

// The shape's edges at the size are the design's edges scaled, to the twip.
::testing::AssertionResult inProportion(const Geometry& at_size, const Geometry& at_design,
                                        const ClientSize& size) {
    const auto near = [](int actual, double expected) { return std::abs(actual - expected) <= 1; };
    const Geometry& a = at_size;
    const Geometry& d = at_design;
    if (near(a.x, d.x * size.sx()) && near(a.x + a.width, (d.x + d.width) * size.sx()) &&
        near(a.y, d.y * size.sy()) && near(a.y + a.height, (d.y + d.height) * size.sy())) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "at " << size.name << " " << a.x << "," << a.y << " " << a.width << "x" << a.height
           << " for the design's " << d.x << "," << d.y << " " << d.width << "x" << d.height;
}

// How much two shapes overlap from top to bottom; 0 when they do not.
int verticalOverlap(const Geometry& a, const Geometry& b) {
    return std::max(0, std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y));
}

} // namespace

TEST(BarsAtTheWindowsSize, EachBarShowsWhatItShowsAtTheDesignSize) {
    using enum Setting;
    const struct {
        ClientSize size;
        // The size the window gets after the third question, if any.
        std::optional<ClientSize> later;
    } sizes[] = {
        {designSize, {}}, {size1024, {}}, {size1366, {}}, {size1920, {}}, {size1024, size1920},
    };
    // With a limit per question the time bar fills again on every move;
    // with a limit for the whole test it drains once.
    const QMap<Setting, int> limits[] = {{{MinutesPerQuestion, 1}}, {{MinutesPerTest, 5}}};
    // Right, wrong, right, right, wrong, right: every key is 1.
    const int answers[] = {1, 2, 1, 1, 2, 1};
    for (const QMap<Setting, int>& limit : limits) {
        for (const auto& s : sizes) {
            QMap<Setting, int> settings{{ProgressBars, 1}, {TimeBar, 1}, {GoingBack, 1}};
            settings.insert(limit);
            TestRun design(RunSetup(settings).questionCount(10));
            TestRun sized(RunSetup(settings).questionCount(10));
            design.load();
            sized.load();
            sized.window().Form_Resize(s.size.width, s.size.height);
            ClientSize size = s.size;
            design.start();
            sized.start();
            int correct = 0;
            for (int p = 0; p < int(std::size(answers)); ++p) {
                const std::string where =
                    std::string(size.name) + ", question " + std::to_string(p + 1) + ", " +
                    (limit.contains(MinutesPerTest) ? "test" : "question") + " limit";
                for (TestRun* run : {&design, &sized}) {
                    run->answer(answers[p]);
                    run->tick(7);
                }
                if (p == 3 && s.later) {
                    size = *s.later;
                    sized.window().Form_Resize(size.width, size.height);
                }
                const auto& shapes = sized.screen().Shape_Lenta;
                for (int i = 0; i < int(shapes.size()); ++i) {
                    EXPECT_EQ(shapes[i].visible, design.screen().Shape_Lenta[i].visible) << where;
                    EXPECT_TRUE(inProportion(shapes[i].geometry,
                                             design.screen().Shape_Lenta[i].geometry, size))
                        << where << ", shape " << i;
                }
                // The time bar: what the seconds used take is what the time
                // left gave up, but for the stub the two shapes share.
                const int stub = int(std::lround(20 * size.sy()));
                EXPECT_LE(
                    verticalOverlap(shapes[TimeLeftShape].geometry, shapes[TimeUsedShape].geometry),
                    stub + 1)
                    << where;
                for (TestRun* run : {&design, &sized}) {
                    run->forward();
                }
                correct += answers[p] == 1 ? 1 : 0;
                // The answer bar: the white part ends where the green and the
                // red begin, and the green shows a step per correct answer.
                const Geometry& white = shapes[ToComeShape].geometry;
                const Geometry& green = shapes[CorrectShape].geometry;
                const Geometry& red = shapes[WrongShape].geometry;
                EXPECT_EQ(verticalOverlap(white, green), 0) << where;
                EXPECT_EQ(verticalOverlap(white, red), 0) << where;
                const double step = sized.bars().answerGauges().answer_step * size.sy();
                EXPECT_EQ(std::lround(green.height / step), correct) << where;
                EXPECT_EQ(std::lround(red.height / step), p + 1 - correct) << where;
            }
        }
    }
}
