// The proportional layout: the ratios taken at start-up and the layout passes
// that follow, and the bars' starting gauges.
#include "presentation/controls.h"
#include "presentation/layout.h"
#include "run_setup.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::RunSetup;
using vedalin::testing::TestRun;

namespace {

constexpr float w0 = designClientWidth;
constexpr float h0 = designClientHeight;

} // namespace

TEST(Layout, APassAtTheCaptureSizeKeepsTheDesign) {
    TestRun run(RunSetup().questionCount(23).optionCount(6));
    run.load();
    const ScreenModel before = run.screen();
    run.window().Form_Resize(w0, h0);
    const auto now = run.screen().controls();
    const auto was = before.controls();
    for (size_t i = 0; i < now.size(); ++i) {
        const Geometry& a = now[i]->geometry;
        const Geometry& b = was[i]->geometry;
        EXPECT_LE(std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.width - b.width) +
                      std::abs(a.height - b.height),
                  1)
            << now[i]->name.toStdString();
    }
}

TEST(Layout, EachDirectionScalesOnItsOwn) {
    TestRun run(RunSetup().questionCount(23).optionCount(6));
    run.load();
    run.window().Form_Resize(2 * w0, h0);
    const ScreenModel& s = run.screen();
    EXPECT_EQ(s.Text_otg[QuestionBox].geometry, (Geometry{3000, 20, 19600, 750}));
    EXPECT_EQ(s.cmdTest[BackButton].geometry, (Geometry{7300, 6600, 1380, 400}));
    run.window().Form_Resize(w0, 2 * h0);
    EXPECT_EQ(s.Text_otg[QuestionBox].geometry, (Geometry{1500, 40, 9800, 1500}));
    EXPECT_EQ(s.Otgowor[2].geometry, (Geometry{200, 1700, 200, 500}));
    EXPECT_EQ(s.HScroll_T.geometry, (Geometry{150, 2, 3250, 300}));
    // The class boxes keep their height.
    EXPECT_EQ(s.klas[NumberBox].geometry, (Geometry{8000, 14100, 900, 405}));
}

TEST(Layout, TheInformationBoxTakesTheRoomOfMissingAnswers) {
    const struct {
        int options;
        Geometry info;
    } cases[] = {
        {6, {3700, 4800, 7600, 1700}}, {5, {3700, 4050, 7600, 2300}}, {4, {3700, 3400, 7600, 2300}},
        {3, {3700, 3400, 7600, 2300}}, {2, {3700, 3400, 7600, 2300}},
    };
    for (const auto& c : cases) {
        TestRun run(RunSetup().questionCount(10).optionCount(c.options));
        run.load();
        // Not moved until the first layout pass.
        EXPECT_EQ(run.screen().Text_otg[InformationBox].geometry,
                  (Geometry{3700, 4800, 7600, 1700}));
        run.window().Form_Resize(w0, h0);
        EXPECT_EQ(run.screen().Text_otg[InformationBox].geometry, c.info) << c.options;
    }
}

TEST(Layout, StartingGauges) {
    using enum Setting;
    const struct {
        int questions;
        QMap<Setting, int> settings;
        float answer_step;
        float time_step;
        float row_step;
    } cases[] = {
        {23, {}, 260, 4100, 286},
        {36, {}, 166, 4100, 183},
        {23, {{MinutesPerQuestion, 10}}, 260, 6, 286},
    };
    for (const auto& c : cases) {
        TestRun run(RunSetup(c.settings)
                        .questionCount(c.questions)
                        .optionCount(3)
                        .keyList({QStringLiteral("1")})
                        .storedQuestions(36));
        run.load();
        const AnswerBarGauges& a = run.bars().answerGauges();
        const TimeBarGauges& t = run.clock().timeBar().gauges();
        const RowsBarGauges& r = run.bars().rowsGauges();
        EXPECT_EQ(a.answer_step, c.answer_step) << c.questions;
        EXPECT_EQ(t.step, c.time_step) << c.questions;
        EXPECT_EQ(r.row_step, c.row_step) << c.questions;
        EXPECT_EQ(a.green_steps, 0);
        EXPECT_FLOAT_EQ(a.white_height, 6000);
        EXPECT_FLOAT_EQ(a.red_top, 6400);
        EXPECT_FLOAT_EQ(t.left_height, 4100);
        EXPECT_FLOAT_EQ(t.used_top, 4580);
        EXPECT_FLOAT_EQ(r.left_width, 6600);
        // A resize after start-up changes no gauge. (The settings of the
        // same names hide the bars' types here.)
        const vedalin::ProgressBars bars_before = run.bars();
        const vedalin::TimeBar time_bar_before = run.clock().timeBar();
        run.window().Form_Resize(1.7f * w0, 1.3f * h0);
        EXPECT_EQ(run.bars(), bars_before);
        EXPECT_EQ(run.clock().timeBar(), time_bar_before);
    }
}
