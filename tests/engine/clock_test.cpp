// The clock: the time label, the per-question and whole-test limits, the
// penalty hold, and the seconds each question took.
#include "presentation/controls.h"
#include "run_setup.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace vedalin;
using vedalin::testing::RunSetup;
using vedalin::testing::TestRun;

namespace {

const QString moveOn = QStringLiteral("Да премина ли към следващия въпрос?");

} // namespace

TEST(Clock, RunsFromTheStartOnly) {
    TestRun run;
    run.load();
    EXPECT_EQ(run.host.timer1_interval, 0);
    run.start();
    EXPECT_EQ(run.host.timer1_interval, 1000);
    EXPECT_TRUE(run.screen().Timer1.enabled);
}

TEST(Clock, TimeOutQuestionEveryMinuteNeverAtTheLastPosition) {
    using enum Setting;
    TestRun run(RunSetup({{MinutesPerQuestion, 1}, {MaySkip, 1}, {GoingBack, 1}}).questionCount(5));
    run.start();
    run.tick(59);
    EXPECT_TRUE(run.takeMessages().isEmpty());
    run.host.answers = {MessageButton::No};
    run.tick();
    EXPECT_EQ(run.takeMessages(), QStringList{moveOn});
    EXPECT_EQ(run.position(), 1);
    run.tick(59);
    EXPECT_TRUE(run.takeMessages().isEmpty());
    run.host.answers = {MessageButton::Yes};
    run.tick();
    ASSERT_EQ(run.host.shown.size(), 1u);
    EXPECT_EQ(run.host.shown.back().style, yesNoDefaultNo);
    EXPECT_EQ(run.takeMessages(), QStringList{moveOn});
    EXPECT_EQ(run.position(), 2);
    EXPECT_EQ(run.clock().questionSeconds(), 0);
    // At the last position the question never comes.
    for (int p = 2; p < 5; ++p) {
        run.forward();
    }
    ASSERT_EQ(run.navigator().furthest(), 5);
    run.tick(180);
    EXPECT_TRUE(run.takeMessages().isEmpty());
    // Without skipping allowed the limit only shows.
    TestRun strict(RunSetup({{MinutesPerQuestion, 1}}).questionCount(5));
    strict.start();
    strict.tick(120);
    EXPECT_TRUE(strict.takeMessages().isEmpty());
}

TEST(Clock, WholeTestLimitEndsTheRunAfterItsLastSecond) {
    using enum Setting;
    TestRun run(RunSetup({{MinutesPerTest, 10}, {ResultFile, 1}, {Help, 1}}).questionCount(5));
    run.start();
    run.tick(600);
    EXPECT_FALSE(run.window().ended());
    run.tick();
    EXPECT_TRUE(run.window().ended());
    EXPECT_TRUE(run.folder().read(QStringLiteral("ABC00.CSV")).contains("% "));
    // The marker of a run that finished by itself holds its line.
    EXPECT_EQ(run.folder().read(QStringLiteral("ABC.0AS")), QByteArray(" \r\n"));
}

TEST(Clock, AHoldSetsTheLimitClockBack) {
    using enum Setting;
    TestRun run(RunSetup({{MinutesPerTest, 10},
                          {PenaltyHold, 1},
                          {PaceSeconds, 100},
                          {MaySkip, 1},
                          {GoingBack, 1}})
                    .questionCount(10));
    run.start();
    run.tick(300);
    for (int p = 1; p < 5; ++p) {
        run.forward();
    }
    // Held until 500 s: the 200 s of the hold count nothing, and the limit
    // clock starts again at the hold's end.
    run.tick(199);
    EXPECT_EQ(run.clock().questionSeconds(), 0);
    run.tick();
    EXPECT_EQ(run.clock().questionSeconds(), 1);
    run.tick(599);
    EXPECT_FALSE(run.window().ended());
    run.tick();
    EXPECT_TRUE(run.window().ended());
}

