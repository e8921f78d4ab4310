#include "app/test_nach.h"
#include "content/built_in_content.h"
#include "content/header.h"
#include "content_fixtures.h"
#include "scripted_host.h"
#include "test_folder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::makeContent;
using vedalin::testing::ScriptedHost;
using vedalin::testing::TestFolder;

namespace {

// A folder with an empty configuration file: every setting 0, no checks.
struct LoadedWindow {
    explicit LoadedWindow(const TestContent& content) : window(content, host, folder.path()) {
        folder.write(headerItem(content, HeaderCode).toUpper() + QStringLiteral(".CFG"), {});
        window.Form_Load();
    }
    TestFolder folder;
    ScriptedHost host;
    Test_Nach window;
};

} // namespace

TEST(FormLoad, BuiltInTestCaptionPathsAndCounts) {
    const TestContent content = *builtInContent();
    LoadedWindow loaded(content);
    const Test_Nach& window = loaded.window;
    const ScriptedHost& host = loaded.host;
    const RunState& s = window.state();
    EXPECT_EQ(s.test_code, QStringLiteral("IN_OHRA"));
    EXPECT_EQ(s.question_count, 23);
    EXPECT_EQ(s.option_count, 3);
    EXPECT_EQ(s.config_path, loaded.folder.file(QStringLiteral("IN_OHRA.CFG")));
    EXPECT_EQ(s.marker_path, loaded.folder.file(QStringLiteral("IN_OHRA.0AS")));
    EXPECT_EQ(window.screen().form.caption,
              content.item(Family::List_awtori, 0, 0) + QStringLiteral("Версия 1.27"));
    EXPECT_EQ(window.screen().awtor_T.caption, content.item(Family::List_awtori, 0, 2));
    EXPECT_EQ(s.nav.question, 0);
    EXPECT_EQ(s.control_count, (std::array<uint8_t, 8>{0, 7, 5, 6, 3, 4, 1, 6}));
    EXPECT_FALSE(window.ended());
    EXPECT_TRUE(host.shown.empty());
}

TEST(FormLoad, TestCodeIsUpperCasedForFileNames) {
    const TestContent content = makeContent(QStringLiteral("10"), QStringLiteral("4"));
    LoadedWindow loaded(content);
    const Test_Nach& window = loaded.window;
    EXPECT_EQ(window.state().test_code, QStringLiteral("ABC"));
    EXPECT_EQ(window.state().config_path, loaded.folder.file(QStringLiteral("ABC.CFG")));
    EXPECT_EQ(window.screen().form.caption, QStringLiteral("Заглавие Версия 1.27"));
}

TEST(FormLoad, HeaderCountsAreClamped) {
    const struct {
        const char* questions;
        const char* options;
        int question_count;
        int option_count;
    } cases[] = {{"3", "1", 5, 2},
                 {"90", "9", 70, 6},
                 {"", "", 5, 2},
                 {"23", "3", 23, 3},
                 {"x", "4a", 5, 4}};
    for (const auto& c : cases) {
        const TestContent content =
            makeContent(QString::fromUtf8(c.questions), QString::fromUtf8(c.options));
        LoadedWindow loaded(content);
        const Test_Nach& window = loaded.window;
        EXPECT_EQ(window.state().question_count, c.question_count) << c.questions;
        EXPECT_EQ(window.state().option_count, c.option_count) << c.options;
    }
}

TEST(FormLoad, SurplusAnswerSlotsAreHidden) {
    for (int options = 2; options <= 6; ++options) {
        const TestContent content = makeContent(QStringLiteral("10"), QString::number(options));
        LoadedWindow loaded(content);
        const Test_Nach& window = loaded.window;
        for (int k = 1; k <= 6; ++k) {
            EXPECT_EQ(window.screen().Text_otg[k].visible, k <= options) << options << " " << k;
            EXPECT_EQ(window.screen().Otgowor[k].visible, k <= options) << options << " " << k;
        }
        EXPECT_TRUE(window.screen().Text_otg[0].visible);
        EXPECT_TRUE(window.screen().Text_otg[7].visible);
    }
}

