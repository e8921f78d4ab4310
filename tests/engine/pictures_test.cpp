// The picture viewer, the reveal of an explanation picture, and "Обясни".
#include "content/reveal_table.h"
#include "presentation/controls.h"
#include "presentation/picture_geometry.h"
#include "run_setup.h"

#include <QRect>
#include <gtest/gtest.h>
#include <numeric>

using namespace vedalin;
using vedalin::testing::RunSetup;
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
        : run(RunSetup(std::move(settings))
                  .questionCount(10)
                  .optionCount(options)
                  .keyList({QStringLiteral("1")})
                  .storedQuestions(10)) {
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
    // Over the view of the design's box: 3400 less the border and the
    // vertical bar, 3190 twips. The bar reaches two pixels (30 twips)
    // beyond the picture's overhang, for the rounding to the screen's pixels.
    EXPECT_EQ(pictureView(3400, 150), 3190);
    const struct {
        float picture;
        float view;
        ScrollRange range;
    } cases[] = {
        {3190 + 155, 3190, {185, 18, 18}},
        {3140 + 205, 3140, {235, 23, 23}},
        {3190 - 20, 3190, {10, 1, 1}},
        {3190 - 19, 3190, {11, 1, 1}},
        {1000, 3190, {10, 1, 1}},
        // A picture far wider than a bar can count: the bar's whole range.
        {3190 + 40000, 3190, {32767, 3276, 3276}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scrollRange(c.picture, c.view), c.range) << c.picture << " " << c.view;
    }
}

TEST(PictureViewer, TheTitlePictureAtStartAndAQuestionsPicture) {
    // 233 x 233 pixels: 3495 twips, 305 more than the box shows of it
    // across (3400 less the border and the vertical bar) and 355 more than
    // it shows down (3350 less the border and the horizontal bar).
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
              (std::array{305 + 30, 33, 33}));
    EXPECT_EQ((std::array{s.VScroll_T.maximum, s.VScroll_T.largeChange, s.VScroll_T.smallChange}),
              (std::array{355 + 30, 38, 38}));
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
    ASSERT_EQ(p.run.navigator().sequence().step, 1);
    // The reveal table is filled when the first reveal begins, not before.
    EXPECT_FALSE(p.run.reveal().tableFilled());
    EXPECT_EQ(p.run.reveal().table(), RevealTable());
    p.run.window().cmdTest_Click(ExplainButton);
    EXPECT_TRUE(p.run.reveal().tableFilled());
    EXPECT_EQ(p.run.reveal().table(), buildRevealTable());
    // Authored order: question 1 takes row 1, the grid line by line.
    EXPECT_EQ(p.run.reveal().row(), 1);
    EXPECT_FALSE(p.run.screen().Timer1.enabled);
    EXPECT_TRUE(p.run.screen().Timer2.enabled);
    EXPECT_EQ(p.run.host.timer1_interval, 0);
    EXPECT_FALSE(p.shown().background);
    // Step 0 drew the top-left cell at once.
    ASSERT_EQ(p.shown().draws.size(), 1u);
    EXPECT_EQ(p.shown().draws[0], (PictureDraw{{0, 0, 270, 240}, 150, 150, 0, 0}));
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
                               150,
                               150,
                               270 * cell.column,
                               240 * cell.line}))
            << k;
    }
    // The clock stands still for the whole reveal.
    p.run.tick(0);
    EXPECT_EQ(p.run.clock().testSeconds(), 0);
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
    // The next reveal goes on from the 2 ms the first one ended with, and
    // takes its 5.2 s as the first did.
    p.run.window().cmdTest_Click(ExplainButton);
    EXPECT_EQ(p.run.screen().Timer2.interval, 2);
    EXPECT_EQ(p.run.host.timer2_interval, 2);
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
        EXPECT_EQ(p->run.state().sheet.help_flags[1], QStringLiteral("00000"));
    }
    {
        // The text: an empty first line, then each line, and a line break at
        // the end; the explanation flag goes from offered to used.
        auto p = make({{ExplainText, 1}, {GoingBack, 1}});
        p->run.start();
        p->run.answer(1);
        EXPECT_EQ(p->run.state().sheet.help_flags[1], QStringLiteral("00001"));
        p->run.window().cmdTest_Click(ExplainButton);
        EXPECT_EQ(p->run.screen().Text_otg[InformationBox].text,
                  QStringLiteral("\r\nред 1\r\nред 2\r\n"));
        EXPECT_EQ(p->run.state().sheet.help_flags[1], QStringLiteral("00002"));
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
    ASSERT_EQ(p.run.navigator().sequence().offset, 3);
    ASSERT_EQ(p.run.navigator().sequence().step, 7);
    // Questions 10, 7, 4, 1, 8, 5, 2, 9: position 8.
    while (p.run.question() != 9) {
        p.run.answer(1);
        p.run.forward();
    }
    p.run.answer(1);
    p.run.window().cmdTest_Click(ExplainButton);
    EXPECT_EQ(p.run.reveal().row(), 66);
}

