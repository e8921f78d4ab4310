// Question order, answer order and option labels.
#include "flow/option_order.h"
#include "flow/question_sequence.h"
#include "run_setup.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::RunSetup;
using vedalin::testing::TestRun;

namespace {

QList<int> order(int count, int offset, int step) {
    QList<int> questions;
    for (int p = 1; p <= count; ++p) {
        questions << questionAtPosition(p, offset, step, count);
    }
    return questions;
}

} // namespace

TEST(QuestionSequence, PositionToQuestionTables) {
    EXPECT_EQ(order(23, 3, 5), (QList<int>{8,  13, 18, 23, 5,  10, 15, 20, 2,  7,  12, 17,
                                           22, 4,  9,  14, 19, 1,  6,  11, 16, 21, 3}));
    EXPECT_EQ(order(30, 13, 7).mid(0, 7), (QList<int>{20, 27, 4, 11, 18, 25, 2}));
    EXPECT_EQ(order(10, 2, 1), (QList<int>{3, 4, 5, 6, 7, 8, 9, 10, 1, 2}));
    EXPECT_EQ(order(5, 29, 2), (QList<int>{1, 3, 5, 2, 4}));
    EXPECT_EQ(order(7, 6, 1), (QList<int>{7, 1, 2, 3, 4, 5, 6}));
}

TEST(QuestionSequence, EveryStepVisitsEveryQuestionOnce) {
    for (int count = 5; count <= 70; ++count) {
        std::mt19937 generator{uint32_t(count)};
        const auto random = [&] { return std::uniform_real_distribution<double>(0, 1)(generator); };
        for (int trial = 0; trial < 20; ++trial) {
            const int step = drawStep(count, random);
            ASSERT_NE(count % step, 0) << count;
            const int offset = primeDraw(random());
            const QList<int> questions = order(count, offset, step);
            EXPECT_EQ(QSet<int>(questions.begin(), questions.end()).size(), count)
                << count << " " << step;
        }
    }
}

TEST(QuestionSequence, StepsForThirtyAvoidItsDivisors) {
    std::mt19937 generator(7);
    QSet<int> steps;
    for (int i = 0; i < 500; ++i) {
        steps << drawStep(30,
                          [&] { return std::uniform_real_distribution<double>(0, 1)(generator); });
    }
    EXPECT_EQ(steps, (QSet<int>{7, 11, 13, 17, 19, 23, 29}));
    // A generator stuck on a divisor still gives a step.
    EXPECT_EQ(drawStep(30, [] { return 0.0; }), 7);
}

TEST(QuestionSequence, PrimeDraws) {
    EXPECT_EQ(primeDraw(0.0), 2);
    EXPECT_EQ(primeDraw(0.0999), 2);
    EXPECT_EQ(primeDraw(0.1), 3);
    EXPECT_EQ(primeDraw(0.45), 11);
    EXPECT_EQ(primeDraw(0.99999), 29);
}

TEST(GenerateSequence, DrawsInOrderWarmUpAnswersOffsetSteps) {
    // Shuffled questions and answers, 23 questions of 3 options.
    TestRun run(
        {{Setting::ShuffledQuestions, 1}, {Setting::ShuffledAnswers, 1}, {Setting::MaySkip, 1}});
    run.load();
    run.host.random_values = {
        0.15,      // warm-up count: 2
        0.9,  0.9, // discarded
        0.02, 0.02,
        0.42, // answer order: x = 3 -> d = 3; taken, so again; x = 43 -> 3 mod 4 = 3... see below
    };
    // x = int(R * 100 + 1), d = x mod 4: 0.02 -> 3 -> "3"; 0.02 -> "3" taken; 0.42 -> 43 -> 3
    // taken; then 0.00 -> 1 -> "1"; 0.01 -> 2 -> "2".
    run.host.random_values.insert(run.host.random_values.end(), {0.0, 0.01});
    run.host.random_values.insert(run.host.random_values.end(), {0.25, 0.0}); // offset 5, step 2
    run.start();
    EXPECT_EQ(run.host.seeds, 1);
    EXPECT_EQ(run.state().option_order, QStringLiteral("312"));
    EXPECT_EQ(run.navigator().sequence().offset, 5);
    EXPECT_EQ(run.navigator().sequence().step, 2);
    EXPECT_TRUE(run.host.random_values.empty());
    EXPECT_EQ(run.question(), questionAtPosition(1, 5, 2, 23));
}

