#include "platform/replaced_file.h"

#include "platform/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin {

namespace {

constexpr mode_t fileMode = 0644;
// Names tried for the new file before giving up.
constexpr int nameTries = 16;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// A name in the folder of path that no file has, for a file made under it:
// short, so that a long name beside it still leaves room.
QString besideName(const QString& path) {
    return QFileInfo(path).absolutePath() +
           QStringLiteral("/.vedalin-%1.tmp")
               .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

Replacement failed(ReplaceStep step) {
    return {errno != 0 ? errno : EIO, step};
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
        fresh = besideName(path);
        // O_EXCL: a new file, never one that is there already or a link.
        fd = ::open(encoded(fresh).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, fileMode);
        if (fd < 0 && errno != EEXIST) {
            return failed(ReplaceStep::NewFile);
        }
    }
    if (fd < 0) {
        return failed(ReplaceStep::NewFile);
    }
    const auto give_up = [&](ReplaceStep step) {
        const Replacement r = failed(step);
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(encoded(fresh).constData());
        return r;
    };
    // A default ACL of the folder may have made it writable by all.
    if (::fchmod(fd, fileMode) != 0) {
        return give_up(ReplaceStep::Rights);
    }
    if (const int e = writeAll(fd, bytes); e != 0) {
        errno = e;
        return give_up(ReplaceStep::Write);
    }
    if (::fsync(fd) != 0) {
        return give_up(ReplaceStep::ToDisk);
    }
    ::close(fd);
    fd = -1;

    if (!backup.isEmpty()) {
        // The old file keeps its place while it also takes the backup's
        // name: a hard link of the entry itself (a link is not followed),
        // made under a fresh name and renamed over the backup.
        struct stat old {};
        if (::lstat(encoded(path).constData(), &old) == 0) {
            const QString kept = besideName(backup);
            if (::linkat(AT_FDCWD, encoded(path).constData(), AT_FDCWD, encoded(kept).constData(),
                         0) != 0) {
                return give_up(ReplaceStep::KeepOld);
            }
            if (::rename(encoded(kept).constData(), encoded(backup).constData()) != 0) {
                const Replacement r = give_up(ReplaceStep::KeepOld);
                ::unlink(encoded(kept).constData());
                return r;
            }
        } else if (errno != ENOENT) {
            return give_up(ReplaceStep::ReadOld);
        }
    }
    // rename replaces the directory entry itself: a link under the name is
    // replaced, not followed, and a hard link's other names keep the old file.
    if (::rename(encoded(fresh).constData(), encoded(path).constData()) != 0) {
        return give_up(ReplaceStep::TakeName);
    }
    flushFolder(path);
    return {};
}

} // namespace vedalin
