/*
 * Opens a file, checks what it is and hands out its lines, in two ways that share one gate.
 * readLabFile gathers the lines in memory, while LabFileLines keeps the descriptor open and passes
 * lines to a visitor, starting over at each read. Both go through openLabFile, which looks at type
 * and size before any content is read, and both count the bytes again while reading. printable and
 * shownPath prepare text for display.
 */
#include "lab_file.h"

#include "display_text.h"
#include "messages/message_catalogue.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin {

namespace {

LabFile refusal(const QString& why) {
    LabFile file;
    file.error = why;
    file.refused = true;
    return file;
}

QString tooLarge() {
    return QStringLiteral("файлът е по-голям от %1 и не се чете (файлът с резултати на една "
                          "машина е много по-малък)")
        .arg(largestLabFileText);
}

// A lab file opened for reading, or why not: a refusal (a link where links
// are refused, not a regular file, too large) or the system's error.
struct OpenedLabFile {
    // Stays -1 on failure, with error set. Otherwise the caller owns the descriptor and must close
    // it.
    int fd = -1;
    struct stat st {};
    QString error;
    bool refused = false;
};

// Type and size are taken with fstat from the open descriptor, not from the path, so a file
// swapped in under the same name after the open cannot slip past the checks.
OpenedLabFile openLabFile(const QString& path, LinkRule links) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; a regular file
    // reads the same with it. O_NOCTTY: a terminal device never becomes ours.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == LinkRule::Refuse) {
        flags |= O_NOFOLLOW;
    }
    OpenedLabFile opened;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        // Under Follow, ELOOP means a chain of too many links, so it is reported as a plain system
        // error and not as a refusal.
        opened.refused = errno == ELOOP && links == LinkRule::Refuse;
        opened.error =
            opened.refused ? QStringLiteral("символна връзка, не се чете") : systemErrorText(errno);
        return opened;
    }
    if (::fstat(fd, &opened.st) != 0 || !S_ISREG(opened.st.st_mode)) {
        ::close(fd);
        opened.refused = true;
        opened.error =
            QStringLiteral("не е обикновен файл (устройство, FIFO или папка), не се чете");
        return opened;
    }
    if (opened.st.st_size > largestLabFile) {
        ::close(fd);
        opened.refused = true;
        opened.error = tooLarge();
        return opened;
    }
    opened.fd = fd;
    return opened;
}

} // namespace

LabFile readLabFile(const QString& path, LinkRule links) {
    const OpenedLabFile opened = openLabFile(path, links);
    if (opened.fd < 0) {
        LabFile failed;
        failed.error = opened.error;
        failed.refused = opened.refused;
        return failed;
    }
    const int fd = opened.fd;
    QFile file;
    // From here the QFile closes the descriptor on every return; only when this open fails must it
    // be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        LabFile failed;
        failed.error = file.errorString();
        return failed;
    }
    LabFile out;
    qint64 total = 0;
    QByteArray pending; // the start of a line whose end is still to come
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0) {
            LabFile failed;
            failed.error = file.errorString();
            return failed;
        }
        if (n == 0) {
            break;
        }
        // Never more than the limit, even from a file that grows while it is
        // read.
        total += n;
        if (total > largestLabFile) {
            return refusal(tooLarge());
        }
        pending.append(chunk, n);
        qsizetype from = 0;
        // With pending "ab\ncd\nef" this adds "ab" and "cd" and leaves from at 6, so the remove
        // below keeps "ef" for the next chunk to complete.
        for (qsizetype end; (end = pending.indexOf('\n', from)) >= 0; from = end + 1) {
            out.lines << pending.mid(from, end - from);
        }
        pending.remove(0, from);
    }
    // "a\nb" gives two lines and cut_tail, "a\n" gives one line without it, and an empty file
    // gives no lines and no cut_tail.
    if (!pending.isEmpty()) {
        out.lines << pending;
        out.cut_tail = true;
    }
    return out;
}

