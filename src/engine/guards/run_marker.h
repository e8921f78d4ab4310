#pragma once

#include "platform/durable_file.h"

#include <QString>

namespace vedalin {

// What a start finds at the run marker's place.
enum class MarkerClaim {
    // The marker is this run's: empty on disk, held open and locked.
    Claimed,
    // No marker can be made there (no rights, a folder of that name): the run
    // goes on without one.
    Unavailable,
    // An empty marker that no program holds: a run was broken off.
    BrokenOff,
    // Another program runs the test in this folder now.
    InUse,
};

// The run marker file: 0 bytes on disk while a test run is in progress (and
// after one that was broken off), one line " " CR LF after a run that ended in
// order. It is held open, and locked, from its claim to the end of the
// program.
class RunMarker {
public:
    // The check of the marker and its creation in one step, so that of two
    // programs started at once for one folder exactly one runs: a new marker
    // is created only where there is none, and a finished run's marker is
    // emptied only under its lock. A new marker's name is flushed to disk
    // with its folder, so that a power loss cannot take it away.
    MarkerClaim claim(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    // A run that ended in order: writes the marker's line, flushes it to disk
    // and closes the file. A line that cannot be written (a full disk) would
    // leave the marker empty, as a broken-off run does: the marker is deleted
    // instead.
    void finish();
    // Deletes the marker and closes it.
    void remove();
    // Closes the marker as it is, empty: the next start is refused as after a
    // broken-off run.
    void abandon();

private:
    DurableFile file_;
};

} // namespace vedalin
