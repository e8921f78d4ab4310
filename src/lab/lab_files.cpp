/*
 * Decides by name alone which files of a lab folder are followed, how much of each kind is taken,
 * and reads pieces of them. The functions share no state, and readAt leaves the choice of limits
 * to its caller.
 */
#include "lab_files.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace vedalin::lab {

namespace {

constexpr qint64 mebibyte = 1024 * 1024;

} // namespace

std::optional<FileKind> followedKind(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    // The length is counted in UTF-8 bytes, so 70 Cyrillic letters make 140 bytes and are refused.
    // A replacement character marks a name that did not decode, which could not be turned back
    // into the file's real name.
    if (name.isEmpty() || utf8.size() > longestFileName || name.startsWith(u'.') ||
        name.contains(u'/') || name.contains(QChar::ReplacementCharacter)) {
        return std::nullopt;
    }
    for (const QChar c : name) {
        // Format characters are invisible or change the direction of text, so a name with them
        // could look like another one.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            return std::nullopt;
        }
    }
    const QString upper = name.toUpper();
    if (upper.endsWith(QStringLiteral(".0AJ"))) {
        return FileKind::Journal;
    }
    if (upper.endsWith(QStringLiteral(".CSV")) || upper.endsWith(QStringLiteral(".TXT"))) {
        return FileKind::ResultFile;
    }
    if (upper.endsWith(QStringLiteral(".0AS"))) {
        return FileKind::Marker;
    }
    if (upper.endsWith(QStringLiteral(".CFG"))) {
        return FileKind::Configuration;
    }
    return std::nullopt;
}

qint64 largestStream(FileKind kind) {
    switch (kind) {
    case FileKind::ResultFile:
        return 64 * mebibyte;
    case FileKind::Journal:
        return 16 * mebibyte;
    case FileKind::Marker:
        return 64;
    case FileKind::Configuration:
        return 64 * 1024;
    }
    return 0;
}

QByteArray readAt(int fd, qint64 offset, qint64 length) {
    // The bytes start uninitialized, so the truncation at the end matters: with length 100 and 30
    // bytes left in the file, only those 30 are returned. A negative length gives an empty result.
    QByteArray bytes(qsizetype(std::max<qint64>(length, 0)), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        // pread takes its own offset and leaves the descriptor's position alone, so calls do not
        // depend on each other's order.
        const ssize_t n = ::pread(fd, bytes.data() + got, size_t(bytes.size() - got), offset + got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

} // namespace vedalin::lab
