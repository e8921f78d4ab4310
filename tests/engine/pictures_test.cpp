// The picture viewer, the reveal of an explanation picture, and "Обясни".
#include "app/controls.h"
#include "content/reveal_table.h"
#include "presentation/picture_geometry.h"
#include "test_run.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::StartUp;
using vedalin::testing::TestRun;

namespace {

// Pictures by their size in pixels; the engine never looks inside them.
Picture picture(int width, int height) {
    return {QByteArray("picture"), width, height};
}

// Test ABC, 10 questions, keys 1, with pictures where the flags say so.
struct PictureRun {
    PictureRun(QMap<Setting, int> settings, const QMap<int, Picture>& question,
               const QMap<int, Picture>& explanation, int options = 3)
        : run(std::move(settings), 10, options, {QStringLiteral("1")}, 10) {
        for (auto [set, pictures] : {std::pair{PictureSet::Test_GraW, &question},
                                     std::pair{PictureSet::Test_GraO, &explanation}}) {
            QStringList flags;
            for (int q = 0; q <= 10; ++q) {
                flags << (pictures->contains(q) ? QStringLiteral("1") : QStringLiteral("0"));
                if (pictures->contains(q)) {
                    run.content().setPicture(set, q, pictures->value(q));
                }
            }
            run.content().setFlags(set, flags);
        }
    }
    const PictureContent& shown() const { return run.screen().Picture_T_content; }
    TestRun run;
};

} // namespace