TEST(Clock, PenaltyHoldTextsAndTheNextButton) {
    using enum Setting;
    for (const int count_down : {0, 1}) {
        TestRun run(RunSetup({{PenaltyHold, 1},
                              {PaceSeconds, 30},
                              {MaySkip, 1},
                              {GoingBack, 1},
                              {CountDown, count_down}})
                        .questionCount(23));
        run.start();
        run.tick(100);
        for (int p = 1; p < 5; ++p) {
            run.forward();
        }
        ASSERT_EQ(run.navigator().furthest(), 5);
        const Control& notice = run.screen().Text_Dru[NoticeBox];
        const Control& next = run.screen().cmdTest[ForwardButton];
        run.tick();
        EXPECT_EQ(run.clock().holdStart(), 101);
        EXPECT_TRUE(notice.visible);
        EXPECT_FALSE(next.enabled);
        EXPECT_EQ(notice.text, count_down ? QStringLiteral("Наказателно задържане от: 49 [s]")
                                          : QStringLiteral("Наказателно задържане от: 0/49 [s]"));
        // The flash, on the first second only.
        ASSERT_EQ(run.host.flashes.size(), 1u);
        EXPECT_EQ(run.host.flashes[0].size(), 30000u);
        EXPECT_EQ(run.host.flash_pen_width, 15);
        for (const FlashPoint& p : run.host.flashes[0]) {
            ASSERT_TRUE(p.colour >= 0 && p.colour <= 15 && p.x >= 0 && p.y >= 0);
        }
        run.tick(48);
        EXPECT_EQ(notice.text, count_down ? QStringLiteral("Наказателно задържане от: 1 [s]")
                                          : QStringLiteral("Наказателно задържане от: 48/49 [s]"));
        EXPECT_FALSE(next.enabled);
        EXPECT_EQ(run.state().sheet.question_time[5], 0);
        EXPECT_EQ(run.host.flashes.size(), 1u);
        // The forward button is blocked; its key does nothing either.
        run.window().moveByKey(true);
        EXPECT_EQ(run.position(), 5);
        run.tick();
        ASSERT_EQ(run.clock().testSeconds(), 150);
        EXPECT_TRUE(next.enabled);
        EXPECT_FALSE(notice.visible);
        EXPECT_EQ(run.clock().holdStart(), 0);
    }
}

TEST(Clock, TheHoldsFlashPointsStayInTheClientAreaWhateverTheRandomNumbers) {
    using enum Setting;
    // Client areas in twips: the design's, a 1024 x 768 screen's, a wide and
    // low window's.
    const struct {
        float width;
        float height;
    } areas[] = {{designClientWidth, designClientHeight}, {15360, 10380}, {28800, 6000}};
    // The host's random numbers at their ends, [0, 1): the points alternate
    // between all three of their numbers lowest and all three highest.
    const double highest = std::nextafter(1.0, 0.0);
    constexpr int flashPointCount = 30000;
    constexpr int drawsPerPoint = 3; // x, y, colour
    for (const auto& area : areas) {
        SCOPED_TRACE(std::to_string(area.width) + " x " + std::to_string(area.height));
        TestRun run(RunSetup({{PenaltyHold, 1}, {PaceSeconds, 30}, {MaySkip, 1}, {GoingBack, 1}})
                        .questionCount(23));
        run.start();
        run.window().Form_Resize(area.width, area.height);
        for (int p = 1; p < 5; ++p) {
            run.forward();
        }
        ASSERT_EQ(run.navigator().furthest(), 5);
        constexpr int scripted = flashPointCount * drawsPerPoint;
        for (int i = 0; i < scripted; ++i) {
            run.host.random_values.push_back((i / drawsPerPoint) % 2 == 0 ? 0.0 : highest);
        }
        const int draws_before = run.host.random_draws;
        run.tick();
        ASSERT_EQ(run.host.flashes.size(), 1u);
        const std::vector<FlashPoint>& points = run.host.flashes[0];
        ASSERT_EQ(int(points.size()) * drawsPerPoint, scripted);
        ASSERT_EQ(run.host.random_draws - draws_before, scripted);
        // On its far edge at most: the highest number times the size rounds
        // to the size in a float (a dot there shows as one a hair inside it).
        for (size_t i = 0; i < points.size(); ++i) {
            const FlashPoint& p = points[i];
            ASSERT_TRUE(p.x >= 0 && p.x <= area.width && p.y >= 0 && p.y <= area.height &&
                        p.colour >= 0 && p.colour <= 15)
                << "point " << i << " at " << p.x << ", " << p.y << " colour " << p.colour;
        }
        // The corners are reached, and the first and the last colour.
        EXPECT_EQ(points[0].x, 0);
        EXPECT_EQ(points[0].y, 0);
        EXPECT_EQ(points[0].colour, 0);
        EXPECT_GT(points[1].x, area.width - 1);
        EXPECT_GT(points[1].y, area.height - 1);
        EXPECT_EQ(points[1].colour, 15);
    }
}

