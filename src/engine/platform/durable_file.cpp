#include "platform/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin {

namespace {

// Read and write permissions for everyone, less the user's umask: in a lab
// folder shared by the students, the umask decides who may append.
constexpr mode_t newFileMode = 0666;

std::atomic<int> data_flushes{0};
std::atomic<int> folder_flushes{0};

int flushData(int fd) {
    data_flushes.fetch_add(1, std::memory_order_relaxed);
    return ::fsync(fd);
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

void syncFolderOf(const QString& path) {
    const int fd =
        ::open(nativePath(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        folder_flushes.fetch_add(1, std::memory_order_relaxed);
        ::fsync(fd);
        ::close(fd);
    }
}

// The last byte of an open file; '\n' when it is empty or cannot be read.
char lastByteOf(int fd) {
    char last = '\n';
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) {
        last = '\n';
    }
    return last;
}

// The last byte of a file, read on its own so that a file the student may
// append to but not read still takes the lines.
char lastByte(const QString& path) {
    const int fd = ::open(nativePath(path).constData(), O_RDONLY);
    if (fd < 0) {
        return '\n';
    }
    const char last = lastByteOf(fd);
    ::close(fd);
    return last;
}

} // namespace

int DurableFile::open(const QString& path, int flags, Flush name) {
    close();
    const bool existed = QFileInfo::exists(path);
    const int fd = ::open(nativePath(path).constData(), flags | O_CLOEXEC, newFileMode);
    if (fd < 0) {
        return errno;
    }
    fd_ = fd;
    path_ = path;
    if (!existed && name == Flush::Now) {
        syncFolderOf(path);
    }
    return 0;
}

int DurableFile::create(const QString& path) {
    return open(path, O_WRONLY | O_CREAT | O_TRUNC);
}

int DurableFile::createExclusive(const QString& path, Flush name) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_APPEND, name);
}

int DurableFile::openExisting(const QString& path) {
    return open(path, O_RDONLY);
}

int DurableFile::openForAppend(const QString& path, AppendTarget target) {
    if (target == AppendTarget::AnyFile) {
        return open(path, O_WRONLY | O_CREAT | O_APPEND);
    }
    // Read and write, so that the last byte is read through the same open
    // file; O_NONBLOCK keeps a FIFO from holding the open.
    if (const int failure = open(path, O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK);
        failure != 0) {
        return failure;
    }
    struct stat st {};
    int failure = 0;
    if (::fstat(fd_, &st) != 0) {
        failure = errno;
    } else if (!S_ISREG(st.st_mode)) {
        failure = EINVAL;
    } else if (st.st_nlink != 1) {
        failure = EMLINK;
    } else if (target == AppendTarget::OwnFileHere && st.st_uid != ::geteuid()) {
        failure = EACCES;
    }
    if (failure != 0) {
        close();
    }
    return failure;
}

char DurableFile::lastByte() const {
    return fd_ >= 0 ? lastByteOf(fd_) : '\n';
}

int DurableFile::tryLock() {
    if (fd_ < 0) {
        return EBADF;
    }
    // flock: the lock belongs to this open file, not to the process, so no
    // other open or close of the same file in the program drops it.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

bool DurableFile::isStillAtItsPath() const {
    struct stat open_file {};
    struct stat named {};
    return fd_ >= 0 && ::fstat(fd_, &open_file) == 0 &&
           ::stat(nativePath(path_).constData(), &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

qint64 DurableFile::size() const {
    struct stat st {};
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : -1;
}

int DurableFile::removeName(Flush name) {
    if (fd_ < 0) {
        return EBADF;
    }
    if (::unlink(nativePath(path_).constData()) != 0) {
        return errno;
    }
    if (name == Flush::Now) {
        syncFolderOf(path_);
    }
    return 0;
}

void DurableFile::flushName() {
    if (fd_ >= 0) {
        syncFolderOf(path_);
    }
}

int DurableFile::writeDurably(const QByteArray& bytes, Flush data) {
    if (fd_ < 0) {
        return EBADF;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        return errno;
    }
    const off_t size_before = st.st_size;
    int failure = writeAll(fd_, bytes);
    if (failure == 0 && data == Flush::Now && flushData(fd_) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        // Whatever part got in is taken out again.
        if (::ftruncate(fd_, size_before) == 0) {
            flushData(fd_);
        }
    }
    return failure;
}

void DurableFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

int writeAll(int fd, const QByteArray& bytes, qsizetype* written) {
    qsizetype done = 0;
    int failure = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (written != nullptr) {
        *written = done;
    }
    return failure;
}

int appendDurably(const QString& path, const QByteArray& bytes, AppendTarget target,
                  bool* created_file) {
    QByteArray out = bytes;
    const auto mend_cut_line = [&out](char last) {
        if (last == '\r') {
            out.prepend("\n");
        } else if (last != '\n') {
            out.prepend("\r\n");
        }
    };
    // The program's own file is read apart from the append, so that a file it
    // may append to but not read still takes the lines.
    if (target == AppendTarget::AnyFile && QFileInfo::exists(path)) {
        mend_cut_line(lastByte(path));
    }
    DurableFile file;
    // O_EXCL never follows a link in the last place: a name that is there,
    // whatever it is, is opened as the target allows.
    int failure = file.createExclusive(path);
    const bool created = failure == 0;
    if (failure == EEXIST) {
        failure = file.openForAppend(path, target);
        if (failure == 0 && target != AppendTarget::AnyFile) {
            mend_cut_line(file.lastByte());
        }
    }
    if (failure != 0) {
        return failure;
    }
    failure = file.writeDurably(out);
    if (failure != 0 && created && file.size() == 0) {
        // The lines go elsewhere, or nowhere: a file made for them and left
        // empty would only stand in the folder as a result file with no run.
        file.removeName();
    }
    if (created_file != nullptr) {
        *created_file = created && failure == 0;
    }
    return failure;
}

FlushCounts flushCounts() {
    return {data_flushes.load(std::memory_order_relaxed),
            folder_flushes.load(std::memory_order_relaxed)};
}

} // namespace vedalin
