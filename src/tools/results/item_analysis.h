#pragma once

#include "results/result_run.h"

#include <QList>
#include <QString>
#include <limits>

namespace vedalin {

// A question whose discrimination is below this is doubtful: the students
// who did well on the rest of the test did no better on it than the others.
inline constexpr double doubtfulDiscrimination = 0.1;
// The share of students in each of the upper and lower groups.
inline constexpr double extremeGroupShare = 0.27;

// How one question of a test did, over the students whose run has a line for
// it (the students who reached it). A question is right when its validity is
// 1; a student's score is the sum of the weights of the questions right.
struct ItemStatistics {
    int question = 0;
    int students = 0;
    double key = 0; // the key most of its lines give
    // Share of the students who answered right.
    double facility = 0;
    // The corrected point-biserial correlation: between right (1) or not (0)
    // and the score on the rest of the test. NaN when either does not vary.
    double discrimination = std::numeric_limits<double>::quiet_NaN();
    // Facility among the best 27 % of the students (by score) minus that
    // among the weakest 27 % (at least one student each; students tied at a
    // group's edge count in part); NaN with fewer than two students.
    double upper_lower = std::numeric_limits<double>::quiet_NaN();
    // chosen[0]: left unanswered; chosen[k]: authored option k chosen.
    QList<int> chosen;
    double mean_seconds = 0;
    double hint_share = 0;        // shares of the students who used the "?" hint,
    double explanation_share = 0; // or the explanation
    bool doubtful = false;        // discrimination below doubtfulDiscrimination
};

struct TestAnalysis {
    QString test_code;
    int students = 0;            // runs analysed
    int options = 0;             // answer options of the test
    QList<ItemStatistics> items; // by question number
};

// The item analysis of one test over the runs given that have answers and
// were not broken off (their scores would not compare).
TestAnalysis analyseTest(const QString& test_code, const QList<ResultRun>& runs);

} // namespace vedalin
