// What a screen reader says of the window: every control named in the
// window's words, the question by the number the window shows, the answers
// by their labels and texts, the marks and the hint as they are drawn, and
// the time running low as the time label shows it.
#include "flow/option_order.h"
#include "presentation/controls.h"
#include "run_setup.h"
#include "timing/time_warning.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::RunSetup;
using vedalin::testing::TestRun;

TEST(SpokenNames, EveryControlOfTheWindowHasAName) {
    const ScreenModel design = designScreen();
    for (const Control* c : design.controls()) {
        // A command button with a caption and a label with a text are
        // spoken by them; everything else needs a name of its own.
        const bool speaks_its_text =
            (c->kind == ControlKind::CommandButton || c->kind == ControlKind::Label) &&
            !c->text.trimmed().isEmpty();
        EXPECT_TRUE(speaks_its_text || !c->accessibleName.isEmpty()) << c->name.toStdString();
    }
    // The registration boxes by the words the notice under them uses.
    const QString notice = design.Text_Dru[NoticeBox].text;
    for (const Control* box :
         {&design.Text_Dru[NameBox], &design.klas[NumberBox], &design.klas[ClassNameBox]}) {
        EXPECT_TRUE(notice.contains(box->accessibleName)) << box->accessibleName.toStdString();
    }
}

TEST(SpokenNames, TheQuestionByItsNumberTheAnswersByLabelAndText) {
    const struct {
        int style;
        const char* labels[3]; // slots 1..3
    } cases[] = {
        {CyrillicCapitalLabel, {"А", "Б", "В"}},
        {LatinSmallLabel, {"a", "b", "c"}},
        {RomanCapitalLabel, {"I", "II", "III"}},
        {DigitParenLabel, {"1", "2", "3"}},
        // No letter or digit shown: the slot's number, the key that
        // chooses it.
        {BlankLabel, {"1", "2", "3"}},
        {StarLabel, {"1", "2", "3"}},
    };
    for (const auto& c : cases) {
        TestRun run(
            {{Setting::OptionLabels, c.style}, {Setting::GoingBack, 1}, {Setting::MaySkip, 1}});
        run.start();
        run.forward();
        run.forward();
        run.back();
        const ScreenModel& s = run.screen();
        EXPECT_EQ(s.Text_otg[QuestionBox].accessibleName, QStringLiteral("Въпрос 2 от 23"));
        EXPECT_TRUE(s.Text_otg[QuestionBox].text.startsWith(QStringLiteral(" 2. ")));
        const int q = run.navigator().question();
        for (int k = 1; k <= 3; ++k) {
            const QString option = run.window().content().item(Family::Distrak, q, k);
            const QString label = QString::fromUtf8(c.labels[k - 1]);
            EXPECT_EQ(s.Otgowor[k].accessibleName,
                      label + QStringLiteral(". ") + option.simplified())
                << c.style << " slot " << k;
            EXPECT_EQ(s.Text_otg[k].accessibleName, QStringLiteral("Отговор ") + label)
                << c.style << " slot " << k;
        }
    }
}

TEST(SpokenNames, TheMarksOfAnExplanationAndTheHintAreSaid) {
    using enum Setting;
    // Key 1 everywhere: slot 1 is right.
    TestRun run({{ExplainMarks, 1}, {Hint, 1}, {MaySkip, 1}});
    run.start();
    run.host.answers = {MessageButton::Yes};
    run.window().cmdTest_Click(HintButton);
    // Question 1 of 3 options: the hint takes slot 1 (1 mod 3), which is
    // right, so slot 2.
    EXPECT_FALSE(run.screen().Otgowor[2].enabled);
    EXPECT_EQ(run.screen().Otgowor[2].accessibleDescription,
              QStringLiteral("Премахнат с подсказката"));
    run.answer(3);
    run.window().cmdTest_Click(ExplainButton);
    run.takeMessages();
    EXPECT_EQ(run.screen().Otgowor[1].accessibleDescription, QStringLiteral("Верен отговор"));
    EXPECT_EQ(run.screen().Otgowor[3].accessibleDescription, QStringLiteral("Грешен отговор"));
    EXPECT_EQ(run.screen().Otgowor[2].accessibleDescription,
              QStringLiteral("Премахнат с подсказката"));
    // The next question is shown without marks.
    run.forward();
    ASSERT_EQ(run.position(), 2);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(run.screen().Otgowor[k].accessibleDescription.isEmpty()) << k;
    }
}

TEST(SpokenNames, TheTimeRunningLowAsTheLabelShowsIt) {
    const struct {
        int limit;
        int left;
        const char* said;
    } cases[] = {
        {180, 61, ""},
        {180, 60, ""},
        {180, 59, "Остава по-малко от минута"},
        {180, 10, "Остава по-малко от минута"},
        {180, 9, "Остават по-малко от 10 секунди"},
        {180, 1, "Остават по-малко от 10 секунди"},
        {180, 0, "Времето изтече"},
        {180, -5, "Времето изтече"},
        // A limit of a minute warns only of its last ten seconds.
        {60, 59, ""},
        {60, 9, "Остават по-малко от 10 секунди"},
        {10, 5, ""},
        {10, 0, "Времето изтече"},
        // No limit: nothing to run out.
        {0, -30, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeWarning(c.limit, c.left), QString::fromUtf8(c.said))
            << c.limit << " " << c.left;
    }
    using enum Setting;
    for (const int count_down : {0, 1}) {
        TestRun run({{MinutesPerQuestion, 2}, {TimeLabel, 1}, {CountDown, count_down}});
        run.start();
        run.tick(60);
        const Control& label = run.screen().Label1[TimeDisplay];
        EXPECT_EQ(label.accessibleName, QStringLiteral("Време: ") + label.text.trimmed());
        EXPECT_TRUE(label.accessibleDescription.isEmpty()) << count_down;
        run.tick();
        EXPECT_EQ(label.accessibleDescription, QStringLiteral("Остава по-малко от минута"))
            << count_down;
        run.tick(50);
        EXPECT_EQ(label.accessibleDescription, QStringLiteral("Остават по-малко от 10 секунди"))
            << count_down;
        // The next question: time enough again.
        run.answer(1);
        run.forward();
        run.tick();
        EXPECT_TRUE(label.accessibleDescription.isEmpty()) << count_down;
    }
}
