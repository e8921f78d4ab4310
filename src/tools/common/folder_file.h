#pragma once

// A file of a test folder or a question bank, read as what it may be: a
// folder a teacher opens may lie in the lab folder, where every student
// writes. A link, a device, a FIFO or a file of gigabytes is refused without
// being read (a FIFO is not waited for); a picture's path must stay inside
// its folder.

#include "messages/message_catalogue.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin {

// The largest content TOML or picture a test folder holds: a test of 69
// questions is a few hundred kilobytes of text, a picture the viewer can pan
// over is at most a few megabytes.
inline constexpr qint64 largestFolderFile = 16 * 1024 * 1024;
// The largest question bank: a Moodle export carries its pictures inside.
inline constexpr qint64 largestBankFile = 64 * 1024 * 1024;

struct FolderFile {
    QByteArray bytes;
    QString error; // in Bulgarian, after the file's name; empty when it was read
    bool read() const { return error.isEmpty(); }
};

// "16 MiB": a limit as the lines name it.
inline QString mebibytes(qint64 bytes) {
    return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
}

// The regular file at path, at most limit bytes; a link in its last place is
// not followed.
inline FolderFile readFolderFile(const QString& path, qint64 limit) {
    FolderFile file;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        file.error =
            error == ELOOP ? QStringLiteral("е символна връзка и не се чете")
            : error == ENOENT
                ? QStringLiteral("не съществува")
                : QStringLiteral("не може да бъде прочетен (%1)").arg(systemErrorText(error));
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        file.error =
            QStringLiteral("не е обикновен файл (папка, устройство или FIFO) и не се чете");
        return file;
    }
    if (st.st_size > limit) {
        ::close(fd);
        file.error = QStringLiteral("е по-голям от %1 и не се чете").arg(mebibytes(limit));
        return file;
    }
    QFile opened;
    if (!opened.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        file.error = QStringLiteral("не може да бъде прочетен (%1)").arg(opened.errorString());
        return file;
    }
    // Never more than the limit, also from a file that grows while it is read.
    file.bytes = opened.read(limit + 1);
    if (file.bytes.size() > limit) {
        file.bytes.clear();
        file.error = QStringLiteral("е по-голям от %1 и не се чете").arg(mebibytes(limit));
    }
    return file;
}

// Whether a path a content file names (a picture's) stays inside the folder
// it is relative to: not absolute, no way up, and no folder on the way that is
// a link out of it.
inline bool staysInFolder(const QString& folder, const QString& relative) {
    if (relative.isEmpty() || QDir::isAbsolutePath(relative)) {
        return false;
    }
    const QString clean = QDir::cleanPath(relative);
    if (clean == QStringLiteral("..") || clean.startsWith(QStringLiteral("../"))) {
        return false;
    }
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString parent = QFileInfo(QDir(folder).filePath(clean)).dir().canonicalPath();
    return !root.isEmpty() && !parent.isEmpty() &&
           (parent == root || parent.startsWith(root + QLatin1Char('/')));
}

} // namespace vedalin
