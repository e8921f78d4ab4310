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
// with the program's durable append. When the file holds the run's results
// already, only the question lines it lacks are written (a run whose lines
// reached the disk in part), each once; when it lacks none, nothing is.
//
// The folder is any student's to write to: a journal whose registration the
// program could not have written (a line break or formula in a name, a test
// code or result file name of another form) is refused, and the lines go
// only into a regular file of one name in the folder itself, never through a
// link planted in its place. A journal is deleted only once every question
// of it is in the file; otherwise it stays and the teacher is told which run
// is incomplete. The run marker stays, and the teacher is told to delete it.
RecoveryOutcome recoverFolder(const QString& folder);

} // namespace vedalin
