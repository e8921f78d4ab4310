// The appearance list and what the window takes from it: at start-up, and
// after the colour and font dialog.
#include "presentation/controls.h"
#include "presentation/cwiat.h"
#include "run_setup.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::TestRun;

namespace {

void expectDesignAppearance(const ScreenModel& s) {
    EXPECT_EQ(s.form.backColor, rgb(65, 0, 0));
    EXPECT_EQ(s.Frame1.backColor, rgb(65, 0, 0));
    for (const Control& box : s.Text_otg) {
        EXPECT_EQ(box.backColor, rgb(18, 70, 30)) << box.name.toStdString();
        EXPECT_EQ(box.foreColor, rgb(201, 206, 206)) << box.name.toStdString();
        EXPECT_EQ(box.font.size, 12) << box.name.toStdString();
        EXPECT_EQ(box.font.name, QStringLiteral("Times New Roman")) << box.name.toStdString();
    }
    for (const Control& button : s.cmdTest) {
        EXPECT_EQ(button.backColor, rgb(92, 69, 89)) << button.name.toStdString();
    }
}

} // namespace

TEST(Appearance, DesignColoursAfterStartUpAndTheFontsAppended) {
    TestRun run({{Setting::ColourFontMenu, 1}});
    run.host.fonts = {QStringLiteral("Б"), QStringLiteral("А"), QStringLiteral("В")};
    run.load();
    expectDesignAppearance(run.screen());
    const QStringList& list = run.screen().List_font;
    ASSERT_EQ(list.size(), 19 + 3);
    EXPECT_EQ(list.mid(19), run.host.fonts);
    QStringList design;
    for (const char* item : {"65", "65", "0", "0", "1984018", "18", "70", "30", "13553353", "201",
                             "206", "206", "5850460", "92", "69", "89"}) {
        design << QLatin1String(item);
    }
    EXPECT_EQ(list.mid(3, 16), design);
}

TEST(Appearance, CancelOrCloseChangesNothing) {
    for (const bool by_close : {false, true}) {
        TestRun run({{Setting::ColourFontMenu, 1}});
        run.load();
        const ScreenModel before = run.screen();
        run.host.in_colour_dialog = [by_close](Cwiat& dialog) {
            dialog.screen().Slider1[0].value = 255;
            dialog.Slider1_Scroll();
            by_close ? dialog.closeButtonClicked() : dialog.mnu_Otkaz_Click();
        };
        run.window().mnu_cwiat_fint_Click();
        EXPECT_EQ(run.host.colour_dialogs, 1);
        EXPECT_EQ(run.screen(), before) << by_close;
    }
}

TEST(Appearance, SaveAtOnceKeepsTheColoursAndSetsTheFont) {
    TestRun run({{Setting::ColourFontMenu, 1}});
    run.host.fonts = {QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Sans")};
    run.load();
    run.host.in_colour_dialog = [](Cwiat& dialog) { dialog.mnu_zapis_Click(); };
    run.window().mnu_cwiat_fint_Click();
    const QStringList& list = run.screen().List_font;
    EXPECT_EQ(list[0], QStringLiteral("0"));
    EXPECT_EQ(list[1], QStringLiteral("Times New Roman"));
    EXPECT_EQ(list[2], QStringLiteral("12"));
    expectDesignAppearance(run.screen());
}

TEST(Appearance, RedTextASizeAndAFontReachTheTextBoxesOnly) {
    TestRun run({{Setting::ColourFontMenu, 1}});
    run.host.fonts = {QStringLiteral("DejaVu Sans")};
    run.load();
    const ScreenModel before = run.screen();
    run.host.in_colour_dialog = [](Cwiat& dialog) {
        dialog.Option1_Click(int(ColourTarget::TextColour));
        const int values[] = {255, 0, 0};
        for (int r = 0; r < 3; ++r) {
            dialog.screen().Slider1[r].value = values[r];
            dialog.Slider1_Scroll();
        }
        for (const auto& [list, entry] :
             {std::pair{CwiatList::Size, QStringLiteral("14")},
              std::pair{CwiatList::Font, QStringLiteral("DejaVu Sans")}}) {
            Control& box = dialog.screen().List_font[int(list)];
            box.selected = int(box.items.indexOf(entry));
            dialog.List_font_Click(int(list));
        }
        dialog.mnu_zapis_Click();
    };
    run.window().mnu_cwiat_fint_Click();
    const ScreenModel& s = run.screen();
    EXPECT_EQ(s.List_font[2], QStringLiteral("14"));
    EXPECT_EQ(s.List_font[11], QString::number(rgb(255, 0, 0)));
    for (const Control& box : s.Text_otg) {
        EXPECT_EQ(box.foreColor, rgb(255, 0, 0)) << box.name.toStdString();
        EXPECT_EQ(box.font.size, 14) << box.name.toStdString();
        EXPECT_EQ(box.font.name, QStringLiteral("DejaVu Sans")) << box.name.toStdString();
    }
    // The question box stays bold, the information box italic.
    EXPECT_TRUE(s.Text_otg[QuestionBox].font.bold);
    EXPECT_TRUE(s.Text_otg[InformationBox].font.italic);
    // Nothing else changed.
    EXPECT_EQ(s.Text_Dru, before.Text_Dru);
    EXPECT_EQ(s.klas, before.klas);
    EXPECT_EQ(s.Label1, before.Label1);
    EXPECT_EQ(s.Otgowor, before.Otgowor);
}

TEST(Appearance, NoFontOfferedKeepsTheBoxesFont) {
    TestRun run({{Setting::ColourFontMenu, 1}});
    run.host.fonts = {};
    run.host.times_new_roman_drawn_as = QStringLiteral("Times New Roman");
    run.load();
    run.host.in_colour_dialog = [](Cwiat& dialog) { dialog.mnu_zapis_Click(); };
    run.window().mnu_cwiat_fint_Click();
    EXPECT_EQ(run.screen().List_font[1], QString());
    EXPECT_EQ(run.screen().Text_otg[1].font.name, QStringLiteral("Times New Roman"));
}

TEST(Appearance, TheMenuEntryGreyedOutOpensNothing) {
    TestRun run({{Setting::ColourFontMenu, 0}});
    run.load();
    EXPECT_FALSE(run.screen().mnu_cwiat_fint.enabled);
    run.window().mnu_cwiat_fint_Click();
    EXPECT_EQ(run.host.colour_dialogs, 0);
    expectDesignAppearance(run.screen());
}
