// The weighted percentage and the grade.
#include "content_fixtures.h"
#include "presentation/controls.h"
#include "run_setup.h"
#include "scoring/scoring.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::makeContent;
using vedalin::testing::RunSetup;
using vedalin::testing::TestRun;

namespace {

struct Answers {
    AnswerSheet sheet;
    std::array<int16_t, questionSlots>& given = sheet.given_answer;
    std::array<int16_t, questionSlots>& correct = sheet.correct_answer;
    std::array<uint8_t, questionSlots>& hints = sheet.hint_used;
    Answers() {
        given.fill(-1);
        correct.fill(-1);
    }
    ScoringInput input(int upper, int penalty, int count = 10) const {
        ScoringInput in;
        in.upper_position = upper;
        in.question_count = count;
        in.hint_penalty = penalty;
        in.sheet = &sheet;
        return in;
    }
};

} // namespace

TEST(WeightedPercent, FloatArithmeticOfTheScore) {
    const TestContent content = makeContent(QStringLiteral("10"), QStringLiteral("3"));
    Answers a;
    for (int q = 1; q <= 10; ++q) {
        a.given[q] = 2;
        a.correct[q] = 2;
    }
    EXPECT_EQ(weightedPercent(a.input(10, 10), content), 100);
    a.hints[4] = 1;
    // 0.9 held as 0.89999998 in 32 bits: 989.99994 / 10 gives 98, not 99.
    EXPECT_EQ(weightedPercent(a.input(10, 10), content), 98);
    EXPECT_EQ(weightedPercent(a.input(10, 0), content), 100);
    EXPECT_EQ(weightedPercent(a.input(10, 100), content), 90);
    a.given[7] = 1; // wrong: the weight still counts
    a.given[8] = 0; // unanswered
    EXPECT_EQ(weightedPercent(a.input(10, 100), content), 70);
    // -1 never matches, even a correct answer of -1.
    a.given[9] = -1;
    a.correct[9] = -1;
    EXPECT_EQ(weightedPercent(a.input(10, 100), content), 60);
}

