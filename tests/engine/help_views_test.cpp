// The help menu's views in the information box.
#include "presentation/controls.h"
#include "presentation/help_views.h"
#include "run_setup.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::TestRun;

TEST(HelpViews, WholeListsStartWithABlankAndEndEveryItemWithABreak) {
    TestRun run;
    run.content().setList(Family::Distrak, 0,
                          {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    run.content().setList(Family::Text_wyp, 0, {QStringLiteral("резултат")});
    run.content().setList(Family::Text_Opis, 0, {});
    Test_Nach& window = run.load();
    window.mnu_Test_Dis_Otgowori0_Click();
    EXPECT_EQ(run.screen().Text_otg[InformationBox].text, QStringLiteral(" a\r\nb\r\nc\r\n"));
    window.mnu_help_Ochakw_rez_Click();
    EXPECT_EQ(run.screen().Text_otg[InformationBox].text, QStringLiteral(" резултат\r\n"));
    window.mnu_help_dopuln_pomosh_Click();
    EXPECT_EQ(run.screen().Text_otg[InformationBox].text, QStringLiteral(" "));
    window.mnu_help_Za_Test_Click();
    EXPECT_EQ(run.screen().Text_otg[InformationBox].text, QStringLiteral(" \r\nинструкция\r\n"));
    EXPECT_EQ(informationText({}), QStringLiteral(" "));
}

TEST(HelpViews, PerQuestionMaterialMarksItsUse) {
    TestRun run({{Setting::Help, 1}});
    run.content().setList(Family::Text_wyp, 1,
                          {QStringLiteral("към въпроса"), QStringLiteral("Въпрос 1")});
    run.content().setList(Family::Text_Opis, 1,
                          {QStringLiteral("още"), QStringLiteral("обяснение")});
    run.start();
    EXPECT_EQ(run.state().sheet.help_flags[1], QStringLiteral("01010"));
    run.window().mnu_help_dopuln_wypros_Click();
    EXPECT_EQ(run.screen().Text_otg[InformationBox].text, QStringLiteral(" към въпроса\r\n"));
    run.window().mnu_help_dopuln_wypros_Click();
    EXPECT_EQ(run.screen().Text_otg[InformationBox].text, QStringLiteral(" към въпроса\r\n"));
    run.window().mnu_help_dopuln_pomoshN_Click();
    EXPECT_EQ(run.screen().Text_otg[InformationBox].text, QStringLiteral(" още\r\n"));
    EXPECT_EQ(run.state().sheet.help_flags[1], QStringLiteral("02020"));
}

TEST(HelpViews, RightClickOpensTheMenuOtherButtonsNothing) {
    TestRun run;
    Test_Nach& window = run.load();
    window.Form_MouseDown(1);
    window.Form_MouseDown(4);
    EXPECT_EQ(run.host.help_popups, 0);
    window.Form_MouseDown(2);
    EXPECT_EQ(run.host.help_popups, 1);
}
