// Answering, moving forward and back, the lock rule and the hint.
#include "presentation/controls.h"
#include "run_setup.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::RunSetup;
using vedalin::testing::TestRun;

namespace {

const QString leaveUnanswered = QStringLiteral("В този режим на теста нямате възможност да се "
                                               "върнете към текущия въпрос!\r\nДействително ли ще "
                                               "оставите този въпрос без отговор?");
const QString lastQuestion =
    QStringLiteral("Това беше последният въпрос от\r\nтеста. Използвайте бутон оцени.");

} // namespace

TEST(Navigation, ForwardWithoutAnAnswer) {
    const struct {
        int going_back;
        int may_skip;
        MessageButton answer;
        bool asked;
        int position_after;
    } cases[] = {
        {0, 0, MessageButton::No, true, 1},  // stays
        {0, 0, MessageButton::Yes, true, 1}, // no skipping: the same question again
        {0, 1, MessageButton::Yes, true, 2}, // moves on, unanswered
        {0, 1, MessageButton::No, true, 1},
        {1, 0, MessageButton::Yes, false, 1}, // no message and no move
        {1, 1, MessageButton::Yes, false, 2},
    };
    for (const auto& c : cases) {
        TestRun run({{Setting::GoingBack, c.going_back},
                     {Setting::MaySkip, c.may_skip},
                     {Setting::MinutesPerQuestion, 1}});
        run.start();
        run.window().screen().Text_otg[InformationBox].text = QStringLiteral("обяснение");
        run.host.answers = {c.answer};
        run.forward();
        const QStringList messages = run.takeMessages();
        EXPECT_EQ(messages, c.asked ? QStringList{leaveUnanswered} : QStringList{})
            << c.going_back << c.may_skip;
        EXPECT_EQ(run.position(), c.position_after) << c.going_back << c.may_skip;
        EXPECT_EQ(run.state().sheet.given_answer[1], 0);
        const bool went_on = !(c.asked && c.answer == MessageButton::No);
        EXPECT_EQ(run.screen().Text_otg[InformationBox].text,
                  went_on ? QStringLiteral(" ") : QStringLiteral("обяснение"));
    }
}

TEST(Navigation, AnsweredQuestionsMoveOnAndCount) {
    TestRun run({{Setting::GoingBack, 0}, {Setting::MaySkip, 0}});
    run.start();
    run.answer(2);
    run.answer(3);
    EXPECT_EQ(run.state().sheet.given_answer[1], 3);
    EXPECT_EQ(run.state().sheet.attempts[1], 2);
    EXPECT_TRUE(run.screen().Otgowor[3].checked);
    EXPECT_FALSE(run.screen().Otgowor[2].checked);
    run.forward();
    EXPECT_TRUE(run.takeMessages().isEmpty());
    EXPECT_EQ(run.position(), 2);
    EXPECT_EQ(run.navigator().furthest(), 2);
    EXPECT_FALSE(run.screen().Otgowor[3].checked);
    EXPECT_EQ(run.state().sheet.given_answer[2], 0);
    EXPECT_EQ(run.state().sheet.given_answer[3], -1);
}

TEST(Navigation, AttemptsStopAt255) {
    TestRun run;
    run.start();
    for (int i = 0; i < 300; ++i) {
        run.answer(1 + i % 3);
    }
    EXPECT_EQ(run.state().sheet.attempts[1], 255);
}

TEST(Navigation, AutomaticFinishAfterTheMandatoryQuestions) {
    const struct {
        int going_back;
        bool finishes;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        TestRun run({{Setting::AutoFinish, 1},
                     {Setting::GoingBack, c.going_back},
                     {Setting::MaySkip, 1},
                     {Setting::MandatoryQuestions, 10}});
        run.start();
        for (int p = 1; p < 10; ++p) {
            run.answer(1);
            run.forward();
        }
        ASSERT_EQ(run.position(), 10);
        run.forward(); // unanswered: finishes all the same
        EXPECT_EQ(run.window().ended(), c.finishes) << c.going_back;
        EXPECT_EQ(run.host.end_requests.size(), c.finishes ? 1u : 0u);
        if (c.finishes) {
            EXPECT_TRUE(run.takeMessages().isEmpty());
            // The run ended in order: the marker holds its line.
            EXPECT_EQ(run.folder().read(QStringLiteral("ABC.0AS")), QByteArray(" \r\n"));
            run.forward();
            EXPECT_EQ(run.position(), 10);
        } else {
            EXPECT_EQ(run.position(), 11);
        }
    }
}

