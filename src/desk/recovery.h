#pragma once

#include <QList>
#include <QString>

namespace vedalin::desk {

// The desk's one door to the results tool's recovery of broken-off runs:
// what vedalin-results recover does for a folder, called as a function.
struct RecoveredLine {
    QString text;
    bool problem = false; // what could not be done
};

struct Recovered {
    QList<RecoveredLine> lines;
    bool ok = true; // every journal recovered, or its run already whole in a file
};

// Turns the answer journals of the folder into the result lines of their
// runs, as vedalin-results recover FOLDER does.
Recovered recoverBrokenOffRuns(const QString& folder);

} // namespace vedalin::desk