TEST(WeightedPercent, WeightsAndTheQuestionMap) {
    TestContent content = makeContent(QStringLiteral("5"), QStringLiteral("3"), 5);
    content.setList(Family::Otgowori, WeightList,
                    {QStringLiteral("0 тежест"), QStringLiteral("3"), QStringLiteral("1"),
                     QStringLiteral("0.5"), QStringLiteral("0.5"), QStringLiteral("x")});
    Answers a;
    a.given[1] = a.correct[1] = 1;
    a.given[3] = a.correct[3] = 1;
    // Positions 1..3 in the order 3, 5, 2 (offset 1, step 2): weights 0.5 + 0 + 1.
    ScoringInput in = a.input(3, 0, 5);
    in.seq_offset = 1;
    in.seq_step = 2;
    EXPECT_EQ(weightedPercent(in, content), 33);
    // A weight sum of 0 gives 0 per cent instead of a division by zero.
    content.setList(Family::Otgowori, WeightList,
                    {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    EXPECT_EQ(weightedPercent(a.input(2, 0, 5), content), 0);
}

TEST(Grades, LookupOverTheStoredOrder) {
    std::array<uint8_t, gradeSlots> limits{};
    std::array<QString, gradeSlots> texts;
    texts[0] = QStringLiteral("Слаб (2.00)");
    const int configured[] = {30, 50, 70, 85};
    for (int k = 1; k <= 4; ++k) {
        limits[k] = uint8_t(configured[k - 1]);
        texts[k] = QStringLiteral("оценка %1").arg(k);
    }
    const struct {
        int percent;
        int entry;
    } cases[] = {{0, 0}, {29, 0}, {30, 1}, {49, 1}, {50, 2}, {84, 3}, {85, 4}, {100, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(gradeFor(c.percent, limits, texts, 4), texts[c.entry]) << c.percent;
    }
    EXPECT_EQ(gradeFor(77, limits, texts, 0), QStringLiteral("Слаб (2.00)"));
    // Not sorted: the smallest k whose limit exceeds the percentage decides.
    limits[2] = 20;
    EXPECT_EQ(gradeFor(25, limits, texts, 4), texts[0]);
}

TEST(NumberText, SignPlaceAndDigits) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {5, " 5"},
        {0, " 0"},
        {-0.0, " 0"},
        {-1, "-1"},
        {0.5, " 0.5"},
        {0.1 + 0.2, " 0.3"},
        {123456789012, " 123456789012"},
        {999999999999999, " 999999999999999"},
        {1e15, " 1e+15"},
        {-1e15, "-1e+15"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(c.value), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(Evaluate, BelowTheMandatoryCountNothingIsShown) {
    TestRun run(RunSetup({{Setting::Evaluation, 1},
                          {Setting::MaySkip, 1},
                          {Setting::GoingBack, 1},
                          {Setting::MandatoryQuestions, 10}})
                    .questionCount(23));
    run.start();
    for (int p = 1; p <= 3; ++p) {
        run.answer(1);
        if (p < 3) {
            run.forward();
        }
    }
    run.window().cmdTest_Click(EvaluateButton);
    EXPECT_EQ(run.state().percent, 30);
    EXPECT_TRUE(run.screen().Text_Dru[PercentBox].text.isEmpty());
    EXPECT_TRUE(run.screen().Text_Dru[GradeBox].text.isEmpty());
    EXPECT_TRUE(run.screen().Text_Dru[PercentBox].visible);
}

TEST(Evaluate, AfterGoingBackOnlyTheEarlierPositionsCount) {
    TestRun run(RunSetup({{Setting::Evaluation, 1},
                          {Setting::MaySkip, 1},
                          {Setting::GoingBack, 1},
                          {Setting::MandatoryQuestions, 5}})
                    .questionCount(23));
    run.start();
    for (int p = 1; p < 8; ++p) {
        run.answer(p <= 4 ? 1 : 2);
        run.forward();
    }
    run.answer(1);
    for (int p = 8; p > 5; --p) {
        run.back();
    }
    ASSERT_EQ(run.position(), 5);
    run.window().cmdTest_Click(EvaluateButton);
    EXPECT_EQ(run.state().percent, 80);
    EXPECT_EQ(run.screen().Text_Dru[PercentBox].text, QStringLiteral(" 80%"));
    EXPECT_EQ(run.screen().Text_Dru[GradeBox].text, QStringLiteral("Слаб (2.00)"));
}

TEST(Evaluate, ShowsTheConfiguredGradeAndHidesBoxesWithoutEvaluation) {
    for (const int evaluation : {1, 0}) {
        using enum Setting;
        vedalin::ConfigSource config = vedalin::testing::abcConfig(
            {{Evaluation, evaluation}, {MaySkip, 1}, {GoingBack, 1}, {ProgressBars, 1}});
        config.grades = {{50, QStringLiteral("Среден (3.00)")},
                         {90, QStringLiteral("Отличен (6.00)")}};
        TestRun run(vedalin::testing::RunSetup().configuredBy(config));
        run.start();
        for (int p = 1; p <= 5; ++p) {
            run.answer(1);
            if (p < 5) {
                run.forward();
            }
        }
        // The results written at the end evaluate whatever the setting; so
        // does the program's Evaluate, and with evaluation off the boxes are
        // hidden.
        run.window().cmdTest_Click(EvaluateButton);
        if (evaluation == 0) {
            // The button is disabled; the window does not forward its click.
            EXPECT_FALSE(run.screen().cmdTest[EvaluateButton].enabled);
        }
        EXPECT_EQ(run.screen().Text_Dru[GradeBox].text, QStringLiteral("Отличен (6.00)"));
        EXPECT_EQ(run.screen().Text_Dru[PercentBox].visible, evaluation == 1) << evaluation;
        EXPECT_EQ(run.screen().Text_Dru[GradeBox].visible, evaluation == 1) << evaluation;
        EXPECT_TRUE(run.bars().evaluationStepDrawn());
        run.window().cmdTest_Click(EvaluateButton);
        EXPECT_FALSE(run.bars().evaluationStepDrawn());
    }
}
