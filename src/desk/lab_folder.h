#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace vedalin::desk {

// What a lab folder holds, as the teacher's desk shows it. Everything in it
// may have been put there by a student: it is read as the results tool
// reads it (regular files only, never through a link, never more than a
// limit), and every text from it is shown on one line, its control
// characters made visible.
struct LabItem {
    enum class Kind {
        Configuration, // <code>.CFG
        Backup,        // <code>.CFG.bak, kept when a configuration was replaced
        ResultFile,    // *.CSV, *.TXT
        RunMarker,     // *.0AS
        Journal,       // *.0AJ
        Other,
    };
    Kind kind = Kind::Other;
    QString file;         // the file's name in the folder, as it is
    QString name;         // that name as shown
    QString what;         // what it is, in a word or two
    QString details;      // what it holds, or why it was not read
    bool refused = false; // not read for what it is: a link, too large, not a regular file
};

// A run that was broken off: its answer journal, the student it names and
// whether a program holds its marker now (the run goes on).
struct BrokenOffRun {
    QString journal;      // the journal's name in the folder
    QString student;      // as shown: name, number in class, class
    QString started;      // date and time of its start, as shown
    bool marker = false;  // its run marker is there
    bool running = false; // a program holds the marker now
};

struct LabFolder {
    QString path;
    // Why the folder could not be shown; empty when it could.
    QString problem;
    // What to run as root to give the folder what the desk cannot.
    QString root_command;
    bool writable = false; // the teacher may write and delete files in it
    QList<LabItem> items;
    QList<BrokenOffRun> broken_off;
    int left_out = 0; // entries past the largest listing, not shown
};

// The most entries a folder's listing shows: a lab folder holds a few.
inline constexpr int largestListing = 2000;
// The largest journal read for the name of its student.
inline constexpr qint64 largestJournal = 16 * 1024 * 1024;

// The folder read as it is now; builtInCode names the built-in test for
// its configuration.
LabFolder readLabFolder(const QString& folder, const QString& built_in_code);

// A text of the folder on one line: control characters as "?", at most
// `longest` characters.
QString oneLine(const QString& text, int longest = 200);

// Where the package's preparation of a lab folder is, beside this program.
QString prepareLabFolderCommand();

} // namespace vedalin::desk
