#include "platform/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin {

namespace {

// Read and write permissions for everyone, less the user's umask: in a lab
// folder shared by the students, the umask decides who may append.
constexpr mode_t newFileMode = 0666;

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

void syncFolderOf(const QString& path) {
    const int fd =
        ::open(nativePath(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The last byte of a file, read on its own so that a file the student may
// append to but not read still takes the lines.
char lastByte(const QString& path) {
    const int fd = ::open(nativePath(path).constData(), O_RDONLY);
    if (fd < 0) {
        return '\n';
    }
    char last = '\n';
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1) {
        last = '\n';
    }
    ::close(fd);
    return last;
}

} // namespace

int DurableFile::open(const QString& path, int flags) {
    close();
    const bool existed = QFileInfo::exists(path);
    const int fd = ::open(nativePath(path).constData(), flags | O_CLOEXEC, newFileMode);
    if (fd < 0) {
        return errno;
    }
    fd_ = fd;
    path_ = path;
    if (!existed) {
        syncFolderOf(path);
    }
    return 0;
}

int DurableFile::create(const QString& path) {
    return open(path, O_WRONLY | O_CREAT | O_TRUNC);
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
    }
    if (failure != 0) {
        close();
    }
    return failure;
}

char DurableFile::lastByte() const {
    char last = '\n';
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_size > 0 &&
        ::pread(fd_, &last, 1, st.st_size - 1) != 1) {
        last = '\n';
    }
    return last;
}

int DurableFile::writeDurably(const QByteArray& bytes) {
    if (fd_ < 0) {
        return EBADF;
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        return errno;
    }
    const off_t size_before = st.st_size;
    qsizetype done = 0;
    int failure = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        done += n;
    }
    if (failure == 0 && ::fsync(fd_) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        // Whatever part got in is taken out again.
        if (::ftruncate(fd_, size_before) == 0) {
            ::fsync(fd_);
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

int appendDurably(const QString& path, const QByteArray& bytes, AppendTarget target) {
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
    if (const int failure = file.openForAppend(path, target); failure != 0) {
        return failure;
    }
    if (target == AppendTarget::RegularFileHere) {
        mend_cut_line(file.lastByte());
    }
    return file.writeDurably(out);
}

} // namespace vedalin
