#include "output_file.h"

#include "platform/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace vedalin {

namespace {

// Names tried for the new file before giving up.
constexpr int nameTries = 16;

QString reason(const QString& path, int code) {
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

bool replaceFile(const QString& path, const QByteArray& bytes, QString* error) {
    const QFileInfo target(path);
    DurableFile file;
    QString temporary;
    // O_EXCL: a new file, never one that is there already or a link. Its name
    // reaches the disk with the folder once it has taken the target's.
    int failure = EEXIST;
    for (int i = 0; i < nameTries && failure == EEXIST; ++i) {
        // A short name of its own, so that a long target name still leaves room.
        temporary = target.absolutePath() +
                    QStringLiteral("/.vedalin-%1.tmp")
                        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        failure = file.createExclusive(temporary, Flush::ByWriteback);
    }
    if (failure == 0) {
        failure = file.writeDurably(bytes);
    }
    // rename replaces the directory entry itself: a link under the name is
    // replaced, not followed, and a hard link's other names keep the old file.
    if (failure == 0 && ::rename(QFile::encodeName(temporary).constData(),
                                 QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        if (file.isOpen()) {
            file.close();
            ::unlink(QFile::encodeName(temporary).constData());
        }
        *error = reason(path, failure);
        return false;
    }
    file.flushName();
    return true;
}

} // namespace vedalin
