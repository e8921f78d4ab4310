#include "guards/run_marker.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace vedalin {

namespace {

// A start that finds the marker gone, or replaced, between opening and
// locking it looks again; a marker that keeps changing under it is given up.
constexpr int claimAttempts = 20;
// Another start may hold the lock of a marker just created for a moment, to
// look at it; the creator waits this long for it.
constexpr int lockAttempts = 100;
constexpr auto lockPause = std::chrono::milliseconds(1);

bool lockUnsupported(int error) {
    // A file system without locks (some network shares): the marker still
    // guards against restarts, though not against two starts at one moment.
    return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

} // namespace

MarkerClaim RunMarker::claim(const QString& path) {
    // A finished run's marker, held and locked from the moment it is found
    // until its name is gone and this run's marker stands in its place.
    DurableFile finished;
    for (int attempt = 0; attempt < claimAttempts; ++attempt) {
        int failure = file_.createExclusive(path);
        if (failure == 0) {
            // Nobody else takes an empty marker; another start only looks.
            for (int tries = 0; tries < lockAttempts; ++tries) {
                failure = file_.tryLock();
                if (failure != EWOULDBLOCK) {
                    break;
                }
                std::this_thread::sleep_for(lockPause);
            }
            return MarkerClaim::Claimed;
        }
        if (failure != EEXIST) {
            return MarkerClaim::Unavailable;
        }
        // Read only: the marker may belong to another user of the machine.
        failure = finished.openExisting(path);
        if (failure == ENOENT) {
            continue;
        }
        if (failure != 0) {
            return MarkerClaim::Unavailable;
        }
        failure = finished.tryLock();
        if (failure == EWOULDBLOCK) {
            return MarkerClaim::InUse;
        }
        if (failure != 0 && !lockUnsupported(failure)) {
            return MarkerClaim::Unavailable;
        }
        if (!finished.isStillAtItsPath()) {
            // Deleted by a run leaving through the exit menu, and perhaps
            // made anew by another start.
            finished.close();
            continue;
        }
        if (finished.size() == 0) {
            return MarkerClaim::BrokenOff;
        }
        // The marker of a run that ended in order goes; the next round makes
        // this run's. A name already gone (another start that took it, where
        // the file system has no locks) sends this start round again, to
        // find that start's marker.
        if (const int removed = finished.removeName(); removed != 0 && removed != ENOENT) {
            return MarkerClaim::Unavailable;
        }
    }
    return MarkerClaim::Unavailable;
}

void RunMarker::finish() {
    if (!file_.isOpen()) {
        return;
    }
    if (file_.writeDurably(QByteArrayLiteral(" \r\n")) != 0) {
        file_.removeName();
    }
    file_.close();
}

void RunMarker::remove() {
    if (!file_.isOpen()) {
        return;
    }
    // The name goes while the lock is still held: no start can take the
    // marker in between and then lose it.
    file_.removeName();
    file_.close();
}

void RunMarker::abandon() {
    file_.close();
}

} // namespace vedalin
