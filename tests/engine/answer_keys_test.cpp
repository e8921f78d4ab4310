// Answering with the keyboard: which key chooses which slot, and the same
// locks as a click.
#include "flow/answer_keys.h"
#include "flow/option_order.h"
#include "presentation/controls.h"
#include "run_setup.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::TestRun;

TEST(AnswerKeys, DigitsAndTheLabelLettersOfTheStyle) {
    const struct {
        int style;
        const char* key;
        int options;
        std::optional<int> slot;
    } cases[] = {
        {DigitDotLabel, "1", 3, 1},
        {DigitDotLabel, "3", 3, 3},
        {DigitDotLabel, "4", 3, std::nullopt},
        {DigitDotLabel, "0", 6, std::nullopt},
        {DigitDotLabel, "A", 6, std::nullopt},
        {BlankLabel, "6", 6, 6},
        {LatinCapitalLabel, "B", 3, 2},
        {LatinCapitalLabel, "b", 3, 2},
        {LatinSmallLabel, "f", 6, 6},
        {LatinSmallLabel, "д", 6, std::nullopt},
        {CyrillicCapitalLabel, "В", 3, 3},
        {CyrillicSmallLabel, "в", 3, 3},
        {CyrillicSmallLabel, "Е", 6, 6},
        {CyrillicCapitalLabel, "Г", 3, std::nullopt},
        {CyrillicCapitalLabel, "B", 3, std::nullopt}, // Latin B is not Cyrillic В
        {RomanCapitalLabel, "I", 6, std::nullopt},
        {RomanCapitalLabel, "2", 6, 2},
    };
    for (const auto& c : cases) {
        const QChar key = QString::fromUtf8(c.key).at(0);
        EXPECT_EQ(slotForKey(key, c.style, c.options), c.slot) << c.style << " " << c.key;
    }
}

TEST(AnswerKeys, AKeyAnswersAsAClickWouldWithTheSameLocks) {
    using enum Setting;
    TestRun run({{GoingBack, 1}, {Evaluation, 1}, {Hint, 1}, {OptionLabels, CyrillicCapitalLabel}});
    run.load();
    run.window().answerByKey(u'1');
    EXPECT_EQ(run.state().sheet.attempts[0], 0) << "nothing before the start";
    run.start();
    run.window().answerByKey(QChar(u'Б'));
    EXPECT_EQ(run.state().sheet.given_answer[1], 2);
    EXPECT_TRUE(run.screen().Otgowor[2].checked);
    run.window().Text_otg_Click(3);
    EXPECT_EQ(run.state().sheet.given_answer[1], 3);
    EXPECT_EQ(run.state().sheet.attempts[1], 2);
    // The hint removes a slot: its key and its text take no answer.
    run.host.answers = {MessageButton::Yes};
    run.window().cmdTest_Click(HintButton);
    int removed = 0;
    for (int k = 1; k <= 3; ++k) {
        removed = run.screen().Otgowor[k].enabled ? removed : k;
    }
    ASSERT_NE(removed, 0);
    run.window().answerByKey(QChar(u'0' + removed));
    run.window().Text_otg_Click(removed);
    EXPECT_EQ(run.state().sheet.given_answer[1], 3);
    // Shown again after an answer, with evaluation on, the answer is locked:
    // keys change nothing.
    run.window().moveByKey(true);
    run.window().moveByKey(false);
    ASSERT_EQ(run.position(), 1);
    ASSERT_FALSE(run.screen().Otgowor[1].enabled);
    run.window().answerByKey(u'1');
    EXPECT_EQ(run.state().sheet.given_answer[1], 3);
}

TEST(AnswerKeys, MovingByKeyOnlyWhereTheArrowsAreEnabled) {
    TestRun run({{Setting::MaySkip, 1}});
    run.start();
    run.window().moveByKey(false);
    EXPECT_EQ(run.position(), 1);
    EXPECT_FALSE(run.screen().cmdTest[BackButton].enabled);
    run.answer(1);
    run.window().moveByKey(true);
    EXPECT_EQ(run.position(), 2);
}
