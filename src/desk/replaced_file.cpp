#include "replaced_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin::desk {

namespace {

constexpr mode_t fileMode = 0644;
// Names tried for the new file before giving up.
constexpr int nameTries = 16;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// A name beside path that no file has, for a file made under it.
QString besideName(const QString& path, const char* what) {
    return QStringLiteral("%1.%2-%3")
        .arg(path, QLatin1String(what))
        .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
}

Replacement failed(const QString& step) {
    return {errno != 0 ? errno : EIO, step};
}

int writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += n;
    }
    return 0;
}

void flushFolder(const QString& path) {
    const int dir = ::open(encoded(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

Replacement replaceFile(const QString& path, const QByteArray& bytes, const QString& backup) {
    QString fresh;
    int fd = -1;
    for (int i = 0; i < nameTries && fd < 0; ++i) {
        fresh = besideName(path, "new");
        fd = ::open(encoded(fresh).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode);
        if (fd < 0 && errno != EEXIST) {
            return failed(QStringLiteral("нов файл до „%1“ не може да бъде създаден").arg(path));
        }
    }
    if (fd < 0) {
        return failed(QStringLiteral("нов файл до „%1“ не може да бъде създаден").arg(path));
    }
    const auto give_up = [&](const QString& step) {
        const Replacement r = failed(step);
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(encoded(fresh).constData());
        return r;
    };
    // A default ACL of the folder may have made it writable by all.
    if (::fchmod(fd, fileMode) != 0) {
        return give_up(QStringLiteral("правата на новия файл не могат да бъдат дадени"));
    }
    if (const int e = writeAll(fd, bytes); e != 0) {
        errno = e;
        return give_up(QStringLiteral("новият файл не може да бъде записан"));
    }
    if (::fsync(fd) != 0) {
        return give_up(QStringLiteral("новият файл не стига до диска"));
    }
    ::close(fd);
    fd = -1;

    if (!backup.isEmpty()) {
        // The old file keeps its place while it also takes the backup's
        // name: a hard link of the entry itself (a link is not followed),
        // made under a fresh name and renamed over the backup.
        struct stat old {};
        if (::lstat(encoded(path).constData(), &old) == 0) {
            const QString kept = besideName(backup, "new");
            if (::linkat(AT_FDCWD, encoded(path).constData(), AT_FDCWD, encoded(kept).constData(),
                         0) != 0) {
                return give_up(
                    QStringLiteral("старият файл не може да бъде запазен като „%1“").arg(backup));
            }
            if (::rename(encoded(kept).constData(), encoded(backup).constData()) != 0) {
                const Replacement r = give_up(
                    QStringLiteral("старият файл не може да бъде запазен като „%1“").arg(backup));
                ::unlink(encoded(kept).constData());
                return r;
            }
        } else if (errno != ENOENT) {
            return give_up(QStringLiteral("старият файл „%1“ не може да бъде прочетен").arg(path));
        }
    }
    if (::rename(encoded(fresh).constData(), encoded(path).constData()) != 0) {
        return give_up(
            QStringLiteral("новият файл не може да застане на мястото на „%1“").arg(path));
    }
    flushFolder(path);
    return {};
}

} // namespace vedalin::desk
