#pragma once

#include <QByteArray>
#include <QString>

namespace vedalin::lab {

// A file of a key: written as a new file of the given mode beside the path,
// synced, then renamed over it, so that no reader sees it half written and
// no moment leaves it more readable than mode. Empty, or why it failed.
QString writePrivateFile(const QString& path, const QByteArray& bytes, unsigned mode = 0600);

// Reads a file that must be a regular file of its own name (not a link),
// at most largest bytes, and says who may read it. Empty error when read.
struct PrivateFile {
    QByteArray bytes;
    unsigned mode = 0;
    unsigned owner = 0;
    QString error;
};
PrivateFile readPrivateFile(const QString& path, qint64 largest);

} // namespace vedalin::lab
