#include "output_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin {

namespace {

// Read and write for everyone, less the user's umask, as any new file.
constexpr mode_t newFileMode = 0666;
// Names tried for the new file before giving up.
constexpr int nameTries = 16;

QString reason(const QString& path, int code) {
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    // A short name of its own, so that a long target name still leaves room.
    QByteArray temporary;
    int fd = -1;
    for (int i = 0; i < nameTries && fd < 0; ++i) {
        temporary = QFile::encodeName(
            folder + QStringLiteral("/.vedalin-%1.tmp")
                         .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0')));
        // O_EXCL: a new file, never one that is there already or a link.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    newFileMode);
        if (fd < 0 && errno != EEXIST) {
            *error = reason(path, errno);
            return false;
        }
    }
    if (fd < 0) {
        *error = reason(path, EEXIST);
        return false;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const int write_errno = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.constData());
        *error = reason(path, write_errno);
        return false;
    }
    // rename replaces the directory entry itself: a link under the name is
    // replaced, not followed, and a hard link's other names keep the old file.
    if (::rename(temporary.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) !=
        0) {
        const int rename_errno = errno;
        ::unlink(temporary.constData());
        *error = reason(path, rename_errno);
        return false;
    }
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace vedalin
