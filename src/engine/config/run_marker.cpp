#include "config/run_marker.h"

#include <unistd.h>

namespace vedalin {

bool RunMarker::create(const QString& path) {
    file_.setFileName(path);
    return file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
}

void RunMarker::finish() {
    if (!file_.isOpen()) {
        return;
    }
    file_.write(" \r\n", 3);
    ::fsync(file_.handle());
    file_.close();
}

void RunMarker::remove() {
    if (!file_.isOpen()) {
        return;
    }
    finish();
    file_.remove();
}

} // namespace vedalin