TEST(FormLoad, InstructionsFillTheInformationBox) {
    const TestContent content = *builtInContent();
    LoadedWindow loaded(content);
    const Test_Nach& window = loaded.window;
    QString expected = QStringLiteral(" ");
    for (int i = 0; i < content.itemCount(Family::List_awtori, 1); ++i) {
        expected += content.item(Family::List_awtori, 1, i) + QStringLiteral("\r\n");
    }
    EXPECT_EQ(window.screen().Text_otg[7].text, expected);
    EXPECT_TRUE(window.screen().Text_otg[7].text.startsWith(QStringLiteral(" \r\n       Това са")));
}

TEST(FormLoad, PerQuestionHelpItemsEnabledButHidden) {
    const TestContent content = *builtInContent();
    LoadedWindow loaded(content);
    const Test_Nach& window = loaded.window;
    for (const MenuItem* item :
         {&window.screen().mnu_help_dopuln_wypros, &window.screen().mnu_Test_Dis_OtgoworiN,
          &window.screen().mnu_help_dopuln_pomoshN}) {
        EXPECT_TRUE(item->enabled) << item->name.toStdString();
        EXPECT_FALSE(item->visible) << item->name.toStdString();
    }
}

TEST(DesignScreen, ControlTable) {
    const ScreenModel s = designScreen();
    EXPECT_EQ(s.form.geometry, (Geometry{0, 0, 11880, 8310}));
    EXPECT_EQ(s.form.backColor, rgb(65, 0, 0));
    EXPECT_EQ(s.Text_otg[0].geometry, (Geometry{1500, 20, 9800, 750}));
    EXPECT_EQ(s.Text_otg[0].text, QStringLiteral("Тук се изписва текстът на задавания въпрос\r\n"));
    EXPECT_EQ(s.Text_otg[3].text,
              QStringLiteral("Тук се изписва текстът на 3-тия възможен отговор\r\n"));
    EXPECT_EQ(s.Text_otg[6].geometry, (Geometry{1500, 4050, 9800, 600}));
    EXPECT_EQ(s.Text_otg[7].geometry, (Geometry{3700, 4800, 7600, 1700}));
    EXPECT_TRUE(s.Text_otg[7].font.italic);
    EXPECT_TRUE(s.Text_otg[0].font.bold);
    EXPECT_EQ(s.Otgowor[4].geometry, (Geometry{200, 2050, 200, 250}));
    EXPECT_EQ(s.Otgowor[4].container, QStringLiteral("Frame1"));
    EXPECT_FALSE(s.Otgowor[1].enabled);
    EXPECT_EQ(s.cmdTest[0].text, QStringLiteral("Въведи"));
    EXPECT_TRUE(s.cmdTest[0].enabled);
    EXPECT_FALSE(s.cmdTest[1].enabled);
    EXPECT_FALSE(s.cmdTest[5].visible);
    EXPECT_EQ(s.cmdTest[5].font.size, 24);
    EXPECT_EQ(s.Text_Dru[0].maxLength, 40);
    EXPECT_EQ(s.Text_Dru[0].font.size, 11.25);
    EXPECT_EQ(s.Text_Dru[4].text,
              QStringLiteral("/Трябва да се въведат Име, презиме, фамилия;    №;    клас/"));
    ASSERT_EQ(s.klas[0].items.size(), 30);
    EXPECT_EQ(s.klas[0].items.first(), QStringLiteral(" 1"));
    EXPECT_EQ(s.klas[0].items[9], QStringLiteral("10"));
    ASSERT_EQ(s.klas[1].items.size(), 24);
    EXPECT_EQ(s.klas[1].items.first(), QStringLiteral(" 9а"));
    EXPECT_EQ(s.klas[1].items.last(), QStringLiteral("12е"));
    EXPECT_EQ(s.Label1[0].text, QStringLiteral("  "));
    EXPECT_EQ(s.Picture_T.tooltip, QStringLiteral(" За да разгледате съдържанието на графиката "
                                                  "посредством курсора преместете  плъзгачите  "));
    EXPECT_EQ(s.Timer1, (TimerModel{false, 1000}));
    EXPECT_EQ(s.Shape_Lenta[4].geometry, (Geometry{11500, 400, 250, 6000}));
}

