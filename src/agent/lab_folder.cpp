/*
 * Watches one directory through inotify, ranks the files in it worth following, opens them read
 * only and reads held locks from the kernel's list. A successful open() comes first: it sets the
 * folder descriptor that names are looked up against and the inotify descriptor that takeChanges()
 * drains. takeChanges() may itself call open(), so both descriptors can be replaced during that
 * call. While the folder is not open, the lookups find nothing instead of reporting an error.
 * lockedInodes() and fileSize() use none of this state.
 */
#include "lab_folder.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin::agent {

namespace {

constexpr uint32_t watchedEvents = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE |
                                   IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF |
                                   IN_MOVE_SELF;
// How many names a listing keeps before it drops the least wanted: the
// folder may hold any number of files.
constexpr int listingSlack = 4;

int kindRank(lab::FileKind kind) {
    switch (kind) {
    case lab::FileKind::Marker:
        return 0;
    case lab::FileKind::Journal:
        return 1;
    case lab::FileKind::Configuration:
        return 2;
    case lab::FileKind::ResultFile:
        return 3;
    }
    return 4;
}

// Names are unique within a folder, so the last comparison leaves no ties and the cut in list()
// does not depend on the order readdir gives. A Journal changed yesterday (rank 1) still comes
// before a ResultFile changed just now (rank 3).
bool before(const LabFolder::Candidate& a, const LabFolder::Candidate& b) {
    if (kindRank(a.kind) != kindRank(b.kind)) {
        return kindRank(a.kind) < kindRank(b.kind);
    }
    if (a.mtime_ns != b.mtime_ns) {
        return a.mtime_ns > b.mtime_ns;
    }
    return a.name < b.name;
}

} // namespace

LabFolder::~LabFolder() {
    closeAll();
}

// Resetting to -1 makes a second call harmless, as when open() fails and the destructor follows.
// The watch needs no removal of its own: it goes with the inotify descriptor.
void LabFolder::closeAll() {
    if (inotify_ >= 0) {
        ::close(inotify_);
        inotify_ = -1;
    }
    if (folder_ >= 0) {
        ::close(folder_);
        folder_ = -1;
    }
    watch_ = -1;
}

bool LabFolder::open(QString* error) {
    closeAll();
    const QByteArray native = QFile::encodeName(path_);
    folder_ = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        *error = path_ + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ >= 0) {
        watch_ = ::inotify_add_watch(inotify_, native.constData(), watchedEvents | IN_ONLYDIR);
    }
    // closeAll() left watch_ at -1, so this one test covers both a failed inotify_init1 and a
    // failed inotify_add_watch. The error text is built before closeAll(), whose close calls could
    // change errno.
    if (watch_ < 0) {
        *error = path_ + QStringLiteral(": cannot be watched: ") +
                 QString::fromLocal8Bit(std::strerror(errno));
        closeAll();
        return false;
    }
    return true;
}

QSet<QString> LabFolder::takeChanges(bool* whole) {
    QSet<QString> names;
    *whole = false;
    alignas(struct inotify_event) char buffer[16 * 1024];
    // The descriptor is non-blocking, so once the queue is empty read returns -1 and the loop ends
    // instead of waiting.
    for (;;) {
        const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            if ((event->mask & (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) {
                *whole = true;
            }
            if (event->len > 0) {
                names.insert(QFile::decodeName(event->name));
            }
            // Records vary in length: len counts the name with its padding, and is 0 for events on
            // the folder itself. Stepping by the header alone would land inside a name.
            at += ssize_t(sizeof(struct inotify_event) + event->len);
        }
    }
    if (*whole) {
        // Events were lost, or the folder was moved or replaced: follow the
        // one its path names now.
        QString ignored;
        // Reopening replaces the inotify descriptor, so a notifier set on the earlier
        // watchDescriptor() no longer serves. If it fails, both descriptors stay -1 and list()
        // comes back empty.
        open(&ignored);
    }
    return names;
}

QList<LabFolder::Candidate> LabFolder::list(int* left_out) const {
    QList<Candidate> found;
    *left_out = 0;
    if (folder_ < 0) {
        return found;
    }
    // closedir closes the descriptor it was given, so it gets a duplicate and folder_ stays open.
    // The duplicate shares its read position with folder_, hence the rewind: without it a second
    // listing would start where the last one ended.
    const int listing = ::dup(folder_);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (dir == nullptr) {
        if (listing >= 0) {
            ::close(listing);
        }
        return found;
    }
    ::rewinddir(dir);
    int seen = 0;
    while (const struct dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        const std::optional<lab::FileKind> kind = lab::followedKind(name);
        if (!kind) {
            continue;
        }
        struct stat st {};
        if (::fstatat(folder_, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode)) {
            continue;
        }
        ++seen;
        found.push_back({name, *kind, quint64(st.st_ino),
                         qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
        // Trimming early bounds memory without changing the result: a dropped entry already has
        // mostFollowedFiles better ones ahead of it. seen still counts it, so left_out comes out
        // right.
        if (found.size() > lab::mostFollowedFiles * listingSlack) {
            std::sort(found.begin(), found.end(), before);
            found.resize(lab::mostFollowedFiles);
        }
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), before);
    if (found.size() > lab::mostFollowedFiles) {
        found.resize(lab::mostFollowedFiles);
    }
    *left_out = seen - int(found.size());
    return found;
}

int LabFolder::openFile(const QString& name, quint64* inode) const {
    if (folder_ < 0) {
        return -1;
    }
    const QByteArray native = QFile::encodeName(name);
    const int fd =
        ::openat(folder_, native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    // The check is made on the open descriptor, not on the name, so the type and inode belong to
    // the very file returned even if the name is replaced meanwhile. The caller owns the
    // descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    *inode = quint64(st.st_ino);
    return fd;
}

std::optional<quint64> LabFolder::inodeOf(const QString& name) const {
    struct stat st {};
    if (folder_ < 0 ||
        ::fstatat(folder_, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return quint64(st.st_ino);
}

QSet<quint64> LabFolder::lockedInodes() {
    // Lines such as "3: FLOCK  ADVISORY  WRITE 1234 08:01:131077 0 EOF"; a
    // lock someone waits for ("-> FLOCK ...") is not held. The device is
    // left aside: on some file systems stat and the lock list number it
    // apart, and an inode in the lab folder's own file system is what counts.
    QSet<quint64> inodes;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) {
        return inodes;
    }
    const QByteArray text = locks.readAll();
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // In the sample line fields[1] is FLOCK, fields[3] is WRITE and fields[5] is 08:01:131077,
        // which gives inode 131077. A waiting entry has "->" in fields[1] and so drops out here.
        if (fields.size() < 6 || fields[1] != "FLOCK" || fields[3] != "WRITE") {
            continue;
        }
        const QList<QByteArray> where = fields[5].split(':');
        bool ok = false;
        const quint64 inode = where.size() == 3 ? where[2].toULongLong(&ok) : 0;
        if (ok) {
            inodes.insert(inode);
        }
    }
    return inodes;
}

// Returns -1 when fstat fails, which keeps a failure apart from an empty file's 0.
qint64 fileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? qint64(st.st_size) : -1;
}

} // namespace vedalin::agent
