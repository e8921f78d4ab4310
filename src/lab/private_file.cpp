/*
 * Writes and reads small files whose permissions matter. Writing goes through a temporary file in
 * the same folder, so the final rename stays within one file system and replaces the old file in
 * one step. Reading opens the file once and takes type, size, mode and owner from that descriptor,
 * so they describe the file whose bytes are returned; judging mode and owner is left to the
 * caller.
 */
#include "private_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin::lab {

namespace {

QString errnoText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString writePrivateFile(const QString& path, const QByteArray& bytes, unsigned mode) {
    const QString temporary = path + QStringLiteral(".new-") +
                              QString::number(QRandomGenerator::system()->generate(), 16);
    const QByteArray native = QFile::encodeName(temporary);
    // O_EXCL makes the open fail if the temporary name already exists, so a file or link placed
    // there is never written through.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          mode_t(mode));
    if (fd < 0) {
        return errnoText(errno);
    }
    // The mode as asked, whatever the umask took from it.
    int failure = ::fchmod(fd, mode_t(mode)) == 0 ? 0 : errno;
    qsizetype written = 0;
    while (failure == 0 && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        // An interrupted write matches neither branch and is simply tried again; a short one moves
        // the start forward.
        if (n < 0 && errno != EINTR) {
            failure = errno;
        } else if (n > 0) {
            written += n;
        }
    }
    // The bytes must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (failure == 0 && ::fsync(fd) != 0) {
        failure = errno;
    }
    ::close(fd);
    if (failure == 0 && ::rename(native.constData(), QFile::encodeName(path).constData()) != 0) {
        failure = errno;
    }
    // failure keeps the first error, since close and unlink may change errno before it is
    // reported.
    if (failure != 0) {
        ::unlink(native.constData());
        return errnoText(failure);
    }
    // Syncing the folder makes the rename itself last through a crash. The new file is already in
    // place by now, so a failure here is not reported.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

PrivateFile readPrivateFile(const QString& path, qint64 largest) {
    PrivateFile file;
    // O_NONBLOCK keeps the open from waiting on a named pipe with no writer; the pipe is then
    // refused as not a regular file.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno == ELOOP ? QStringLiteral("is a symbolic link") : errnoText(errno);
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        file.error = QStringLiteral("is not a regular file");
    } else if (st.st_size > largest) {
        file.error = QStringLiteral("is larger than %1 bytes").arg(largest);
    } else {
        file.mode = st.st_mode & 07777;
        file.owner = st.st_uid;
        file.bytes.resize(qsizetype(st.st_size));
        qsizetype got = 0;
        // The size was fixed by fstat, so bytes appended since are not read.
        while (got < file.bytes.size()) {
            const ssize_t n = ::read(fd, file.bytes.data() + got, size_t(file.bytes.size() - got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += n;
        }
        file.bytes.truncate(got);
    }
    ::close(fd);
    return file;
}

} // namespace vedalin::lab
