#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vedalin::lab {

// The files of a lab folder that the agent sends and the desk keeps: what
// the program writes there, and its configuration.
enum class FileKind {
    Journal,       // <test code>.0AJ, and an earlier run's <test code>-<n>.0AJ
    ResultFile,    // <test code><number>.CSV or .TXT
    Marker,        // <test code>.0AS
    Configuration, // <test code>.CFG: the test's time limits for the desk's table
};

// The kind of a followed file by its name, or nullopt for any other name: a
// name must be a plain file name of at most longestFileName bytes in UTF-8,
// without control characters, not beginning with ".".
std::optional<FileKind> followedKind(const QString& name);
inline constexpr int longestFileName = 128;

// The most of a stream either side takes: a result file as the teacher's
// tool reads it, a journal of far more than a lesson, a marker's line, a
// configuration's records.
qint64 largestStream(FileKind kind);
// A line longer than this (no program writes one) ends its stream: what
// came before is kept, the line itself and the rest are not sent.
inline constexpr qint64 longestLine = 64 * 1024;
// Whether a kind's stream is lines (bounded by longestLine) or bytes.
inline bool isLines(FileKind kind) {
    return kind != FileKind::Configuration;
}
// The most files of a lab folder an agent follows at once; the rest are
// left for later, and said so.
inline constexpr int mostFollowedFiles = 64;

// Up to length bytes of an open file from offset, going on after a signal
// and a short read; fewer where the file ends or a read fails.
QByteArray readAt(int fd, qint64 offset, qint64 length);

} // namespace vedalin::lab
