// Item analysis on data sets small enough to work out by hand.
#include "item_analysis.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace vedalin;

namespace {

struct Line {
    int answer; // authored option, 0 none
    int seconds = 10;
    QString flags = QStringLiteral("10001");
};

// A run of test ABC whose question q (from 1) has the answer lines[q - 1];
// the keys are `keys`.
ResultRun makeRun(const QString& name, const QList<int>& keys, const QList<Line>& lines,
                  const QString& grade = QStringLiteral("Добър (4.00)")) {
    ResultRun run;
    run.key = name;
    run.test_code = QStringLiteral("ABC");
    run.student_name = name;
    run.has_header = true;
    run.option_order = QStringLiteral("123");
    run.has_results = true;
    run.percent = 50;
    run.grade = grade;
    for (int q = 1; q <= lines.size(); ++q) {
        const Line& l = lines[q - 1];
        QuestionRecord a;
        a.question = q;
        a.answer = l.answer;
        a.validity = l.answer == 0 ? 0 : l.answer == keys[q - 1] ? 1 : -1;
        a.key = keys[q - 1];
        a.weight = 1;
        a.seconds = l.seconds;
        a.attempts = l.answer ? 1 : 0;
        a.help_flags = l.flags;
        run.answers << a;
    }
    return run;
}

} // namespace

// Five students, three questions with keys 1, 2, 3; right (1) or not (0):
//
//        Q1 Q2 Q3  score
//   S1    1  1  1    3
//   S2    1  1  0    2
//   S3    0  0  1    1
//   S4    0  0  1    1
//   S5    0  0  0    0
//
// Q1: right x = 1 1 0 0 0 (mean 0.4), rest of the test 2 1 1 1 0 (mean 1).
//   Deviations 0.6 0.6 -0.4 -0.4 -0.4 and 1 0 0 0 -1: sum of products 1.0,
//   sums of squares 1.2 and 2, r = 1 / sqrt(2.4) = 0.65. Q2 is the same.
// Q3: x = 1 0 1 1 0 (mean 0.6), rest 2 2 0 0 0 (mean 0.8): products
//   0.48 - 0.72 - 0.32 - 0.32 + 0.48 = -0.40, squares 1.2 and 4.8,
//   r = -0.4 / 2.4 = -0.17: doubtful.
// The 27 % groups of five are one student each, S1 and S5: every question
// gets 1 - 0 = 1.00, Q3's fault shows only in r.
TEST(ItemAnalysis, FiveStudentsThreeQuestionsByHand) {
    const QList<int> keys{1, 2, 3};
    const QString hint = QStringLiteral("20001");
    const QString explained = QStringLiteral("10002");
    const QList<ResultRun> runs{
        makeRun(QStringLiteral("S1"), keys, {{1, 20}, {2, 30}, {3, 40}}),
        makeRun(QStringLiteral("S2"), keys, {{1, 10}, {2, 20, hint}, {1, 30}}),
        makeRun(QStringLiteral("S3"), keys, {{2, 30}, {3, 40}, {3, 50, explained}}),
        makeRun(QStringLiteral("S4"), keys, {{3, 40}, {0, 50}, {3, 60}}),
        makeRun(QStringLiteral("S5"), keys, {{0, 50}, {1, 60, hint}, {2, 70}}),
        // Not counted: a broken-off run and another test's run.
        makeRun(QStringLiteral("S6"), keys, {{1}, {2}, {3}}, QStringLiteral("прекъснат")),
        [&] {
            ResultRun other = makeRun(QStringLiteral("S7"), keys, {{1}, {1}, {1}});
            other.test_code = QStringLiteral("XYZ");
            return other;
        }(),
    };
    const TestAnalysis a = analyseTest(QStringLiteral("ABC"), runs);
    EXPECT_EQ(a.students, 5);
    EXPECT_EQ(a.options, 3);
    ASSERT_EQ(a.items.size(), 3);

    const double facility[] = {0.40, 0.40, 0.60};
    const double discrimination[] = {0.65, 0.65, -0.17};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        const ItemStatistics& item = a.items[i];
        EXPECT_EQ(item.question, i + 1);
        EXPECT_EQ(item.students, 5);
        EXPECT_EQ(item.key, keys[i]);
        EXPECT_NEAR(item.facility, facility[i], 0.005);
        EXPECT_NEAR(item.discrimination, discrimination[i], 0.005);
        EXPECT_NEAR(item.upper_lower, 1.0, 0.005);
        EXPECT_EQ(item.doubtful, i == 2);
    }
    // Which option each student chose; [0] is no answer.
    EXPECT_EQ(a.items[0].chosen, (QList<int>{1, 2, 1, 1}));
    EXPECT_EQ(a.items[1].chosen, (QList<int>{1, 1, 2, 1}));
    EXPECT_EQ(a.items[2].chosen, (QList<int>{0, 1, 1, 3}));
    EXPECT_NEAR(a.items[0].mean_seconds, 30.0, 1e-9);
    EXPECT_NEAR(a.items[2].mean_seconds, 50.0, 1e-9);
    EXPECT_NEAR(a.items[1].hint_share, 0.4, 1e-9);
    EXPECT_NEAR(a.items[2].explanation_share, 0.2, 1e-9);
    EXPECT_NEAR(a.items[0].hint_share, 0.0, 1e-9);
}

