#pragma once

#include "archive.h"
#include "plots.h"
#include "result_run.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vedalin {

// The grades of the runs with a result, each once, ordered by the lowest
// percentage that got it (so in the order of the scale), "прекъснат" last.
QList<GradeBar> gradeBars(const QList<ResultRun>& runs);

// The teacher's report over the given runs: one HTML page, self-contained
// (styles and plots inside it, nothing from the network), with per test the
// table of the students, the histogram of grades and the item analysis, and
// beside it each plot as SVG and PNG. Written into folder, which is created
// when missing; files gets the paths written.
bool writeReport(const QList<ResultRun>& runs, const RunFilter& filter, const QString& folder,
                 QStringList* files, QString* error);

} // namespace vedalin