TEST(GenerateSequence, RotationWinsOverShuffling) {
    TestRun run(
        RunSetup({{Setting::ShuffledQuestions, 1}, {Setting::FirstQuestion, 3}}).questionCount(10));
    run.start();
    EXPECT_EQ(run.navigator().sequence().offset, 2);
    EXPECT_EQ(run.navigator().sequence().step, 1);
    EXPECT_EQ(run.question(), 3);
    TestRun authored(RunSetup({{Setting::FirstQuestion, 1}}).questionCount(10));
    authored.start();
    EXPECT_EQ(authored.navigator().sequence().offset, 0);
    EXPECT_EQ(authored.navigator().sequence().step, 1);
    EXPECT_EQ(authored.question(), 1);
    TestRun last(RunSetup({{Setting::FirstQuestion, 10}}).questionCount(10));
    last.start();
    EXPECT_EQ(last.question(), 10);
}

TEST(OptionOrder, AuthoredUnlessShuffled) {
    QString pool;
    EXPECT_EQ(shuffleOptions(
                  4, false, [] { return 0.5; }, pool),
              QStringLiteral("1234"));
    EXPECT_EQ(pool, QStringLiteral("1234"));
}

TEST(OptionOrder, EveryShuffleIsAPermutation) {
    std::mt19937 generator(3);
    const auto random = [&] { return std::uniform_real_distribution<double>(0, 1)(generator); };
    QSet<QString> two;
    for (int n = 2; n <= 6; ++n) {
        for (int trial = 0; trial < 200; ++trial) {
            QString pool;
            const QString order = shuffleOptions(n, true, random, pool);
            QString sorted = order;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted, QStringLiteral("123456").left(n)) << order.toStdString();
            EXPECT_EQ(pool, QString(n, u'0'));
            if (n == 2) {
                two << order;
            }
        }
    }
    EXPECT_EQ(two, (QSet<QString>{QStringLiteral("12"), QStringLiteral("21")}));
    // A generator stuck on a taken digit still ends.
    QString pool;
    EXPECT_EQ(shuffleOptions(
                  3, true, [] { return 0.0; }, pool),
              QStringLiteral("123"));
}

TEST(OptionOrder, TakeDigit) {
    QString pool = QStringLiteral("123");
    EXPECT_EQ(Take_Digit(pool, u'2'), u'2');
    EXPECT_EQ(pool, QStringLiteral("103"));
    EXPECT_EQ(Take_Digit(pool, u'2'), u'0');
    EXPECT_EQ(Take_Digit(pool, u'0'), u'0');
    EXPECT_EQ(Take_Digit(pool, u'4'), u'0');
    EXPECT_EQ(pool, QStringLiteral("103"));
}

TEST(OptionLabel, StylesFitFiveCharacters) {
    const struct {
        int style;
        std::array<const char*, 6> labels;
    } cases[] = {
        {0, {"     ", "     ", "     ", "     ", "     ", "     "}},
        {1, {" -   ", " -   ", " -   ", " -   ", " -   ", " -   "}},
        {2, {" *   ", " *   ", " *   ", " *   ", " *   ", " *   "}},
        {3, {" 1.  ", " 2.  ", " 3.  ", " 4.  ", " 5.  ", " 6.  "}},
        {4, {" 1)  ", " 2)  ", " 3)  ", " 4)  ", " 5)  ", " 6)  "}},
        {5, {" A.  ", " B.  ", " C.  ", " D.  ", " E.  ", " F.  "}},
        {6, {" a)  ", " b)  ", " c)  ", " d)  ", " e)  ", " f)  "}},
        {7, {" А.  ", " Б.  ", " В.  ", " Г.  ", " Д.  ", " Е.  "}},
        {8, {" а)  ", " б)  ", " в)  ", " г)  ", " д)  ", " е)  "}},
        {9, {" I.  ", " II. ", " III.", " IV. ", " V.  ", " VI. "}},
        {10, {" i)  ", " ii) ", " iii)", " iv) ", " v)  ", " vi) "}},
        {11, {" 1.  ", " 2.  ", " 3.  ", " 4.  ", " 5.  ", " 6.  "}},
        {-1, {" 1.  ", " 2.  ", " 3.  ", " 4.  ", " 5.  ", " 6.  "}},
    };
    for (const auto& c : cases) {
        for (int slot = 1; slot <= 6; ++slot) {
            const QString label = Option_Label(c.style, slot);
            EXPECT_EQ(label, QString::fromUtf8(c.labels[slot - 1])) << c.style << " " << slot;
            EXPECT_EQ(label.size(), 5);
        }
    }
}
