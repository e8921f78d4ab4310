#include "base/version.h"
#include "content/built_in_content.h"
#include "content/header.h"
#include "content_fixtures.h"
#include "presentation/controls.h"
#include "run_setup.h"
#include "scratch_folder.h"
#include "scripted_host.h"
#include "window/main_form.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::makeContent;
using vedalin::testing::RunSetup;
using vedalin::testing::ScratchFolder;
using vedalin::testing::ScriptedHost;
using vedalin::testing::TestRun;

namespace {

// A start with an empty configuration file: every setting 0, no checks.
struct LoadedWindow {
    explicit LoadedWindow(const TestContent& content)
        : run(RunSetup().test(content).configFile(QByteArray())), window(run.load()),
          host(run.host), folder(run.folder()) {}
    TestRun run;
    Test_Nach& window;
    ScriptedHost& host;
    const ScratchFolder& folder;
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
              content.item(Family::List_awtori, 0, 0) + QStringLiteral("Версия ") + programVersion);
    EXPECT_EQ(window.screen().awtor_T.caption, content.item(Family::List_awtori, 0, 2));
    EXPECT_EQ(window.navigator().question(), 0);
    EXPECT_FALSE(window.ended());
    EXPECT_TRUE(host.shown.empty());
}

TEST(FormLoad, TestCodeIsUpperCasedForFileNames) {
    const TestContent content = makeContent(QStringLiteral("10"), QStringLiteral("4"));
    LoadedWindow loaded(content);
    const Test_Nach& window = loaded.window;
    EXPECT_EQ(window.state().test_code, QStringLiteral("ABC"));
    EXPECT_EQ(window.state().config_path, loaded.folder.file(QStringLiteral("ABC.CFG")));
    EXPECT_EQ(window.screen().form.caption, QStringLiteral("Заглавие Версия ") + programVersion);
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
        EXPECT_TRUE(window.screen().Text_otg[QuestionBox].visible);
        EXPECT_TRUE(window.screen().Text_otg[InformationBox].visible);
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
    EXPECT_EQ(window.screen().Text_otg[InformationBox].text, expected);
    EXPECT_TRUE(window.screen().Text_otg[InformationBox].text.startsWith(
        QStringLiteral(" \r\n       Това са")));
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