TEST(Navigation, LastQuestionPointsToEvaluation) {
    TestRun run(RunSetup({{Setting::MaySkip, 1}, {Setting::GoingBack, 1}}).questionCount(5));
    run.start();
    for (int p = 1; p < 5; ++p) {
        run.forward();
    }
    ASSERT_EQ(run.position(), 5);
    run.answer(2);
    run.forward();
    EXPECT_EQ(run.takeMessages(), QStringList{lastQuestion});
    EXPECT_EQ(run.position(), 5);
    EXPECT_FALSE(run.window().ended());
}

TEST(Navigation, GoingBackRestoresTheAnswerAndCountsAnAttempt) {
    TestRun run({{Setting::GoingBack, 1}, {Setting::MaySkip, 1}});
    run.start();
    for (int p = 1; p <= 4; ++p) {
        run.answer(p % 3 + 1);
        run.forward();
    }
    ASSERT_EQ(run.position(), 5);
    const int attempts = run.state().sheet.attempts[4];
    run.back();
    EXPECT_EQ(run.position(), 4);
    EXPECT_EQ(run.question(), 4);
    EXPECT_TRUE(run.screen().Otgowor[2].checked);
    EXPECT_EQ(run.state().sheet.given_answer[4], 2);
    EXPECT_EQ(run.state().sheet.attempts[4], attempts + 1);
    EXPECT_EQ(run.screen().Text_Dru[CounterBox].text, QStringLiteral("№4/5/23"));
    // Going back is off: the back button does nothing but the picture and
    // the lock rule.
    TestRun no_back({{Setting::GoingBack, 0}, {Setting::MaySkip, 1}});
    no_back.start();
    no_back.answer(1);
    no_back.forward();
    no_back.back();
    EXPECT_EQ(no_back.position(), 2);
}

TEST(Navigation, LockRuleAfterGoingBackAndForward) {
    TestRun run({{Setting::GoingBack, 1},
                 {Setting::Evaluation, 1},
                 {Setting::MaySkip, 1},
                 {Setting::Hint, 1}});
    run.start();
    run.answer(1);
    run.forward();
    run.answer(2);
    run.forward();
    ASSERT_EQ(run.position(), 3);
    run.back();
    // Position 2 is answered and behind the furthest: locked, "?" off.
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FALSE(run.screen().Otgowor[k].enabled) << k;
    }
    EXPECT_FALSE(run.screen().cmdTest[HintButton].enabled);
    run.forward();
    // Back at the furthest position: unlocked.
    ASSERT_EQ(run.position(), 3);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(run.screen().Otgowor[k].enabled) << k;
    }
    run.back();
    run.back();
    ASSERT_EQ(run.position(), 1);
    run.forward();
    // Forward onto an answered question behind the furthest: locked, yet "?"
    // is enabled after every forward step.
    ASSERT_EQ(run.position(), 2);
    EXPECT_FALSE(run.screen().Otgowor[1].enabled);
    EXPECT_TRUE(run.screen().cmdTest[HintButton].enabled);
}

TEST(Navigation, NoLockWithoutEvaluationOrExplanation) {
    TestRun run({{Setting::GoingBack, 1}, {Setting::MaySkip, 1}});
    run.start();
    run.answer(1);
    run.forward();
    run.back();
    EXPECT_TRUE(run.screen().Otgowor[1].enabled);
}

TEST(Hint, RemovesAWrongSlotFixedByTheQuestion) {
    // Rotated so that the test begins at question 6 (then 7); keys chosen per case.
    const struct {
        int question;
        const char* key;
        int removed;
    } cases[] = {{7, "2", 1}, {7, "1", 2}, {6, "1", 3}, {6, "3", 1}};
    for (const auto& c : cases) {
        TestRun run(RunSetup({{Setting::FirstQuestion, c.question}, {Setting::Hint, 1}})
                        .questionCount(23)
                        .optionCount(3)
                        .keyList({QString::fromUtf8(c.key)}));
        run.start();
        ASSERT_EQ(run.question(), c.question);
        run.host.answers = {MessageButton::No};
        run.window().cmdTest_Click(HintButton);
        EXPECT_EQ(run.state().sheet.hint_used[c.question], 0);
        EXPECT_TRUE(run.screen().cmdTest[HintButton].enabled);
        run.host.answers = {MessageButton::Yes};
        run.window().cmdTest_Click(HintButton);
        const QStringList messages = run.takeMessages();
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Чрез този бутон ще изключите")));
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(run.screen().Otgowor[k].enabled, k != c.removed) << c.question << c.key << k;
            EXPECT_EQ(run.screen().Text_otg[k].font.underline, k == c.removed)
                << c.question << c.key << k;
        }
        EXPECT_FALSE(run.screen().cmdTest[HintButton].enabled);
        EXPECT_EQ(run.state().sheet.hint_used[c.question], 1);
        EXPECT_EQ(run.state().sheet.help_flags[c.question].at(0), u'2');
    }
}

