// Registration, the start of the test run and the display of a question.
#include "presentation/controls.h"
#include "run_setup.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::RunSetup;
using vedalin::testing::TestRun;

TEST(Registration, RequiredDataMissingKeepsEverything) {
    TestRun run({{Setting::RegistrationRequired, 1}});
    Test_Nach& window = run.load();
    window.screen().Text_Dru[NameBox].text = QStringLiteral("Иван Петров");
    window.screen().klas[NumberBox].text = QStringLiteral(" 5");
    const ScreenModel before = run.screen();
    const RunState state_before = run.state();
    window.cmdTest_Click(StartHelpButton);
    EXPECT_EQ(run.takeMessages(),
              QStringList{QStringLiteral("Липсват пълни данни за име, клас и номер!")});
    EXPECT_EQ(run.question(), 0);
    EXPECT_EQ(run.screen(), before);
    EXPECT_EQ(run.state().sheet.given_answer, state_before.sheet.given_answer);
    EXPECT_EQ(run.host.seeds, 0);
    run.start(QStringLiteral("   "), QStringLiteral(" 5"), QStringLiteral("10а"));
    EXPECT_EQ(run.takeMessages().size(), 1);
    EXPECT_EQ(run.question(), 0);
    // Completed, the start succeeds without a message.
    run.start(QStringLiteral("Иван Петров"), QStringLiteral(" 5"), QStringLiteral("10а"));
    EXPECT_TRUE(run.takeMessages().isEmpty());
    EXPECT_EQ(run.position(), 1);
    EXPECT_EQ(run.question(), 1);
}

TEST(Registration, NotRequiredGivesAnonymous) {
    TestRun run({{Setting::RegistrationRequired, 0}});
    run.start(QString(), QString(), QString());
    EXPECT_TRUE(run.takeMessages().isEmpty());
    EXPECT_EQ(run.screen().Text_Dru[NameBox].text, QStringLiteral("Анонимен"));
    EXPECT_EQ(run.screen().klas[NumberBox].items[0], QString());
    EXPECT_EQ(run.screen().klas[ClassNameBox].text, QString());
    EXPECT_EQ(run.position(), 1);
}

TEST(Registration, FieldsFrozenWithTheRegisteredValues) {
    TestRun run({{Setting::RegistrationRequired, 1},
                 {Setting::Help, 1},
                 {Setting::Evaluation, 1},
                 {Setting::GoingBack, 1},
                 {Setting::TimeLabel, 1},
                 {Setting::Hint, 1}});
    run.start(QStringLiteral("Мария Иванова"), QStringLiteral("31"), QStringLiteral("12ж"));
    const ScreenModel& s = run.screen();
    EXPECT_EQ(s.Text_Dru[NameBox].text, QStringLiteral("Мария Иванова"));
    EXPECT_FALSE(s.Text_Dru[NameBox].enabled);
    EXPECT_EQ(s.Text_Dru[NameBox].cursor, Cursor::NoDrop);
    EXPECT_EQ(s.klas[NumberBox].items[0], QStringLiteral("31"));
    EXPECT_EQ(s.klas[NumberBox].items[1], QStringLiteral(" 2"));
    EXPECT_EQ(s.klas[NumberBox].items.size(), 30);
    EXPECT_EQ(s.klas[ClassNameBox].items[0], QStringLiteral("12ж"));
    EXPECT_EQ(s.klas[ClassNameBox].text, QStringLiteral("12ж"));
    EXPECT_FALSE(s.klas[NumberBox].enabled);
    EXPECT_FALSE(s.klas[ClassNameBox].enabled);
    EXPECT_FALSE(s.Text_Dru[NoticeBox].visible);
    EXPECT_EQ(s.cmdTest[StartHelpButton].text, QStringLiteral("Помощ"));
    EXPECT_EQ(s.cmdTest[StartHelpButton].tooltip,
              QStringLiteral("Ще покаже допълнително обяснение (ако е въведено такова)"));
    EXPECT_TRUE(s.cmdTest[EvaluateButton].enabled);
    EXPECT_FALSE(s.cmdTest[ExplainButton].enabled);
    EXPECT_TRUE(s.cmdTest[BackButton].enabled);
    EXPECT_TRUE(s.cmdTest[ForwardButton].enabled);
    EXPECT_TRUE(s.cmdTest[HintButton].visible);
    EXPECT_TRUE(s.Label1[TimeDisplay].visible);
    EXPECT_TRUE(s.Label1[TimeBarLegend].visible);
    EXPECT_FALSE(s.Label1[FontCaption].visible);
    EXPECT_TRUE(s.Timer1.enabled);
    EXPECT_EQ(s.form.caption, QStringLiteral("Предмет"));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(s.Otgowor[k].enabled) << k;
    }
    EXPECT_EQ(run.state().sheet.given_answer[0], 7);
    EXPECT_EQ(run.state().sheet.help_flags[5], QStringLiteral("00000"));
    EXPECT_EQ(run.state().sheet.given_answer[5], -1);
    // The button is the help button from now on.
    run.window().cmdTest_Click(StartHelpButton);
    EXPECT_EQ(run.host.help_popups, 1);
}

