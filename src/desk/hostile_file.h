#pragma once

#include <QByteArray>
#include <QString>

namespace vedalin::desk {

// A file the desk opens may come from the lab folder, which every student
// may write: a symbolic link put in its place, a FIFO, a device, a file of
// gigabytes. It is read only when it is a regular file of at most the size
// given, never through a link, never waiting on a FIFO.
struct HostileRead {
    QByteArray bytes;
    // Why it was not read, in Bulgarian, for the teacher; empty when it was.
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};

HostileRead readHostileFile(const QString& path, qint64 largest);

// A size as the teacher reads it: "4 KiB", "3 MiB".
QString shownSize(qint64 bytes);

} // namespace vedalin::desk