TEST(DesignScreen, MenusInOrder) {
    const ScreenModel s = designScreen();
    QStringList captions;
    for (const MenuItem* m : s.menus()) {
        captions << m->caption;
    }
    EXPECT_EQ(
        captions.mid(0, 11),
        (QStringList{QStringLiteral("Изход"), QStringLiteral("Цвят/шрифт"), QStringLiteral("Помощ"),
                     QStringLiteral("За теста"), QStringLiteral("Одобрени учебници"),
                     QStringLiteral("Очаквани резултати"),
                     QStringLiteral("Информация за материала на теста"),
                     QStringLiteral("Помощен  материал за въпроса"),
                     QStringLiteral("Помощен  материал за отговорите"),
                     QStringLiteral("Помощен  материал"), QStringLiteral("Автори")}));
    EXPECT_EQ(s.awtor_T.parent, QStringLiteral("mnu_awtori"));
    EXPECT_EQ(s.mnu_help_dopuln_pomoshN.parent, QStringLiteral("mnu_help"));
}

TEST(DesignScreen, AppearanceListHasNineteenItems) {
    const ScreenModel s = designScreen();
    EXPECT_EQ(s.List_font,
              (QStringList{QStringLiteral("Times New Roman"), QString(), QStringLiteral("12"),
                           QStringLiteral("65"), QStringLiteral("65"), QStringLiteral("0"),
                           QStringLiteral("0"), QStringLiteral("1984018"), QStringLiteral("18"),
                           QStringLiteral("70"), QStringLiteral("30"), QStringLiteral("13553353"),
                           QStringLiteral("201"), QStringLiteral("206"), QStringLiteral("206"),
                           QStringLiteral("5850460"), QStringLiteral("92"), QStringLiteral("69"),
                           QStringLiteral("89")}));
}

TEST(DesignScreen, Tooltips) {
    const ScreenModel s = designScreen();
    const struct {
        const Control& control;
        const char* tooltip;
    } cases[] = {
        {s.cmdTest[0],
         "Едва след въвеждане на данни за име, № в клас и клас ще стартира задаването на въпроси!"},
        {s.cmdTest[1], "Извежда текущата оценка"},
        {s.cmdTest[2], "Извежда обяснения към зададения въпрос"},
        {s.cmdTest[3], "Позволява връщане към предходен въпрос за корекция/преглед"},
        {s.cmdTest[4], "Позволява преминаване към следващ въпрос"},
        {s.cmdTest[5], "Маха грешен отговор, но намалява оценката"},
        {s.Text_Dru[0], "Необходимо е да въведете името си във формат: Име Презиме Фамилия"},
        {s.Text_Dru[1],
         "Текущ номер въпрос/ достигнат максимален номер въпрос/ общ брой въпроси в теста"},
        {s.Text_Dru[2],
         "Процент успеваемост - съотношение между броя правилни отговора/ броя зададени или "
         "задължителни въпроса"},
        {s.Text_Dru[3],
         "Текуща оценка - формирането й е в съответствие с получения процент правилни "
         "отговора/брой преминати въпроса"},
        {s.Text_Dru[4], ""},
        {s.klas[0], "Необходимо е да въведете и/или изберете (с плъзгача) и посочите (с курсора) "
                    "номера си в клас"},
        {s.klas[1],
         "Необходимо е да въведете и/или изберете (с плъзгача) и посочите (с курсора) клас"},
        {s.Label1[0], "Показва съотношение между изтекло и общо време отделени за въпроса/теста"},
        {s.Label1[1], "Показва съотношение между изтекло и общо време отделени за въпроса/теста"},
        {s.Label1[2],
         "Показва съотношение междувъпроси/отговори: бяло - оставащи въпроси, зелено - верни "
         "отговори, червено - неверни"},
        {s.Label1[3], "Показва съотношение между изтекло и общо време отделени за въпроса/теста"},
        {s.Text_otg[7], ""},
        {s.Frame1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control.tooltip, QString::fromUtf8(c.tooltip)) << c.control.name.toStdString();
    }
    EXPECT_EQ(s.Text_otg[1].text,
              QStringLiteral("Тук се изписва текстът на 1-вия възможен отговор\r\n"));
    EXPECT_EQ(s.Text_otg[2].text,
              QStringLiteral("Тук се изписва текстът на 2-рия възможен отговор\r\n"));
    EXPECT_EQ(s.Text_otg[6].text,
              QStringLiteral("Тук се изписва текстът на 6-тия възможен отговор\r\n"));
}