TEST(PictureViewer, ScrollRanges) {
    const struct {
        float picture;
        float box;
        ScrollRange range;
    } cases[] = {
        {3340 + 155, 3340, {155, 15, 15}}, {3290 + 205, 3290, {205, 20, 20}},
        {3340 + 10, 3340, {10, 1, 1}},     {3340 + 11, 3340, {11, 1, 1}},
        {1000, 3340, {10, 1, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scrollRange(c.picture, c.box), c.range) << c.picture << " " << c.box;
    }
}

TEST(PictureViewer, TheTitlePictureAtStartAndAQuestionsPicture) {
    // 233 x 233 pixels: 3495 twips, 155 more than the box is wide inside and
    // 205 more than it is high.
    PictureRun p({}, {{0, picture(320, 256)}, {1, picture(233, 233)}}, {});
    p.run.load();
    EXPECT_TRUE(p.run.screen().Picture_T.visible);
    EXPECT_EQ(p.run.state().picture_mode, 1);
    EXPECT_TRUE(p.shown().background);
    EXPECT_EQ(p.shown().set, PictureSet::Test_GraW);
    EXPECT_EQ(p.shown().slot, 0);
    p.run.start();
    EXPECT_EQ(p.shown().slot, 1);
    const ScreenModel& s = p.run.screen();
    EXPECT_EQ((std::array{s.HScroll_T.maximum, s.HScroll_T.largeChange, s.HScroll_T.smallChange}),
              (std::array{155, 15, 15}));
    EXPECT_EQ((std::array{s.VScroll_T.maximum, s.VScroll_T.largeChange, s.VScroll_T.smallChange}),
              (std::array{205, 20, 20}));
    // Drawn at the scroll position, right of the vertical bar and below the
    // horizontal one, the inner size of the box.
    p.run.window().screen().HScroll_T.value = 40;
    p.run.window().screen().VScroll_T.value = 75;
    p.run.window().HScroll_T_Scroll();
    ASSERT_EQ(p.shown().draws.size(), 1u);
    EXPECT_EQ(p.shown().draws[0], (PictureDraw{{40, 75, 3340, 3290}, 150, 150}));
    // A question without a picture hides the box, and the bars do nothing.
    p.run.window().cmdTest_Click(StartHelpButton);
    p.run.answer(1);
    p.run.forward();
    EXPECT_FALSE(p.run.screen().Picture_T.visible);
    EXPECT_EQ(p.run.state().picture_mode, 0);
    const PictureContent before = p.shown();
    p.run.window().Picture_T_Click();
    p.run.window().VScroll_T_Change();
    EXPECT_EQ(p.shown(), before);
}

TEST(Reveal, CellByCellThenTheWholePicture) {
    using enum Setting;
    // A 2700 x 2400 twips slot in the 3400 x 3350 box: cells of 270 x 240.
    PictureRun p({{ExplainText, 1}, {AnimatedPicture, 1}, {GoingBack, 1}}, {},
                 {{1, picture(180, 160)}});
    p.run.start();
    p.run.answer(1);
    ASSERT_EQ(p.run.state().seq_step, 1);
    p.run.window().cmdTest_Click(ExplainButton);
    // Authored order: question 1 takes row 1, the grid line by line.
    EXPECT_EQ(p.run.state().reveal_row, 1);
    EXPECT_FALSE(p.run.screen().Timer1.enabled);
    EXPECT_TRUE(p.run.screen().Timer2.enabled);
    EXPECT_EQ(p.run.host.timer1_interval, 0);
    EXPECT_FALSE(p.shown().background);
    // Step 0 drew the top-left cell at once.
    ASSERT_EQ(p.shown().draws.size(), 1u);
    EXPECT_EQ(p.shown().draws[0], (PictureDraw{{0, 0, 270, 240}, 150, 150}));
    EXPECT_FALSE(p.run.screen().cmdTest[ForwardButton].enabled);
    EXPECT_FALSE(p.run.screen().HScroll_T.enabled);
    EXPECT_FALSE(p.run.screen().Picture_T.enabled);
    std::vector<int> intervals{p.run.screen().Timer2.interval};
    for (int k = 1; k < 100; ++k) {
        p.run.window().Timer2_Timer();
        intervals.push_back(p.run.screen().Timer2.interval);
        // Step k draws cell k - 1.
        const RevealCell cell{(k - 1) % 10, (k - 1) / 10};
        EXPECT_EQ(p.shown().draws.back(),
                  (PictureDraw{{270 * cell.column, 240 * cell.line, 270, 240},
                               150 + 270 * cell.column,
                               150 + 240 * cell.line}))
            << k;
    }
    // The clock stands still for the whole reveal.
    p.run.tick(0);
    EXPECT_EQ(p.run.state().test_seconds, 0);
    p.run.window().Timer2_Timer();
    EXPECT_FALSE(p.run.screen().Timer2.enabled);
    EXPECT_TRUE(p.run.screen().Timer1.enabled);
    EXPECT_EQ(p.run.host.timer1_interval, 1000);
    EXPECT_TRUE(p.run.screen().Picture_T.enabled);
    EXPECT_TRUE(p.run.screen().HScroll_T.enabled);
    EXPECT_TRUE(p.shown().background);
    EXPECT_EQ(p.shown().draws.size(), 1u);
    // 2, 4, ... 102 ms, then 100, 98, ... and back at 2 ms.
    EXPECT_EQ(intervals[0], 2);
    EXPECT_EQ(intervals[50], 102);
    EXPECT_EQ(intervals[51], 100);
    EXPECT_EQ(p.run.screen().Timer2.interval, 2);
    // The waits between the 101 steps: about 5.2 s for the whole reveal.
    int sum = 0;
    for (int i : intervals) {
        sum += i;
    }
    EXPECT_EQ(sum, 5200);
    // The next reveal starts from the 2 ms the first one ended with.
    p.run.window().cmdTest_Click(ExplainButton);
    EXPECT_EQ(p.run.screen().Timer2.interval, 4);
    EXPECT_EQ(p.run.host.timer2_interval, 4);
    EXPECT_EQ(p.shown().draws.size(), 1u);
}

TEST(Explain, WhatEachSettingShows) {
    using enum Setting;
    // Two explanation lines for every question; question 2 has a question
    // picture, question 3 an explanation picture, question 4 both.
    const auto make = [](QMap<Setting, int> settings) {
        auto* p =
            new PictureRun(std::move(settings), {{2, picture(100, 100)}, {4, picture(120, 120)}},
                           {{3, picture(100, 100)}, {4, picture(100, 100)}});
        for (int q = 1; q <= 10; ++q) {
            p->run.content().setList(Family::Text_Opis, q,
                                     {QString(), QStringLiteral("ред 1"), QStringLiteral("ред 2")});
        }
        return std::unique_ptr<PictureRun>(p);
    };
    {
        // Unanswered: nothing, not even the lock.
        auto p = make({{ExplainText, 1}, {ExplainMarks, 1}});
        p->run.start();
        const ScreenModel before = p->run.screen();
        p->run.window().cmdTest_Click(ExplainButton);
        EXPECT_EQ(p->run.screen(), before);
    }
    // Marks only: locked and marked, the correct option (slot 1) bold and a
    // wrong choice underlined, nothing else; the text, flags and picture as
    // they were.
    for (const int chosen : {2, 1}) {
        auto p = make({{ExplainMarks, 1}, {GoingBack, 1}});
        p->run.start();
        p->run.answer(chosen);
        const QString info = p->run.screen().Text_otg[InformationBox].text;
        p->run.window().cmdTest_Click(ExplainButton);
        EXPECT_FALSE(p->run.screen().Otgowor[1].enabled);
        for (int k = 1; k <= 3; ++k) {
            const FontModel& font = p->run.screen().Text_otg[k].font;
            EXPECT_EQ(font.bold, k == 1) << "chosen " << chosen << ", slot " << k;
            EXPECT_EQ(font.underline, k == chosen && k != 1)
                << "chosen " << chosen << ", slot " << k;
        }
        EXPECT_EQ(p->run.screen().Text_otg[InformationBox].text, info);
        EXPECT_EQ(p->run.state().help_flags[1], QStringLiteral("00000"));
    }
    {
        // The text: an empty first line, then each line, and a line break at
        // the end; the explanation flag goes from offered to used.
        auto p = make({{ExplainText, 1}, {GoingBack, 1}});
        p->run.start();
        p->run.answer(1);
        EXPECT_EQ(p->run.state().help_flags[1], QStringLiteral("00001"));
        p->run.window().cmdTest_Click(ExplainButton);
        EXPECT_EQ(p->run.screen().Text_otg[InformationBox].text,
                  QStringLiteral("\r\nред 1\r\nред 2\r\n"));
        EXPECT_EQ(p->run.state().help_flags[1], QStringLiteral("00002"));
        EXPECT_FALSE(p->run.screen().Picture_T.visible);
        EXPECT_FALSE(p->run.screen().Text_otg[1].font.bold);
        // The question picture stays.
        p->run.forward();
        p->run.answer(1);
        ASSERT_TRUE(p->run.screen().Picture_T.visible);
        p->run.window().cmdTest_Click(ExplainButton);
        EXPECT_TRUE(p->run.screen().Picture_T.visible);
        EXPECT_EQ(p->run.state().picture_mode, 1);
        EXPECT_EQ(p->shown().set, PictureSet::Test_GraW);
        // An explanation picture at once without the reveal.
        p->run.forward();
        p->run.answer(1);
        p->run.window().cmdTest_Click(ExplainButton);
        EXPECT_EQ(p->run.state().picture_mode, 2);
        EXPECT_EQ(p->shown().set, PictureSet::Test_GraO);
        EXPECT_TRUE(p->shown().background);
        EXPECT_TRUE(p->run.screen().Picture_T.visible);
        EXPECT_FALSE(p->run.screen().Timer2.enabled);
        // With both pictures the explanation's is shown.
        p->run.forward();
        p->run.answer(1);
        ASSERT_EQ(p->shown().set, PictureSet::Test_GraW);
        p->run.window().cmdTest_Click(ExplainButton);
        EXPECT_EQ(p->run.state().picture_mode, 2);
        EXPECT_EQ(p->shown().set, PictureSet::Test_GraO);
    }
}

TEST(Explain, RevealRowSixtySix) {
    using enum Setting;
    PictureRun p({{ExplainText, 1}, {AnimatedPicture, 1}, {ShuffledQuestions, 1}, {MaySkip, 1}}, {},
                 {{9, picture(100, 100)}});
    // Offset 3 and step 7: question 9 takes (7 x 9 + 3) mod 66 = 0, row 66.
    p.run.host.random_values = {0.0, 0.5, 0.15, 0.35};
    p.run.start();
    ASSERT_EQ(p.run.state().seq_offset, 3);
    ASSERT_EQ(p.run.state().seq_step, 7);
    // Questions 10, 7, 4, 1, 8, 5, 2, 9: position 8.
    while (p.run.question() != 9) {
        p.run.answer(1);
        p.run.forward();
    }
    p.run.answer(1);
    p.run.window().cmdTest_Click(ExplainButton);
    EXPECT_EQ(p.run.state().reveal_row, 66);
}

TEST(Explain, AnExplainedAnswerStaysFrozen) {
    using enum Setting;
    for (const Setting frozen_by : {ExplainMarks, Evaluation}) {
        TestRun run({{frozen_by, 1}, {GoingBack, 1}, {MaySkip, 1}}, 10);
        run.start();
        for (int p = 1; p <= 3; ++p) {
            run.answer(2);
            if (p < 3) {
                run.forward();
            }
        }
        run.window().cmdTest_Click(frozen_by == Evaluation ? EvaluateButton : ExplainButton);
        run.back();
        run.forward();
        // Back at the furthest position reached: the lock rule alone would
        // unlock it.
        ASSERT_EQ(run.position(), run.state().nav.max_position);
        EXPECT_FALSE(run.screen().Otgowor[1].enabled) << int(frozen_by);
        run.window().answerByKey(u'1');
        EXPECT_EQ(run.state().given_answer[3], 2) << int(frozen_by);
    }
}

TEST(PictureViewer, APictureFollowsTheBoxWhenTheWindowIsLaidOut) {
    PictureRun p({}, {{0, picture(320, 256)}}, {});
    p.run.load();
    ASSERT_EQ(p.shown().draws.size(), 1u);
    EXPECT_EQ(p.shown().draws[0].source.width, 3340);
    p.run.window().Form_Resize(2 * designClientWidth, 2 * designClientHeight);
    const Geometry& box = p.run.screen().Picture_T.geometry;
    ASSERT_EQ(box.width, 6800);
    ASSERT_EQ(p.shown().draws.size(), 1u);
    EXPECT_EQ(p.shown().draws[0], (PictureDraw{{0, 0, 6800 - 60, 6700 - 60}, 300, 300}));
    // Now wider and taller than the picture: the small ranges.
    EXPECT_EQ(p.run.screen().HScroll_T.maximum, 10);
    EXPECT_EQ(p.run.screen().VScroll_T.maximum, 10);
}
