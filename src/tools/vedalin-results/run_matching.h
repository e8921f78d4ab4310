#pragma once

#include "result_run.h"

#include <QList>
#include <QString>

namespace vedalin {

// Which stored run an incoming run is: the rules by which the archive
// recognises a run however often and from whatever copy it is imported (see
// Archive), apart from the tables that hold the runs.

// A stored run of the incoming run's student (the same whoKey), with its
// answers when it has results.
struct StoredRun {
    ResultRun run;
    QString header_key; // empty without a header line
};

struct Match {
    const StoredRun* stored = nullptr; // null: a new run
};

// The stored run the incoming one is, or completes: its results, its header
// line, or the questions a partial copy lacked. stored is in the order the
// runs were imported.
//
// - With a header line and results: the run of the same header line whose
//   results agree (resultsAgree), else the run of that header line that has
//   none yet; with no run of that header line, the run of agreeing results
//   stored without a header (the other half of a split run). A header line
//   whose every run has other results is another run's: none.
// - A header line alone: a run of that header line, else the latest results
//   stored without a header.
// - Results without a header: the run of agreeing results, else the header
//   line alone of the latest start.
Match matchRun(const ResultRun& run, const QList<StoredRun>& stored);

} // namespace vedalin
