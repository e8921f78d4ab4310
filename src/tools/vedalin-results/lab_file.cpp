#include "lab_file.h"

#include "messages/message_catalogue.h"

#include <QDir>
#include <QFile>
#include <cerrno>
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

} // namespace

LabFile readLabFile(const QString& path, LinkRule links) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; a regular file
    // reads the same with it. O_NOCTTY: a terminal device never becomes ours.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (links == LinkRule::Refuse) {
        flags |= O_NOFOLLOW;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        if (errno == ELOOP && links == LinkRule::Refuse) {
            return refusal(QStringLiteral("символна връзка, не се чете"));
        }
        LabFile file;
        file.error = systemErrorText(errno);
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refusal(QStringLiteral("не е обикновен файл (устройство, FIFO или папка), не "
                                      "се чете"));
    }
    if (st.st_size > largestLabFile) {
        ::close(fd);
        return refusal(tooLarge());
    }
    QFile file;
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
        for (qsizetype end; (end = pending.indexOf('\n', from)) >= 0; from = end + 1) {
            out.lines << pending.mid(from, end - from);
        }
        pending.remove(0, from);
    }
    if (!pending.isEmpty()) {
        out.lines << pending;
        out.cut_tail = true;
    }
    return out;
}

QString printable(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c.category() == QChar::Other_Control) {
            c = u'?';
        }
    }
    return out;
}

QString shownPath(const QString& path) {
    return printable(QDir::toNativeSeparators(path));
}

} // namespace vedalin
