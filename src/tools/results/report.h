#pragma once

#include "archive.h"
#include "attempts.h"
#include "plots.h"
#include "results/result_run.h"
#include "score_figures.h"
#include "tool_outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vedalin {

// A configuration's scale has 13 lines, and the program's "Слаб (2.00)"
// below them.
inline constexpr int maxGradeBars = 14;

// The grades of the runs with a result, each once, ordered by the lowest
// percentage that got it (so in the order of the scale), "прекъснат" last.
// Beyond maxGradeBars grades, those fewest runs got share one bar.
QList<GradeBar> gradeBars(const QList<ResultRun>& runs);

// What the figures of a report take: which attempts of a student, and how a
// question not reached counts.
struct ReportChoice {
    Attempts attempts = Attempts::First;
    NotReached not_reached = NotReached::AsRecorded;
};

// One test's part of a report: its runs and what the figures take of them.
// A test is one whatever the capitals and Latin look-alikes its runs write
// its code with.
struct TestReport {
    QString code;              // as most of its runs write it
    QList<ResultRun> runs;     // every run of the test given, in their order
    QList<Attempt> attempts;   // for each of runs
    int repeated_left_out = 0; // finished attempts after a student's first, not counted
    // The test's length, as most counted runs have it, and the counted runs
    // with questions beyond it (left out of the figures), up to longest.
    int length = 0;
    int longer = 0;
    int longest = 0;
    TestAnalysis analysis;
    TestFigures figures;
    QList<GradeBar> grades; // the counted runs' and the broken-off ones'
};

// The tests of the runs, in the order of their folded codes, each with its
// figures as the report shows them.
QList<TestReport> reportTests(const QList<ResultRun>& runs, const ReportChoice& choice);

// The teacher's report over the given runs: one HTML page, self-contained
// (styles and plots inside it, nothing from the network), with per test the
// table of the students, the figures of the whole test with the score
// distribution, the histogram of grades and the item analysis, and beside it
// each plot as SVG and PNG. Every text from a result file is shown as text.
// Written into folder, which is created when missing, each file replacing
// whatever had its name; files gets the paths written.
// Progress counts a step a test (of reportTests); a stop fails the report
// with error empty, the files written so far left as they are.
bool writeReport(const QList<ResultRun>& runs, const RunFilter& filter, const QString& folder,
                 QStringList* files, QString* error, const ReportChoice& choice = {},
                 const tool::Progress& progress = {});

} // namespace vedalin
