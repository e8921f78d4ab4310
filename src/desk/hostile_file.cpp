#include "hostile_file.h"

#include "messages/message_catalogue.h"

#include <QFile>
#include <QLocale>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin::desk {

HostileRead readHostileFile(const QString& path, qint64 largest) {
    HostileRead read;
    // O_NOFOLLOW: a link in the file's place is not followed; O_NONBLOCK: a
    // FIFO does not wait for a writer; O_NOCTTY: a terminal never becomes
    // the desk's.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        read.refusal = errno == ELOOP
                           ? QStringLiteral("това е символна връзка към друг файл; връзки не се "
                                            "отварят")
                           : systemErrorText(errno);
        return read;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        read.refusal = QStringLiteral("не е обикновен файл (папка, устройство или FIFO)");
        return read;
    }
    if (st.st_size > largest) {
        ::close(fd);
        read.refusal = QStringLiteral("файлът е %1, а такъв файл е най-много %2; не се отваря")
                           .arg(shownSize(st.st_size), shownSize(largest));
        return read;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        read.refusal = file.errorString();
        return read;
    }
    // One byte over the limit tells a file that grew while it was read.
    read.bytes = file.read(largest + 1);
    if (read.bytes.size() > largest) {
        read.bytes.clear();
        read.refusal = QStringLiteral("файлът расте, докато се чете, над %1; не се отваря")
                           .arg(shownSize(largest));
    }
    return read;
}

QString shownSize(qint64 bytes) {
    return QLocale().formattedDataSize(bytes, 0, QLocale::DataSizeIecFormat);
}

} // namespace vedalin::desk
