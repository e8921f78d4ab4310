#include "guards/run_marker.h"

#include <QFile>

namespace vedalin {

bool RunMarker::create(const QString& path) {
    return file_.create(path) == 0;
}

void RunMarker::finish() {
    if (!file_.isOpen()) {
        return;
    }
    file_.writeDurably(QByteArrayLiteral(" \r\n"));
    file_.close();
}

void RunMarker::remove() {
    if (!file_.isOpen()) {
        return;
    }
    const QString path = file_.path();
    finish();
    QFile::remove(path);
}

} // namespace vedalin
