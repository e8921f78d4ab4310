// The figures of the whole test and the choice of attempts, on runs small
// enough to work out by hand.
#include "attempts.h"
#include "score_figures.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace vedalin;

namespace {

// A finished run of test T: one line per entry of right (1 right, 0 wrong,
// -1 not reached: no line), question q weighing weights[q - 1].
ResultRun makeRun(const QString& name, const QString& class_name, int percent,
                  const QList<int>& right, const QList<double>& weights = {}) {
    ResultRun run;
    run.key = name + class_name + QString::number(percent);
    run.test_code = QStringLiteral("T");
    run.class_name = class_name;
    run.class_number = QStringLiteral(" 1");
    run.student_name = name;
    run.has_header = true;
    run.has_results = true;
    run.percent = percent;
    run.grade = QStringLiteral("Добър (4.00)");
    for (int q = 1; q <= right.size(); ++q) {
        if (right[q - 1] < 0) {
            continue;
        }
        QuestionRecord a;
        a.question = q;
        a.answer = right[q - 1] == 1 ? 1 : 2;
        a.validity = right[q - 1] == 1 ? 1 : -1;
        a.key = 1;
        a.weight = weights.isEmpty() ? 1 : weights[q - 1];
        a.help_flags = QStringLiteral("10001");
        run.answers << a;
    }
    return run;
}

void expectGroup(const GroupFigures& g, int students, double mean, double deviation, double median,
                 int reliability_students, double reliability, double error) {
    EXPECT_EQ(g.students, students);
    EXPECT_NEAR(g.mean, mean, 0.005);
    EXPECT_NEAR(g.deviation, deviation, 0.005);
    EXPECT_NEAR(g.median, median, 0.005);
    EXPECT_EQ(g.reliability_students, reliability_students);
    if (std::isnan(reliability)) {
        EXPECT_TRUE(std::isnan(g.reliability)) << g.reliability;
    } else {
        EXPECT_NEAR(g.reliability, reliability, 0.0005);
    }
    if (std::isnan(error)) {
        EXPECT_TRUE(std::isnan(g.measurement_error)) << g.measurement_error;
    } else {
        EXPECT_NEAR(g.measurement_error, error, 0.005);
    }
}

constexpr double none = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Five students, four questions of weight 1, right (1) or not (0):
//
//            Q1 Q2 Q3 Q4  total  percentage
//   S1 10а    1  1  1  1    4      100
//   S2 10А    1  1  1  0    3       75
//   S3 10а    1  1  0  0    2       50
//   S4 9б     1  0  0  0    1       25
//   S5 9б     0  0  0  0    0        0
//
// All: mean 50; deviations 50 25 0 -25 -50, squares 6250 / 5 = 1250 (divided
// by N), SD 35.36; median 50. KR-20: p = .8 .6 .4 .2, sum of p·q = .16 + .24
// + .24 + .16 = .80; totals 4 3 2 1 0 have the variance 2; 4/3 · (1 - .8/2)
// = 0.800. SEM: the totals' SD as a share of the test's weight 4 is
// 100 · √2 / 4 = 35.36, times √(1 - .8) = 15.81.
// 10а (S1-S3, "10А" is the same class): mean 75, SD 25 · √(2/3) = 20.41,
// median 75; Q1 and Q2 do not vary, p·q of Q3 and Q4 2/9 each; the totals
// 4 3 2 have the variance 2/3: 4/3 · (1 - (4/9) / (2/3)) = 0.444; SEM
// 20.41 · √(5/9) = 15.21.
// 9б (S4, S5): mean and median 12.5, SD 12.5; only Q1 varies (p·q .25), as
// much as the totals 1 0: 4/3 · (1 - 1) = 0; SEM 12.5 · √1 = 12.5.
// 9б comes before 10а: classes are ordered by their numbers.
TEST(TestFigures, KR20OfFiveStudentsByHand) {
    const QList<ResultRun> runs{
        makeRun(QStringLiteral("S1"), QStringLiteral("10а"), 100, {1, 1, 1, 1}),
        makeRun(QStringLiteral("S2"), QStringLiteral(" 10А"), 75, {1, 1, 1, 0}),
        makeRun(QStringLiteral("S3"), QStringLiteral("10а"), 50, {1, 1, 0, 0}),
        makeRun(QStringLiteral("S4"), QStringLiteral("9б"), 25, {1, 0, 0, 0}),
        makeRun(QStringLiteral("S5"), QStringLiteral("9б"), 0, {0, 0, 0, 0}),
    };
    for (const NotReached mode : {NotReached::AsRecorded, NotReached::Wrong}) {
        SCOPED_TRACE(int(mode));
        // Everybody reached every question, and the percentages are the
        // shares right: both ways give the same figures.
        const TestFigures f = testFigures(runs, mode);
        EXPECT_EQ(f.questions, 4);
        EXPECT_TRUE(f.dichotomous);
        expectGroup(f.all, 5, 50, 35.355, 50, 5, 0.8, 15.811);
        ASSERT_EQ(f.classes.size(), 2);
        EXPECT_EQ(f.classes[0].name, QStringLiteral("9б"));
        expectGroup(f.classes[0], 2, 12.5, 12.5, 12.5, 2, 0.0, 12.5);
        EXPECT_EQ(f.classes[1].name, QStringLiteral("10а"));
        expectGroup(f.classes[1], 3, 75, 20.412, 75, 3, 4.0 / 9, 15.215);
        EXPECT_EQ(f.all.distribution, (QList<int>{1, 0, 1, 0, 0, 1, 0, 1, 0, 1}));
        EXPECT_EQ(f.classes[1].distribution, (QList<int>{0, 0, 0, 0, 0, 1, 0, 1, 0, 1}));
    }
}

// Four students, three questions weighing 1, 2 and 3 (the test's weight 6);
// the score of a question is its weight when right:
//
//        Q1 Q2 Q3  total  percentage (as the program floors it)
//   P1    1  2  3    6      100
//   P2    1  2  0    3       50
//   P3    0  2  0    2       33
//   P4    1  0  0    1       16
//
// Variances (divided by N): Q1 (mean .75) .1875, Q2 (mean 1.5) .75, Q3 (mean
// .75) 1.6875, sum 2.625; totals (mean 3) (9 + 0 + 1 + 4) / 4 = 3.5. alpha =
// 3/2 · (1 - 2.625 / 3.5) = 0.375. The percentages: mean 49.75, median (33 +
// 50) / 2 = 41.5, squares of the deviations 2525.06 + 0.06 + 280.56 +
// 1139.06 = 3944.75, / 4 = 986.19, SD 31.40. SEM: 100 · √3.5 / 6 = 31.18,
// times √.625: 24.65.
TEST(TestFigures, CronbachsAlphaWithWeightsByHand) {
    const QList<double> weights{1, 2, 3};
    const QList<ResultRun> runs{
        makeRun(QStringLiteral("P1"), QStringLiteral("8а"), 100, {1, 1, 1}, weights),
        makeRun(QStringLiteral("P2"), QStringLiteral("8а"), 50, {1, 1, 0}, weights),
        makeRun(QStringLiteral("P3"), QStringLiteral("8а"), 33, {0, 1, 0}, weights),
        makeRun(QStringLiteral("P4"), QStringLiteral("8а"), 16, {1, 0, 0}, weights),
    };
    const TestFigures f = testFigures(runs, NotReached::AsRecorded);
    EXPECT_FALSE(f.dichotomous);
    expectGroup(f.all, 4, 49.75, 31.404, 41.5, 4, 0.375, 24.650);
}

// Three students, three questions of weight 1; R3 left after question 2.
//
//        Q1 Q2 Q3  recorded  share right of the whole test
//   R1    1  1  1     100        100
//   R2    1  0  0      33         33.33
//   R3    1  1  -     100         66.67  (the program counted 2 of 2)
//
// As recorded: mean 233 / 3 = 77.67, squares of the deviations 498.78 +
// 1995.11 + 498.78 = 2992.67, / 3 = 997.56, SD 31.58, median 100. Only R1
// and R2 reached every question: Q1 does not vary, Q2 and Q3 .25 each,
// totals 3 1 vary by 1: 3/2 · (1 - .5) = 0.75 over 2 students; SEM 100 · 1 /
// 3 · √.25 = 16.67.
// Scored 0: mean 66.67, SD 33.33 · √(2/3) = 27.22, median 66.67; Q2 (1 0 1)
// and Q3 (1 0 0) 2/9 each, totals 3 1 2 vary by 2/3: 3/2 · (1 - (4/9) /
// (2/3)) = 0.5 over all 3; SEM 27.22 · √.5 = 19.25.
TEST(TestFigures, AQuestionNotReachedCountsAsChosen) {
    const QList<ResultRun> runs{
        makeRun(QStringLiteral("R1"), QStringLiteral("8а"), 100, {1, 1, 1}),
        makeRun(QStringLiteral("R2"), QStringLiteral("8а"), 33, {1, 0, 0}),
        makeRun(QStringLiteral("R3"), QStringLiteral("8а"), 100, {1, 1, -1}),
    };
    expectGroup(testFigures(runs, NotReached::AsRecorded).all, 3, 77.667, 31.584, 100, 2, 0.75,
                16.667);
    expectGroup(testFigures(runs, NotReached::Wrong).all, 3, 66.667, 27.217, 66.667, 3, 0.5,
                19.245);
}

TEST(TestFigures, WhatCannotBeMeasuredIsNotGiven) {
    // One student: no spread, no reliability. A negative reliability has no
    // standard error.
    const TestFigures one =
        testFigures({makeRun(QStringLiteral("A"), QString(), 50, {1, 0})}, NotReached::AsRecorded);
    expectGroup(one.all, 1, 50, 0, 50, 1, none, none);
    ASSERT_EQ(one.classes.size(), 1);
    EXPECT_EQ(groupName(one.classes[0], false), QStringLiteral("без клас"));
    // Q1 and Q2 answered in opposite ways: totals 1 1 do not vary.
    const TestFigures flat = testFigures({makeRun(QStringLiteral("A"), QString(), 50, {1, 0}),
                                          makeRun(QStringLiteral("B"), QString(), 50, {0, 1})},
                                         NotReached::AsRecorded);
    EXPECT_TRUE(std::isnan(flat.all.reliability));
    // Q1 1 1 0 0 (variance .25) and Q2 0 0 1 0 (3/16) give the totals 1 1 1 0,
    // whose variance 3/16 is less than the questions' 7/16 together:
    // 2 · (1 - (7/16) / (3/16)) = -8/3.
    const TestFigures negative = testFigures({makeRun(QStringLiteral("A"), QString(), 50, {1, 0}),
                                              makeRun(QStringLiteral("B"), QString(), 50, {1, 0}),
                                              makeRun(QStringLiteral("C"), QString(), 50, {0, 1}),
                                              makeRun(QStringLiteral("D"), QString(), 0, {0, 0})},
                                             NotReached::AsRecorded);
    EXPECT_NEAR(negative.all.reliability, -8.0 / 3, 1e-9);
    EXPECT_TRUE(std::isnan(negative.all.measurement_error));
    // Nothing to count.
    const TestFigures empty = testFigures({}, NotReached::AsRecorded);
    EXPECT_EQ(empty.all.students, 0);
    EXPECT_TRUE(std::isnan(empty.all.mean));
    EXPECT_TRUE(empty.classes.isEmpty());
}

TEST(TestFigures, EachPercentageHasItsBar) {
    struct Case {
        double percent;
        int bar;
    };
    for (const Case c : {Case{0, 0}, Case{9.99, 0}, Case{10, 1}, Case{33.33, 3}, Case{89.9, 8},
                         Case{90, 9}, Case{100, 9}, Case{-4, 0}, Case{250, 9}}) {
        EXPECT_EQ(distributionBar(c.percent), c.bar) << c.percent;
    }
}

// The same student is the same test, name, class and number, blanks and
// letter case aside; "Анонимен" is nobody in particular.
TEST(Attempts, TheFirstFinishedRunOfEachStudentCounts) {
    const auto run = [](const QString& name, const QString& class_name, const QString& number,
                        const QString& when, const QString& grade = QStringLiteral("Добър")) {
        ResultRun r;
        r.key = name + when;
        r.test_code = QStringLiteral("T");
        r.student_name = name;
        r.class_name = class_name;
        r.class_number = number;
        if (!when.isEmpty()) {
            r.has_header = true;
            r.date = QDate::fromString(when.left(10), Qt::ISODate);
            r.time = QTime::fromString(when.mid(11), QStringLiteral("HH:mm"));
        }
        r.has_results = !grade.isEmpty();
        r.grade = grade;
        r.percent = 50;
        return r;
    };
    QList<ResultRun> runs{
        // 0: a later try of Ана (3), 1: her broken-off first try, 2: a try
        // with no header (no date), 3: her first finished one.
        run(QStringLiteral("ана  петрова"), QStringLiteral("10А"), QStringLiteral("01"),
            QStringLiteral("2026-03-12 09:00")),
        run(QStringLiteral("Ана Петрова"), QStringLiteral("10а"), QStringLiteral(" 1"),
            QStringLiteral("2026-03-10 09:00"), QStringLiteral("прекъснат")),
        run(QStringLiteral("Ана Петрова"), QStringLiteral("10а"), QStringLiteral(" 1"), QString()),
        run(QStringLiteral("Ана Петрова "), QStringLiteral("10а"), QStringLiteral(" 1"),
            QStringLiteral("2026-03-10 09:40")),
        // 4, 5: two anonymous students of one class and number.
        run(QStringLiteral("Анонимен"), QStringLiteral("10а"), QStringLiteral(" 5"),
            QStringLiteral("2026-03-10 09:00")),
        run(QStringLiteral("Анонимен"), QStringLiteral("10а"), QStringLiteral(" 5"),
            QStringLiteral("2026-03-10 10:00")),
        // 6: another student of the same name in another class; 7: a header
        // alone (the run still going or killed).
        run(QStringLiteral("Ана Петрова"), QStringLiteral("10б"), QStringLiteral(" 1"),
            QStringLiteral("2026-03-11 09:00")),
        run(QStringLiteral("Борис Иванов"), QStringLiteral("10а"), QStringLiteral(" 2"),
            QStringLiteral("2026-03-10 09:00"), QString()),
    };
    const QList<Attempt> first = chooseAttempts(runs, Attempts::First);
    const QList<int> numbers{3, 1, 4, 2, 1, 1, 1, 1};
    const QList<bool> counted{false, false, false, true, true, true, true, false};
    const QList<bool> repeated{true, false, true, false, false, false, false, false};
    ASSERT_EQ(first.size(), runs.size());
    for (int i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(first[i].number, numbers[i]);
        EXPECT_EQ(first[i].counted, counted[i]);
        EXPECT_EQ(first[i].repeated, repeated[i]);
    }
    const QList<Attempt> all = chooseAttempts(runs, Attempts::All);
    const QList<bool> all_counted{true, false, true, true, true, true, true, false};
    for (int i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].counted, all_counted[i]);
    }
    EXPECT_EQ(studentIdentity(runs[0]), studentIdentity(runs[3]));
    EXPECT_NE(studentIdentity(runs[0]), studentIdentity(runs[6]));
    EXPECT_TRUE(studentIdentity(runs[4]).isEmpty());
}
