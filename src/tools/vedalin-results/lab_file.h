#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace vedalin {

// Every file the tool reads from a lab folder may have been written, or put
// in place, by any student: a link to a device, a FIFO, a file of gigabytes.

// The largest file the tool reads. A machine's result file of a whole school
// year (50 classes of 30 students, 70 questions a run) is about 10 MB.
constexpr qint64 largestLabFile = 64 * 1024 * 1024;
inline const QString largestLabFileText = QStringLiteral("64 MiB");

enum class LinkRule {
    Refuse, // a symbolic link in the last place of the path is not read
    Follow, // a link is followed, to a regular file only
};

struct LabFile {
    // The lines without their LF (a CR before it stays), the last one
    // possibly without a line break: see cut_tail.
    QList<QByteArray> lines;
    bool cut_tail = false; // the file does not end with a line break
    QString error;         // why the file was not read; empty when it was
    bool refused = false;  // not read for what it is (not a regular file, too large)
};

// Reads a regular file line by line, never more than largestLabFile; anything
// else (a device, a FIFO, a folder, a link under LinkRule::Refuse) is refused
// without being opened for more than a look at what it is.
LabFile readLabFile(const QString& path, LinkRule links);

// A text from a file, safe to print on the teacher's terminal: control
// characters (which could move the cursor or retitle the window) become "?".
QString printable(const QString& text);
// A path of a lab folder as the teacher's terminal shows it: with the
// system's separators, printable.
QString shownPath(const QString& path);

} // namespace vedalin