TEST(Explain, AnExplainedAnswerStaysFrozen) {
    using enum Setting;
    for (const Setting frozen_by : {ExplainMarks, Evaluation}) {
        TestRun run(RunSetup({{frozen_by, 1}, {GoingBack, 1}, {MaySkip, 1}}).questionCount(10));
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
        ASSERT_EQ(run.position(), run.navigator().furthest());
        EXPECT_FALSE(run.screen().Otgowor[1].enabled) << int(frozen_by);
        run.window().answerByKey(u'1');
        EXPECT_EQ(run.state().sheet.given_answer[3], 2) << int(frozen_by);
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

TEST(Reveal, AMoveEndsTheRevealAndTheQuestionShownHasItsOwnPicture) {
    using enum Setting;
    // Question 1 has a question picture, 2 and 3 explanation pictures only.
    PictureRun p({{ExplainText, 1}, {AnimatedPicture, 1}, {GoingBack, 1}, {MaySkip, 1}},
                 {{1, picture(100, 100)}}, {{2, picture(180, 160)}, {3, picture(180, 160)}});
    p.run.start();
    p.run.answer(1);
    p.run.forward();
    p.run.answer(1);
    const auto revealOnce = [&] {
        p.run.window().cmdTest_Click(ExplainButton);
        for (int k = 0; k < 10; ++k) {
            p.run.window().Timer2_Timer();
        }
        ASSERT_TRUE(p.run.screen().Timer2.enabled);
        ASSERT_FALSE(p.shown().background);
    };
    const auto expectRevealOver = [&](int question) {
        const ScreenModel& s = p.run.screen();
        EXPECT_EQ(p.run.question(), question);
        EXPECT_FALSE(s.Timer2.enabled);
        EXPECT_EQ(p.run.host.timer2_interval, 0);
        EXPECT_TRUE(s.Timer1.enabled);
        EXPECT_EQ(p.run.host.timer1_interval, 1000);
        EXPECT_TRUE(s.Picture_T.enabled);
        EXPECT_TRUE(s.HScroll_T.enabled);
        EXPECT_TRUE(s.VScroll_T.enabled);
        // A step that was already due when the student moved draws nothing.
        const PictureContent before = p.shown();
        p.run.window().Timer2_Timer();
        EXPECT_EQ(p.shown(), before);
    };
    // Back to question 1 in the middle of question 2's reveal: question 1's
    // own picture, whole, and the clock running again.
    revealOnce();
    p.run.back();
    expectRevealOver(1);
    EXPECT_TRUE(p.run.screen().Picture_T.visible);
    EXPECT_EQ(p.run.state().picture_mode, 1);
    EXPECT_EQ(p.shown().set, PictureSet::Test_GraW);
    EXPECT_EQ(p.shown().slot, 1);
    EXPECT_TRUE(p.shown().background);
    // The next second counts on question 1 and gives the forward button back,
    // as it does after a reveal that ran to its end.
    EXPECT_FALSE(p.run.screen().cmdTest[ForwardButton].enabled);
    p.run.tick();
    EXPECT_EQ(p.run.state().sheet.question_time[1], 1);
    EXPECT_TRUE(p.run.screen().cmdTest[ForwardButton].enabled);
    // Back to question 2 from question 3's reveal: it has no question
    // picture, so the viewer is hidden, not left half revealed.
    p.run.forward();
    p.run.forward();
    p.run.answer(1);
    revealOnce();
    p.run.back();
    expectRevealOver(2);
    EXPECT_FALSE(p.run.screen().Picture_T.visible);
    EXPECT_EQ(p.run.state().picture_mode, 0);
}

TEST(Reveal, StartedAgainMidwayEveryRevealTakesItsOwnTime) {
    using enum Setting;
    PictureRun p({{ExplainText, 1}, {AnimatedPicture, 1}}, {}, {{1, picture(180, 160)}});
    p.run.start();
    p.run.answer(1);
    // The waits the host runs between the steps of one reveal, to its end.
    const auto waitsToTheEnd = [&] {
        std::vector<int> waits{p.run.host.timer2_interval};
        while (p.run.screen().Timer2.enabled) {
            p.run.window().Timer2_Timer();
            if (p.run.screen().Timer2.enabled) {
                waits.push_back(p.run.host.timer2_interval);
            }
        }
        return waits;
    };
    p.run.window().cmdTest_Click(ExplainButton);
    const std::vector<int> first = waitsToTheEnd();
    ASSERT_EQ(first.size(), 100u);
    EXPECT_EQ(std::accumulate(first.begin(), first.end(), 0), 5200);
    // "Обясни" again at the slowest point and elsewhere: each new reveal
    // starts at 2 ms and waits its 5.2 s, however often it was restarted.
    for (const int restart_after : {51, 30, 51, 75, 99}) {
        p.run.window().cmdTest_Click(ExplainButton);
        for (int k = 0; k < restart_after; ++k) {
            p.run.window().Timer2_Timer();
        }
        p.run.window().cmdTest_Click(ExplainButton);
        EXPECT_EQ(waitsToTheEnd(), first) << restart_after;
    }
    // After the last one the clock runs again.
    EXPECT_EQ(p.run.host.timer1_interval, 1000);
}

TEST(Reveal, TheCellsTileAPictureOfAnOddSizeExactly) {
    using enum Setting;
    // 245 x 173 pixels, neither a multiple of ten. In a box larger than the
    // picture the grid covers the whole picture; in the design's box, which
    // is narrower than the picture, its width is the box's 226 pixels.
    const struct {
        float client_width;
        float client_height;
        int width;
        int height;
    } cases[] = {
        {28800, 15750, 245, 173},
        {designClientWidth, designClientHeight, 226, 173},
    };
    for (const auto& c : cases) {
        PictureRun p({{ExplainText, 1}, {AnimatedPicture, 1}}, {}, {{1, picture(245, 173)}});
        p.run.load();
        p.run.window().Form_Resize(c.client_width, c.client_height);
        p.run.start();
        p.run.answer(1);
        p.run.window().cmdTest_Click(ExplainButton);
        // Steps 0 to 99 drawn: step 0 the top-left cell, each step k of 1..99
        // the cell of its own; the cell of step 100 is still to come.
        for (int k = 1; k < 100; ++k) {
            p.run.window().Timer2_Timer();
        }
        ASSERT_TRUE(p.run.screen().Timer2.enabled);
        const std::vector<PictureDraw>& draws = p.shown().draws;
        ASSERT_EQ(draws.size(), 100u);
        const ScreenModel& s = p.run.screen();
        std::vector<int> drawn(size_t(c.width * c.height), 0);
        for (size_t k = 1; k < draws.size(); ++k) {
            const PictureDraw& d = draws[k];
            // Taken from and placed at the same whole-pixel edges.
            ASSERT_EQ(
                d.source.x % 15 + d.source.y % 15 + d.source.width % 15 + d.source.height % 15, 0);
            EXPECT_EQ(d.part_x, d.source.x);
            EXPECT_EQ(d.part_y, d.source.y);
            EXPECT_EQ(d.x, s.VScroll_T.geometry.width);
            EXPECT_EQ(d.y, s.HScroll_T.geometry.height);
            for (int y = d.source.y / 15; y < (d.source.y + d.source.height) / 15; ++y) {
                for (int x = d.source.x / 15; x < (d.source.x + d.source.width) / 15; ++x) {
                    ASSERT_TRUE(x < c.width && y < c.height) << x << "," << y;
                    ++drawn[size_t(y * c.width + x)];
                }
            }
        }
        // Every pixel once, but for one cell's: the last step's, which covers
        // what is left.
        const RevealCell last = revealCell(p.run.reveal().table().row(1), 100);
        QRect left_over;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const int times = drawn[size_t(y * c.width + x)];
                ASSERT_LE(times, 1) << x << "," << y;
                if (times == 0) {
                    left_over |= QRect(x, y, 1, 1);
                }
            }
        }
        int missing = 0;
        for (int times : drawn) {
            missing += times == 0 ? 1 : 0;
        }
        ASSERT_EQ(last, (RevealCell{9, 9}));
        EXPECT_EQ(missing, left_over.width() * left_over.height()) << "a gap between the cells";
        const int from_x = 9 * c.width / 10;
        const int from_y = 9 * c.height / 10;
        EXPECT_EQ(left_over, QRect(from_x, from_y, c.width - from_x, c.height - from_y));
        p.run.window().Timer2_Timer();
        EXPECT_TRUE(p.shown().background);
    }
}