QString realPathOf(int fd, const QString& path) {
    char link[PATH_MAX];
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(self.constData(), link, sizeof link - 1);
    // readlink writes no terminating zero, so the length n bounds the text. A target that does not
    // start with "/" is no path, and the path itself is resolved instead; if that fails too, the
    // result is empty.
    if (n > 0 && link[0] == '/') {
        return QFile::decodeName(QByteArray(link, n));
    }
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(path).constData(), resolved)) {
        return QFile::decodeName(resolved);
    }
    return QString();
}

LabFileLines::LabFileLines(const QString& path, LinkRule links) {
    const OpenedLabFile opened = openLabFile(path, links);
    if (opened.fd < 0) {
        error = opened.error;
        refused = opened.refused;
        return;
    }
    fd_ = opened.fd;
    real_path_ = realPathOf(fd_, path);
    // As the clock of the machine that wrote it showed it, as the times in
    // the file are.
    const QDateTime local = QDateTime::fromSecsSinceEpoch(opened.st.st_mtim.tv_sec);
    // The local clock reading is kept and only relabelled: a file changed at 12:30 UTC on a
    // machine two hours ahead gives 14:30 marked as UTC.
    modified_ = QDateTime(local.date(), local.time(), Qt::UTC);
}

LabFileLines::~LabFileLines() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

// The visitor's line, last and too_long must all be set, since they are called unchecked; only
// go_on may be empty. The views handed over point into buffers that are reused, so a visitor must
// copy what it wants to keep.
bool LabFileLines::read(const Visitor& visitor, qsizetype longest) {
    if (fd_ < 0) {
        return false;
    }
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        error = systemErrorText(errno);
        return false;
    }
    bytes_read_ = 0;
    stopped_ = false;
    QByteArray pending; // the start of a line whose end is still to come
    bool too_long = false;
    int number = 1;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd_, chunk.data(), size_t(chunk.size()));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = systemErrorText(errno);
            return false;
        }
        if (n == 0) {
            break;
        }
        // Never more than the limit, even from a file that grows while it
        // is read.
        bytes_read_ += n;
        if (bytes_read_ > largestLabFile) {
            refused = true;
            error = tooLarge();
            return false;
        }
        const QByteArrayView data(chunk.constData(), n);
        qsizetype from = 0;
        for (;;) {
            const qsizetype end = data.indexOf('\n', from);
            const QByteArrayView piece = data.sliced(from, (end < 0 ? n : end) - from);
            // A line of exactly longest bytes still passes. With longest 5, "abc" held over and
            // "def" arriving make 6, so the line is dropped and its remaining bytes are skipped up
            // to the LF, which keeps pending within longest.
            if (!too_long && pending.size() + piece.size() > longest) {
                too_long = true;
                pending.clear();
            }
            if (end < 0) {
                if (!too_long) {
                    pending.append(piece);
                }
                break;
            }
            if (too_long) {
                visitor.too_long(number);
            } else if (pending.isEmpty()) {
                visitor.line(piece, number);
            } else {
                pending.append(piece);
                visitor.line(pending, number);
                pending.clear();
            }
            too_long = false;
            ++number;
            from = end + 1;
        }
        // number is already that of the line in progress, hence the minus one; lines that were too
        // long count as well.
        if (visitor.go_on && !visitor.go_on(bytes_read_, number - 1)) {
            stopped_ = true;
            error = QStringLiteral("четенето е спряно");
            return false;
        }
    }
    // An unfinished tail goes to last, or to too_long when it outgrew the limit, so it never
    // reaches line.
    if (too_long) {
        visitor.too_long(number);
    } else if (!pending.isEmpty()) {
        visitor.last(pending, number);
    }
    return true;
}

// The limit equals the largest file read, so no line can be too long and go unsearched. False also
// comes back when the reading fails, and then error is set.
bool LabFileLines::holds(char byte) {
    bool found = false;
    const auto look = [&](QByteArrayView line, int) { found = found || line.contains(byte); };
    return read({look, look, [](int) {}}, largestLabFile) && found;
}

QString printable(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (hiddenCharacter(c)) {
            c = u'?';
        }
    }
    return out;
}

QString shownPath(const QString& path) {
    return printable(QDir::toNativeSeparators(path));
}

} // namespace vedalin