TEST(Hint, RemovalLastsWhileTheQuestionIsOnScreen) {
    TestRun run({{Setting::Hint, 1}, {Setting::GoingBack, 1}, {Setting::MaySkip, 1}});
    run.start();
    run.host.answers = {MessageButton::Yes};
    run.window().cmdTest_Click(HintButton);
    run.forward();
    run.back();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(run.screen().Otgowor[k].enabled) << k;
        EXPECT_FALSE(run.screen().Text_otg[k].font.underline) << k;
    }
    EXPECT_EQ(run.state().sheet.hint_used[1], 1);
}

TEST(Evaluation, ButtonOnlyWithAnAnswerAfterPositionOne) {
    TestRun run(
        {{Setting::Evaluation, 1}, {Setting::MaySkip, 1}, {Setting::MandatoryQuestions, 5}});
    run.start();
    run.answer(1);
    run.window().cmdTest_Click(EvaluateButton);
    EXPECT_TRUE(run.screen().Text_Dru[PercentBox].text.isEmpty());
    EXPECT_TRUE(run.screen().Otgowor[1].enabled);
    run.forward();
    run.window().cmdTest_Click(EvaluateButton); // unanswered
    EXPECT_TRUE(run.screen().Otgowor[1].enabled);
    run.answer(1);
    run.window().cmdTest_Click(EvaluateButton);
    // Below the mandatory count nothing is shown, but the answer is locked.
    EXPECT_TRUE(run.screen().Text_Dru[PercentBox].text.isEmpty());
    EXPECT_FALSE(run.screen().Otgowor[1].enabled);
    EXPECT_EQ(run.state().percent, 40);
}

TEST(Navigation, ForwardFromTheLastMandatoryPosition) {
    // At position 5 (the mandatory count) for every combination of going
    // back, skipping and the automatic finish, answered or not; "Yes" to
    // message 18 whenever it is asked.
    for (int going_back = 0; going_back <= 1; ++going_back) {
        for (int may_skip = 0; may_skip <= 1; ++may_skip) {
            for (int auto_finish = 0; auto_finish <= 1; ++auto_finish) {
                for (bool answered : {false, true}) {
                    TestRun run({{Setting::GoingBack, going_back},
                                 {Setting::MaySkip, may_skip},
                                 {Setting::AutoFinish, auto_finish},
                                 {Setting::MandatoryQuestions, 5}});
                    run.start();
                    for (int p = 1; p < 5; ++p) {
                        run.answer(1);
                        run.forward();
                    }
                    ASSERT_EQ(run.position(), 5);
                    if (answered) {
                        run.answer(2);
                    }
                    run.takeMessages();
                    run.host.answers = {MessageButton::Yes};
                    run.forward();
                    const bool finishes = auto_finish == 1 && going_back == 0;
                    const bool asked = !finishes && !answered && going_back == 0;
                    const bool moves = !finishes && (answered || may_skip == 1);
                    const std::string row = std::to_string(going_back) + std::to_string(may_skip) +
                                            std::to_string(auto_finish) + (answered ? "a" : "u");
                    EXPECT_EQ(run.window().ended(), finishes) << row;
                    EXPECT_EQ(run.takeMessages(),
                              asked ? QStringList{leaveUnanswered} : QStringList{})
                        << row;
                    EXPECT_EQ(run.position(), moves ? 6 : 5) << row;
                }
            }
        }
    }
}

TEST(Evaluation, NothingBeforeTheStart) {
    TestRun run({{Setting::Evaluation, 1}});
    run.load();
    run.window().cmdTest_Click(EvaluateButton);
    run.window().cmdTest_Click(BackButton);
    run.window().cmdTest_Click(HintButton);
    EXPECT_EQ(run.state().percent, 0);
    EXPECT_EQ(run.navigator().position(), 0);
    EXPECT_TRUE(run.takeMessages().isEmpty());
}

TEST(Navigation, ButtonsBeforeTheStartDoNothing) {
    TestRun run({{Setting::GoingBack, 1},
                 {Setting::Evaluation, 1},
                 {Setting::ExplainText, 1},
                 {Setting::Hint, 1}});
    run.load();
    const ScreenModel before = run.screen();
    for (const int button :
         {EvaluateButton, ExplainButton, BackButton, ForwardButton, HintButton}) {
        run.window().cmdTest_Click(button);
    }
    run.answer(1);
    EXPECT_EQ(run.screen(), before);
    EXPECT_EQ(run.position(), 0);
    EXPECT_TRUE(run.host.shown.empty());
    // The start still shows the first question.
    run.start();
    EXPECT_EQ(run.position(), 1);
}
