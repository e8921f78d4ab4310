// The showcase test (data/SHOWCASE) that lets a teacher see every feature:
// what the content compiler makes of it, and a program start with its sample
// configuration.
#include "config/settings_index.h"
#include "config_toml.h"
#include "content/content_store.h"
#include "content/header.h"
#include "presentation/controls.h"
#include "run_setup.h"
#include "scratch_folder.h"
#include "scripted_host.h"
#include "tool_run.h"
#include "window/main_form.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::readFile;
using vedalin::testing::RunSetup;
using vedalin::testing::runTool;
using vedalin::testing::ScriptedHost;
using vedalin::testing::TestRun;
using vedalin::testing::ToolResult;

namespace {

const QString showcaseDir = QStringLiteral(VEDALIN_SHOWCASE_DIR);

// The picture viewer's box, in twips, and the twips of one picture pixel.
constexpr int viewerWidth = 3400;
constexpr int viewerHeight = 3350;
constexpr int twipsPerPixel = 15;

struct Compiled {
    std::optional<TestContent> content;
    QString errors;
};

// The showcase as the build compiles it, once for all tests.
const Compiled& compiled() {
    static const Compiled c = [] {
        Compiled result;
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("content.bin"));
        const ToolResult tool = runTool(QStringLiteral(VEDALIN_CONTENT_TOOL),
                                        {showcaseDir + QStringLiteral("/SHOWCASE.toml"), out});
        result.errors = tool.err;
        if (tool.code == 0) {
            result.content = TestContent::deserialize(readFile(out));
        }
        return result;
    }();
    return c;
}

class ShowcaseContent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(compiled().content) << compiled().errors.toStdString();
        questions = clampedQuestionCount(headerItem(content(), HeaderQuestions));
    }
    const TestContent& content() const { return *compiled().content; }

    int questions = 0;
};

} // namespace

TEST_F(ShowcaseContent, SixOptionsToEveryQuestionAndTheFourInformationTexts) {
    EXPECT_EQ(headerItem(content(), HeaderCode), QStringLiteral("SHOWCASE"));
    EXPECT_EQ(headerItem(content(), HeaderOptions), QStringLiteral("6"));
    EXPECT_GE(leadingNumber(headerItem(content(), HeaderQuestions)), minQuestions);
    for (int q = 1; q <= questions; ++q) {
        EXPECT_FALSE(content().item(Family::Text_wyp, q, 1).isEmpty()) << q;
        ASSERT_EQ(content().itemCount(Family::Distrak, q), 1 + maxOptions) << q;
        for (int k = 1; k <= maxOptions; ++k) {
            EXPECT_FALSE(content().item(Family::Distrak, q, k).isEmpty()) << q << "." << k;
        }
        const double key = strictNumber(keyItem(content(), q)).value_or(0);
        EXPECT_TRUE(key >= 1 && key <= maxOptions) << q;
    }
    EXPECT_GT(content().itemCount(Family::List_awtori, 1), 1);
    EXPECT_GT(content().itemCount(Family::Text_wyp, 0), 1);
    EXPECT_GT(content().itemCount(Family::Distrak, 0), 1);
    EXPECT_GT(content().itemCount(Family::Text_Opis, 0), 1);
}

TEST_F(ShowcaseContent, WeightsDifferHelpOfEveryKindAndAQuestionWithoutExplanation) {
    bool weight_other_than_one = false;
    bool without_explanation = false;
    const Family help_families[] = {Family::Text_wyp, Family::Distrak, Family::Text_Opis};
    bool help[3] = {};
    for (int q = 1; q <= questions; ++q) {
        const std::optional<double> weight = strictNumber(weightItem(content(), q));
        ASSERT_TRUE(weight) << q;
        EXPECT_GT(*weight, 0) << q;
        weight_other_than_one |= *weight != 1;
        // Item 0 is help material; the explanation lines follow it.
        without_explanation |= content().itemCount(Family::Text_Opis, q) <= 1;
        for (int i = 0; i < 3; ++i) {
            help[i] |= !content().item(help_families[i], q, 0).isEmpty();
        }
    }
    EXPECT_TRUE(weight_other_than_one);
    EXPECT_TRUE(without_explanation);
    EXPECT_TRUE(help[0]) << "help material for a question";
    EXPECT_TRUE(help[1]) << "help material for the answers";
    EXPECT_TRUE(help[2]) << "general help material";
}