TEST(Registration, SettingsOffHideTheirButtons) {
    TestRun run({{Setting::Help, 0},
                 {Setting::TimeLabel, 0},
                 {Setting::Hint, 0},
                 {Setting::ExplainMarks, 1}});
    run.start();
    const ScreenModel& s = run.screen();
    EXPECT_FALSE(s.cmdTest[StartHelpButton].visible);
    EXPECT_FALSE(s.cmdTest[EvaluateButton].enabled);
    EXPECT_TRUE(s.cmdTest[ExplainButton].enabled);
    EXPECT_FALSE(s.cmdTest[BackButton].enabled);
    EXPECT_FALSE(s.cmdTest[HintButton].visible);
    EXPECT_FALSE(s.Label1[TimeDisplay].visible);
    run.forward();
    EXPECT_FALSE(run.screen().cmdTest[StartHelpButton].visible);
}

TEST(Registration, MandatoryCount) {
    const struct {
        int setting;
        int mandatory;
    } cases[] = {{0, 5}, {3, 5}, {5, 5}, {12, 12}, {23, 23}, {40, 23}, {-4, 5}};
    for (const auto& c : cases) {
        TestRun run({{Setting::MandatoryQuestions, c.setting}});
        run.start();
        EXPECT_EQ(run.navigator().mandatoryCount(), c.mandatory) << c.setting;
    }
}

TEST(QuestionDisplay, TextsLabelsCounterAndTooltips) {
    // Rotated to begin at question 14, so position 4 holds question 17.
    TestRun run({{Setting::FirstQuestion, 14},
                 {Setting::GoingBack, 1},
                 {Setting::MaySkip, 1},
                 {Setting::WeightTooltip, 1},
                 {Setting::Help, 1},
                 {Setting::OptionLabels, 7}});
    run.start();
    run.forward();
    run.forward();
    run.forward();
    ASSERT_EQ(run.position(), 4);
    ASSERT_EQ(run.question(), 17);
    const ScreenModel& s = run.screen();
    EXPECT_EQ(s.Text_otg[QuestionBox].text, QStringLiteral(" 4. Въпрос 17"));
    EXPECT_EQ(s.Text_Dru[CounterBox].text, QStringLiteral("№4/4/23"));
    EXPECT_EQ(s.Text_otg[1].text, QStringLiteral(" А.  Отговор 17.1"));
    EXPECT_EQ(s.Text_otg[3].text, QStringLiteral(" В.  Отговор 17.3"));
    EXPECT_EQ(s.Text_otg[QuestionBox].tooltip,
              QStringLiteral("Относителната тежест на въпроса при оценяване е 1"));
    EXPECT_EQ(s.Text_otg[1].tooltip,
              QStringLiteral("За този въпрос няма въведена допълнителна информация !"));
    EXPECT_FALSE(s.cmdTest[StartHelpButton].visible);
    EXPECT_FALSE(s.mnu_help_dopuln_wypros.visible);
}