TEST(Clock, NoHoldWhenTheFifthPositionComesLateEnough) {
    using enum Setting;
    TestRun run({{PenaltyHold, 1}, {PaceSeconds, 30}, {MaySkip, 1}, {GoingBack, 1}});
    run.start();
    run.tick(150);
    for (int p = 1; p < 5; ++p) {
        run.forward();
    }
    run.tick();
    EXPECT_TRUE(run.screen().cmdTest[ForwardButton].enabled);
    EXPECT_TRUE(run.host.flashes.empty());
}

TEST(Clock, TheTimeLabel) {
    using enum Setting;
    const struct {
        QMap<Setting, int> settings;
        int seconds;
        const char* text;
        BorderStyle border;
    } cases[] = {
        {{{TimeLabel, 1}, {MinutesPerQuestion, 2}}, 5, " t: 5/120 s ", BorderStyle::None},
        {{{TimeLabel, 1}, {MinutesPerTest, 5}}, 7, " t: 7/300 s ", BorderStyle::None},
        {{{TimeLabel, 1}, {MinutesPerQuestion, 1}, {CountDown, 1}},
         70,
         " T: -10 s ",
         BorderStyle::Solid},
        {{{TimeLabel, 1}, {MinutesPerTest, 5}, {CountDown, 1}},
         20,
         " T: 280 s ",
         BorderStyle::Solid},
        // No limit at all.
        {{{TimeLabel, 1}}, 3, " t: 3/0 s ", BorderStyle::None},
        {{{TimeLabel, 1}, {CountDown, 1}}, 3, " T: -3 s ", BorderStyle::Solid},
        // The label is not written without the setting.
        {{{MinutesPerQuestion, 1}}, 3, "  ", BorderStyle::None},
    };
    for (const auto& c : cases) {
        TestRun run(c.settings);
        run.start();
        run.tick(c.seconds);
        const Control& label = run.screen().Label1[TimeDisplay];
        EXPECT_EQ(label.text, QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(label.border, c.border) << c.text;
        EXPECT_EQ(label.autoSize, c.border == BorderStyle::Solid) << c.text;
        EXPECT_EQ(run.state().sheet.question_time[1], c.seconds) << c.text;
    }
}

TEST(Clock, APerQuestionLimitCountsEachVisitTheLabelEachQuestion) {
    using enum Setting;
    // 5 s on question 1, 3 s on question 2, back to question 1 for 2 s.
    const struct {
        QMap<Setting, int> settings;
        int after_forward;
        int after_back;
        const char* label;
    } cases[] = {
        // Every move starts the limit clock again; the label counts the
        // question's own seconds over its visits.
        {{{MinutesPerQuestion, 1}, {TimeLabel, 1}}, 0, 0, " t: 7/60 s "},
        // Counting down, the time left of this visit.
        {{{MinutesPerQuestion, 1}, {TimeLabel, 1}, {CountDown, 1}}, 0, 0, " T: 58 s "},
        // A limit for the whole test only: one clock through the run.
        {{{MinutesPerTest, 5}, {TimeLabel, 1}}, 5, 8, " t: 10/300 s "},
    };
    for (const auto& c : cases) {
        QMap<Setting, int> settings = c.settings;
        settings.insert(GoingBack, 1);
        TestRun run(settings);
        run.start();
        run.tick(5);
        run.answer(1);
        run.forward();
        EXPECT_EQ(run.clock().questionSeconds(), c.after_forward) << c.label;
        run.tick(3);
        run.back();
        EXPECT_EQ(run.clock().questionSeconds(), c.after_back) << c.label;
        run.tick(2);
        EXPECT_EQ(run.state().sheet.question_time[1], 7) << c.label;
        EXPECT_EQ(run.screen().Label1[TimeDisplay].text, QString::fromUtf8(c.label));
    }
}

TEST(Clock, QuestionTimesReachTheResultFile) {
    using enum Setting;
    TestRun run(
        RunSetup({{GoingBack, 1}, {MaySkip, 1}, {ResultFile, 1}, {Help, 1}}).questionCount(5));
    run.start();
    run.tick(7);
    run.forward();
    run.tick(3);
    run.back();
    run.tick(2);
    run.leave();
    const QByteArray file = run.folder().read(QStringLiteral("ABC00.CSV"));
    // Question 1: 7 + 2 seconds over its two visits; question 2: 3.
    EXPECT_TRUE(file.contains(", 1, 0, 0_ 1, 1, 9, 0,_00000\r\n")) << file.toStdString();
    EXPECT_TRUE(file.contains(", 2, 0, 0_ 1, 1, 3, 0,_00000\r\n")) << file.toStdString();
}

// While a box waits, the seconds go on: each is counted at once to the
// question on the screen, and what needs a box or a move waits for the box.
// The window delivers the ticks that fall due inside a box as the host does
// here, from inside the box.

TEST(ClockWhileABoxIsOpen, SecondsInTheBoxBeforeAMoveStayWithTheQuestionOnScreen) {
    using enum Setting;
    TestRun run({{MinutesPerQuestion, 1},
                 {MaySkip, 1},
                 {TimeLabel, 1},
                 {CountDown, 1},
                 {TimeBar, 1},
                 {ResultFile, 1},
                 {Help, 1}});
    run.start();
    run.tick();
    const Geometry full_bar = run.screen().Shape_Lenta[TimeLeftShape].geometry;
    QString label_in_box;
    run.host.on_box = [&](const auto&) {
        run.tick(6);
        label_in_box = run.screen().Label1[TimeDisplay].text;
    };
    // "Leave this question unanswered?" open for 6 s, then "Да".
    run.host.answers = {MessageButton::Yes};
    run.forward();
    ASSERT_EQ(run.host.shown.size(), 1u);
    EXPECT_EQ(run.position(), 2);
    EXPECT_EQ(label_in_box, QStringLiteral(" T: 53 s "));
    EXPECT_EQ(run.state().sheet.question_time[1], 7);
    EXPECT_EQ(run.state().sheet.question_time[2], 0);
    EXPECT_EQ(run.clock().testSeconds(), 7);
    // The next question's count-down and time bar start whole.
    run.host.on_box = nullptr;
    run.tick();
    EXPECT_EQ(run.screen().Label1[TimeDisplay].text, QStringLiteral(" T: 59 s "));
    EXPECT_EQ(run.state().sheet.question_time[2], 1);
    EXPECT_GT(run.screen().Shape_Lenta[TimeLeftShape].geometry.height, full_bar.height - 200);
    run.leave();
    const QByteArray file = run.folder().read(QStringLiteral("ABC00.CSV"));
    EXPECT_TRUE(file.contains(", 1, 0, 0_ 1, 1, 7, 0,_00000\r\n")) << file.toStdString();
    EXPECT_TRUE(file.contains(", 2, 0, 0_ 1, 1, 1, 0,_00000\r\n")) << file.toStdString();
}

TEST(ClockWhileABoxIsOpen, TheTimeOutQuestionWaitsForTheBoxThatIsOpen) {
    using enum Setting;
    const struct {
        const char* box;
        MessageButton answer;
        bool asked_after;
    } cases[] = {
        // "Изход" kept open over the minute, then "Не": asked once it is gone.
        {"exit", MessageButton::No, true},
        // "Leave this question unanswered?", "Да": the visit whose minute ran
        // out is over.
        {"unanswered", MessageButton::Yes, false},
        // The same, "Не": still on the question.
        {"unanswered", MessageButton::No, true},
    };
    for (const auto& c : cases) {
        const bool exit = QLatin1String(c.box) == QLatin1String("exit");
        TestRun run({{MinutesPerQuestion, 1}, {MaySkip, 1}, {GoingBack, exit ? 1 : 0}});
        run.start();
        run.tick(57);
        std::vector<size_t> boxes_inside;
        run.host.on_box = [&](const auto&) {
            if (run.host.shown.size() == 1) {
                run.tick(5);
                boxes_inside.push_back(run.host.shown.size());
            }
        };
        run.host.answers = {c.answer, MessageButton::No};
        if (exit) {
            run.window().mnuKrajtest_Click();
        } else {
            run.forward();
        }
        // No box opened over the open one; its seconds were counted.
        EXPECT_EQ(boxes_inside, std::vector<size_t>{1}) << c.box;
        EXPECT_EQ(run.state().sheet.question_time[1], 62) << c.box;
        const QStringList messages = run.takeMessages();
        EXPECT_EQ(messages.size(), c.asked_after ? 2 : 1) << c.box;
        EXPECT_EQ(messages.value(1), c.asked_after ? moveOn : QString()) << c.box;
        EXPECT_FALSE(run.window().ended());
    }
}

TEST(ClockWhileABoxIsOpen, TheTimeOutQuestionItselfLetsTimeGoOn) {
    using enum Setting;
    TestRun run({{MinutesPerQuestion, 1}, {MaySkip, 1}, {GoingBack, 1}});
    run.start();
    run.tick(59);
    run.host.on_box = [&](const auto&) { run.tick(10); };
    run.host.answers = {MessageButton::No};
    run.tick();
    ASSERT_EQ(run.takeMessages(), QStringList{moveOn});
    EXPECT_EQ(run.state().sheet.question_time[1], 70);
    // The next minute of the visit asks again, and only then.
    run.host.on_box = nullptr;
    run.tick(49);
    EXPECT_TRUE(run.takeMessages().isEmpty());
    run.tick();
    EXPECT_EQ(run.takeMessages(), QStringList{moveOn});
}

TEST(ClockWhileABoxIsOpen, TheEndOfTheWholeTestClosesTheBoxAndEndsTheTest) {
    using enum Setting;
    for (const bool dialog : {false, true}) {
        TestRun run({{MinutesPerTest, 1}, {ResultFile, 1}, {Help, 1}, {ColourFontMenu, 1}});
        run.start();
        run.tick(58);
        int seconds_counted = 0;
        const auto keep_open = [&] {
            // The host keeps the box open until the program closes it.
            for (int i = 0; i < 10 && run.host.box_closes == 0; ++i) {
                run.tick();
                ++seconds_counted;
            }
        };
        run.host.on_box = [&](const auto&) { keep_open(); };
        run.host.in_colour_dialog = [&](Cwiat&) { keep_open(); };
        const QStringList appearance = run.screen().List_font;
        run.host.answers = {MessageButton::Yes};
        if (dialog) {
            run.window().mnu_cwiat_fint_Click();
        } else {
            run.window().mnuKrajtest_Click();
        }
        EXPECT_EQ(seconds_counted, 3) << dialog;
        EXPECT_EQ(run.host.box_closes, 1) << dialog;
        // Closed as its "Не" ("Отказ"): the "Да" ready for the box never
        // answered it. The test ended as the limit ends it.
        EXPECT_EQ(run.host.answers.size(), 1u) << dialog;
        EXPECT_EQ(run.screen().List_font, appearance) << dialog;
        EXPECT_TRUE(run.window().ended()) << dialog;
        EXPECT_EQ(run.state().sheet.question_time[1], 61) << dialog;
        EXPECT_EQ(run.folder().read(QStringLiteral("ABC.0AS")), QByteArray(" \r\n")) << dialog;
        EXPECT_TRUE(run.folder()
                        .read(QStringLiteral("ABC00.CSV"))
                        .contains(", 1, 0, 0_ 1, 1, 61, 0,_00000"))
            << dialog;
    }
}