TEST_F(ShowcaseContent, PicturesOfBothSetsFlaggedWhereTheyExist) {
    EXPECT_GT(content().pictureFlag(PictureSet::Test_GraW, 0), 0);
    EXPECT_TRUE(content().picture(PictureSet::Test_GraW, 0).image.startsWith("\x89PNG"));
    int question_pictures = 0;
    int explanation_pictures = 0;
    bool both = false;
    bool explanation_only = false;
    bool larger_than_viewer = false;
    for (int q = 1; q <= questions; ++q) {
        bool has[2] = {};
        for (const PictureSet set : {PictureSet::Test_GraW, PictureSet::Test_GraO}) {
            const Picture picture = content().picture(set, q);
            const bool stored = !picture.image.isEmpty();
            EXPECT_EQ(content().pictureFlag(set, q) > 0, stored) << q;
            has[set == PictureSet::Test_GraO] = stored;
            larger_than_viewer |= stored && picture.width * twipsPerPixel > viewerWidth &&
                                  picture.height * twipsPerPixel > viewerHeight;
        }
        question_pictures += has[0];
        explanation_pictures += has[1];
        both |= has[0] && has[1];
        explanation_only |= !has[0] && has[1];
    }
    EXPECT_GT(question_pictures, 0);
    EXPECT_GT(explanation_pictures, 0);
    EXPECT_TRUE(both);
    EXPECT_TRUE(explanation_only);
    EXPECT_TRUE(larger_than_viewer);
}

// The sample configuration turns on what the showcase is there to show, and
// with it the first question offers the help button, all three help items,
// the hint and the explanation, and shows six options.
TEST_F(ShowcaseContent, SampleConfigurationOpensEveryFeature) {
    const ConfigTomlResult config =
        readConfigToml(showcaseDir + QStringLiteral("/SHOWCASE.cfg.toml"),
                       {ConfigTarget::Kind::BuiltIn, {}, headerItem(content(), HeaderCode), 8});
    ASSERT_TRUE(config.source) << config.errors.join(u'\n').toStdString();
    EXPECT_EQ(config.source->test_code, headerItem(content(), HeaderCode));
    for (const char* name : {"shuffled_answers", "going_back", "evaluation", "explain_marks",
                             "explain_text", "animated_picture", "help", "hint", "time_label",
                             "time_bar", "progress_bars", "weight_tooltip", "result_file"}) {
        const SettingInfo* setting = settingByName(name);
        ASSERT_NE(setting, nullptr) << name;
        EXPECT_GT(config.source->settings.value(setting->setting), 0) << name;
    }

    TestRun run(RunSetup().test(content()).configuredBy(*config.source));
    Test_Nach& window = run.start();
    ScriptedHost& host = run.host;
    ASSERT_TRUE(host.shown.empty()) << host.shown.front().text.toStdString();
    const int q = window.navigator().question();
    ASSERT_EQ(q, 1);
    EXPECT_EQ(window.state().sheet.help_flags[q], QStringLiteral("11111"));
    EXPECT_TRUE(window.screen().cmdTest[StartHelpButton].visible);
    EXPECT_TRUE(window.screen().mnu_help_dopuln_wypros.visible);
    EXPECT_TRUE(window.screen().mnu_Test_Dis_OtgoworiN.visible);
    EXPECT_TRUE(window.screen().mnu_help_dopuln_pomoshN.visible);
    EXPECT_TRUE(window.screen().Otgowor[maxOptions].visible);
    EXPECT_TRUE(window.screen().Text_otg[QuestionBox].tooltip.endsWith(weightItem(content(), q)));
}
