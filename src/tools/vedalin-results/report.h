#pragma once

#include "archive.h"
#include "attempts.h"
#include "plots.h"
#include "results/result_run.h"
#include "score_figures.h"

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

// The teacher's report over the given runs: one HTML page, self-contained
// (styles and plots inside it, nothing from the network), with per test the
// table of the students, the figures of the whole test with the score
// distribution, the histogram of grades and the item analysis, and beside it
// each plot as SVG and PNG. Every text from a result file is shown as text.
// Written into folder, which is created when missing, each file replacing
// whatever had its name; files gets the paths written.
bool writeReport(const QList<ResultRun>& runs, const RunFilter& filter, const QString& folder,
                 QStringList* files, QString* error, const ReportChoice& choice = {});

} // namespace vedalin
