#pragma once

#include "results/result_run.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace vedalin {

// The rules by which the archive recognises a run however often and from
// whatever copy it is imported, and joins the halves of a run split between
// two files, apart from the tables that hold the runs.

// A stored run an incoming run is compared with: the same student (whoKey),
// with its answers when it has results.
struct StoredRun {
    ResultRun run;
    QString header_key;  // empty without a header line
    QString results_key; // the stored row of its results: its own, or the joined half's
};

// Of the stored runs with results, the one whose results agree with the
// incoming run's (resultsAgree) and share the most questions with them;
// null when none agrees.
const StoredRun* agreeingRun(const QList<StoredRun>& stored, const ResultRun& run);

// A question both runs hold with the same line but for its weight.
struct WeightChange {
    int question = 0;
    double stored = 0;
    double incoming = 0;
};
// The questions two runs' results differ in when they differ in weights
// alone (every other field of every question both hold the same); empty
// when they agree or differ in anything else.
QList<WeightChange> weightChanges(const ResultRun& stored, const ResultRun& incoming);

// One half of a split run as the archive holds it: a header line alone, a
// whole run (whose header line stands between others), or results without
// a header line.
struct RunHalf {
    QString key;
    bool header = false;
    bool own_results = false;
    QDateTime started;    // with a header line
    QDateTime written_by; // results without a header line: by when they were written
};

// For each half of results without a header line, the header line alone it
// completes. Such results belong to the student's latest header line that
// began before they were written (no other header line of the student
// between them), when that line has no results of its own and began the
// same day: results known to be written on another day, or with no time at
// all, join nothing. Of several results that would complete one header
// line, those written first do. The same halves give the same pairs
// whatever order they came in.
QHash<QString, QString> pairHalves(const QList<RunHalf>& halves);

} // namespace vedalin
