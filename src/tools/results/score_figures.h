#pragma once

#include "results/result_run.h"

#include <QList>
#include <QString>
#include <limits>

namespace vedalin {

// How a question a student never reached (no line for it) counts in the
// figures of the whole test.
enum class NotReached {
    // As the program counted it in the student's percentage; the reliability
    // takes only the students who reached every question.
    AsRecorded,
    // Scored 0: the percentage is the share of the whole test's weight
    // answered right, and every student enters the reliability.
    Wrong,
};

// The score distribution's bars: 0 to under 10 %, ..., 90 to 100 %.
inline constexpr int distributionBars = 10;
// The bar of a percentage; one outside 0..100 goes to the nearer end.
int distributionBar(double percent);

// The figures of classical test theory over one group of students. Standard
// deviations are the population's (divided by N): the report describes these
// students themselves, and KR-20's p·q is of that form too.
struct GroupFigures {
    QString name;     // the class as its runs write it; empty for all the students
    int students = 0; // with a percentage
    double mean = std::numeric_limits<double>::quiet_NaN();
    double deviation = std::numeric_limits<double>::quiet_NaN();
    double median = std::numeric_limits<double>::quiet_NaN();
    QList<int> distribution; // distributionBars counts
    // KR-20 or Cronbach's alpha over reliability_students students; NaN with
    // fewer than two students or questions, or scores that do not vary.
    int reliability_students = 0;
    double reliability = std::numeric_limits<double>::quiet_NaN();
    // The standard error of measurement in percentage points: the deviation
    // of the reliability's students' scores (the share of the test's weight
    // right) times the root of 1 - reliability; NaN for a negative reliability.
    double measurement_error = std::numeric_limits<double>::quiet_NaN();
};

struct TestFigures {
    int questions = 0;       // every question some run has a line for
    bool dichotomous = true; // every question weighs 1: KR-20, else alpha
    GroupFigures all;
    QList<GroupFigures> classes; // in the order of the class names
};

// A group's name in the report: "Всички", the class, or "без клас".
QString groupName(const GroupFigures& group, bool everyone);

// The figures of one test over runs that the analysis counts (finished runs
// of that test, one attempt each or all, as chosen).
TestFigures testFigures(const QList<ResultRun>& runs, NotReached not_reached);

} // namespace vedalin
