#pragma once

#include <QString>
#include <QStringList>

namespace vedalin {

struct RecoveryOutcome {
    QStringList messages; // what was done, for the teacher
    QStringList problems; // what could not be done
    bool ok = true;       // every journal recovered or already in its result file
};

// Turns the answer journals (*.0AJ) of the test folder into the result lines
// of their broken-off runs: the summary line (grade "прекъснат") and question
// lines, appended to the result file of the journal's name in that folder
// with the program's durable append. A journal whose run already has its
// results in the file adds nothing. A journal is deleted once its lines are
// in the file; the run marker stays, and the teacher is told to delete it.
RecoveryOutcome recoverFolder(const QString& folder);

} // namespace vedalin