TEST(ItemAnalysis, WhatCannotBeMeasuredIsNotFlagged) {
    const QList<int> keys{1, 2};
    // Everybody right on Q1: r has no variance to work on. Q2 is answered by
    // one student only.
    const QList<ResultRun> runs{
        makeRun(QStringLiteral("S1"), keys, {{1}, {2}}),
        makeRun(QStringLiteral("S2"), keys, {{1}}),
        makeRun(QStringLiteral("S3"), keys, {{1}}),
    };
    const TestAnalysis a = analyseTest(QStringLiteral("ABC"), runs);
    ASSERT_EQ(a.items.size(), 2);
    EXPECT_NEAR(a.items[0].facility, 1.0, 1e-9);
    EXPECT_TRUE(std::isnan(a.items[0].discrimination));
    EXPECT_NEAR(a.items[0].upper_lower, 0.0, 1e-9);
    EXPECT_FALSE(a.items[0].doubtful);
    EXPECT_EQ(a.items[1].students, 1);
    EXPECT_TRUE(std::isnan(a.items[1].discrimination));
    EXPECT_TRUE(std::isnan(a.items[1].upper_lower));
    EXPECT_FALSE(a.items[1].doubtful);
    EXPECT_TRUE(analyseTest(QStringLiteral("XYZ"), runs).items.isEmpty());
}

// Eight students: groups of round(0.27 * 8) = 2. The best score is one
// student's and the next three share a score, so the upper group takes the
// best student and, for its one place left, a third of each tied student.
// With Q1 right for the best and for one of the tied: (1 + 1/3) / 2 = 0.67,
// whichever of the tied it is.
TEST(ItemAnalysis, StudentsTiedAtAGroupsEdgeCountInPart) {
    const QList<int> keys{1, 1, 1};
    for (const QString& right_one : {QStringLiteral("S2"), QStringLiteral("S4")}) {
        SCOPED_TRACE(right_one.toStdString());
        QList<ResultRun> runs;
        runs << makeRun(QStringLiteral("S1"), keys, {{1}, {1}, {1}});
        for (const QString& tied :
             {QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4")}) {
            runs << makeRun(tied, keys,
                            {{tied == right_one ? 1 : 2}, {1}, {tied == right_one ? 2 : 1}});
        }
        for (const QString& weak : {QStringLiteral("S5"), QStringLiteral("S6"),
                                    QStringLiteral("S7"), QStringLiteral("S8")}) {
            runs << makeRun(weak, keys, {{2}, {2}, {2}});
        }
        const TestAnalysis a = analyseTest(QStringLiteral("ABC"), runs);
        ASSERT_EQ(a.items.size(), 3);
        EXPECT_NEAR(a.items[0].upper_lower, (1 + 1.0 / 3) / 2, 1e-9);
    }
}
