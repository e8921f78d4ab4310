#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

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

// A regular file of a lab folder, opened once and read line by line as
// often as it takes, each time from its start, never more than
// largestLabFile, never holding more than one line (up to the longest line
// asked for) at a time. Opened as readLabFile opens a file: anything but a
// regular file is refused without being read.
class LabFileLines {
public:
    LabFileLines(const QString& path, LinkRule links);
    ~LabFileLines();
    LabFileLines(const LabFileLines&) = delete;
    LabFileLines& operator=(const LabFileLines&) = delete;

    QString error;        // why the file is not read; empty when it is open
    bool refused = false; // not read for what it is (not a regular file, too large)

    // Where the opened file really is: its path with every link resolved.
    const QString& realPath() const { return real_path_; }
    // Its last change in local time, kept as Qt::UTC as a run's times are.
    QDateTime modified() const { return modified_; }

    struct Visitor {
        std::function<void(QByteArrayView, int)> line; // a whole line, without its LF
        std::function<void(QByteArrayView, int)> last; // the last line, with no line break after it
        std::function<void(int)> too_long;             // a line longer than the longest asked for
        // After each piece read, with the bytes and the whole lines read so
        // far: false stops the reading. Empty: the file is read to its end.
        std::function<bool(qint64, int)> go_on = {};
    };
    // Reads the lines from the start of the file, numbered from 1. False,
    // with error, when the file cannot be read or grew beyond the limit, or
    // the visitor stopped it (stopped).
    bool read(const Visitor& visitor, qsizetype longest);
    // Whether the last reading was stopped by its visitor.
    bool stopped() const { return stopped_; }
    // Whether the file holds the byte anywhere (read from its start).
    bool holds(char byte);
    // Whether the file was empty when last read.
    bool empty() const { return bytes_read_ == 0; }

private:
    int fd_ = -1;
    QString real_path_;
    QDateTime modified_;
    qint64 bytes_read_ = 0;
    bool stopped_ = false;
};

// The path the open file descriptor stands for, every link resolved; path
// itself resolved when the system cannot tell.
QString realPathOf(int fd, const QString& path);

// A text from a file, safe to print on the teacher's terminal: each hidden
// character (display_text.h: control characters, which could move the
// cursor or retitle the window, and the marks that turn the direction of
// the text, which could make a line read as another) becomes "?".
QString printable(const QString& text);
// A path of a lab folder as the teacher's terminal shows it: with the
// system's separators, printable.
QString shownPath(const QString& path);

} // namespace vedalin
