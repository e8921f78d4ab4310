#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vedalin {

// One line of what recovery tells the teacher, in the order it happened.
struct RecoveryLine {
    QString text;
    bool problem = false; // what could not be done (standard error)
};

struct RecoveryOutcome {
    QList<RecoveryLine> lines;
    bool ok = true; // every journal recovered, or its run already whole in a file

    QStringList messages() const;
    QStringList problems() const;
};

// Turns the answer journals (*.0AJ) of the test folder into the result lines
// of their broken-off runs: the summary line (grade "прекъснат") and question
// lines, appended to the result file of the journal's name in that folder
// with the program's durable append. When the file holds the run's results
// already, only the question lines it lacks are written (a run whose lines
// reached the disk in part), each once; when it lacks none, nothing is.
//
// A run whose results the program wrote elsewhere (the test folder refused
// them, and would not let the journal and the marker go either) is whole in
// that fallback file: nothing of it is written, and the teacher is told
// where it is. Recovery looks in the file the journal names, in the
// student's fallback files on this machine (the home folder of the
// journal's owner, and /var/tmp under the student's name), and in the
// places given (copies of those files, for a copy of the test folder taken
// elsewhere: folders, whose files of the result file's name or its
// /var/tmp form are read, or files). A fallback file it cannot read, or
// one the journal names that it cannot find, leaves the journal as it is.
//
// The folder is any student's to write to: a journal whose registration the
// program could not have written (a line break or formula in a name, a test
// code or result file name of another form, a key or a weight the program
// does not count with) is refused, and the lines go only into a regular file
// of one name in the folder itself, never through a link planted in its
// place. A journal is deleted only once every question of it is in a file;
// otherwise it stays and the teacher is told which run is incomplete. The
// run marker stays; once every journal is done, the teacher is told to
// delete it.
RecoveryOutcome recoverFolder(const QString& folder, const QStringList& places = {});

} // namespace vedalin