TEST(QuestionDisplay, KeyTranslatedThroughTheOptionOrder) {
    TestRun run(
        RunSetup({{Setting::ShuffledAnswers, 1}, {Setting::GoingBack, 1}, {Setting::MaySkip, 1}})
            .questionCount(10)
            .optionCount(3)
            .keyList({QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("3")}));
    run.load();
    // Warm-up 1 discard, then the draws of "312": 3 (x 3), 1 (x 1), 2 (x 2).
    run.host.random_values = {0.0, 0.5, 0.02, 0.0, 0.01};
    run.start();
    ASSERT_EQ(run.state().option_order, QStringLiteral("312"));
    EXPECT_EQ(run.state().sheet.correct_answer[1], 2);
    EXPECT_EQ(run.screen().Text_otg[1].text, QStringLiteral("     Отговор 1.3"));
    run.forward();
    // Key 4 with 3 options: no slot is correct.
    EXPECT_EQ(run.state().sheet.correct_answer[2], -1);
    run.forward();
    EXPECT_EQ(run.state().sheet.correct_answer[3], 1);
}

TEST(QuestionDisplay, HelpOffersAndFlags) {
    TestRun run({{Setting::Help, 1},
                 {Setting::Hint, 1},
                 {Setting::ExplainText, 1},
                 {Setting::GoingBack, 1},
                 {Setting::MaySkip, 1}});
    run.content().setList(Family::Text_wyp, 2,
                          {QStringLiteral("помощ за въпроса"), QStringLiteral("Въпрос 2")});
    run.content().setList(Family::Distrak, 2,
                          {QStringLiteral("помощ за отговорите"), QStringLiteral("а"),
                           QStringLiteral("б"), QStringLiteral("в")});
    run.start();
    EXPECT_EQ(run.state().sheet.help_flags[1], QStringLiteral("10001"));
    EXPECT_FALSE(run.screen().cmdTest[StartHelpButton].visible);
    run.forward();
    ASSERT_EQ(run.question(), 2);
    EXPECT_EQ(run.state().sheet.help_flags[2], QStringLiteral("11101"));
    EXPECT_TRUE(run.screen().cmdTest[StartHelpButton].visible);
    EXPECT_TRUE(run.screen().cmdTest[StartHelpButton].enabled);
    EXPECT_TRUE(run.screen().mnu_help_dopuln_wypros.visible);
    EXPECT_TRUE(run.screen().mnu_Test_Dis_OtgoworiN.visible);
    EXPECT_FALSE(run.screen().mnu_help_dopuln_pomoshN.visible);
    EXPECT_EQ(run.screen().Text_otg[1].tooltip, QStringLiteral("помощ за отговорите"));
    run.window().mnu_Test_Dis_OtgoworiN_Click();
    EXPECT_EQ(run.screen().Text_otg[InformationBox].text,
              QStringLiteral(" помощ за отговорите\r\n"));
    EXPECT_EQ(run.state().sheet.help_flags[2], QStringLiteral("11201"));
    // The hint used on a question keeps its flag when it is shown again.
    run.host.answers = {MessageButton::Yes};
    run.window().cmdTest_Click(HintButton);
    EXPECT_EQ(run.state().sheet.help_flags[2], QStringLiteral("21201"));
    run.back();
    run.forward();
    EXPECT_EQ(run.state().sheet.help_flags[2], QStringLiteral("21201"));
}

TEST(Registration, ABlankInformationBoxDoesNotBlockTheStart) {
    TestRun run({{Setting::RegistrationRequired, 1}});
    run.content().setList(Family::List_awtori, 1, {});
    run.start();
    EXPECT_TRUE(run.takeMessages().isEmpty());
    EXPECT_EQ(run.position(), 1);
}
