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
    // emptied only under its lock. Nothing here waits for the disk: the new
    // name (and a finished marker's deletion) reach it with the writeback,
    // or with flushName when the test begins. Before that a power loss can
    // take only a marker that protects nothing yet, as no answer was given.
    MarkerClaim claim(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    // The test has begun: the marker's name is flushed to disk with its
    // folder, so that a power loss cannot take it away and let the broken-off
    // run start again. already_flushed: the folder was flushed since the
    // claim (a result file created beside the marker took the marker's name
    // to the disk with its own), so nothing more is needed.
    void flushName(bool already_flushed = false);
    // A run that ended in order: writes the marker's line and closes the
    // file. The line is left to the writeback: a power loss before it leaves
    // the marker empty, and the next start is refused as after a broken-off
    // run, the teacher deleting the marker as then; no answer can be lost by
    // it, as the results were flushed first. A line that cannot be written
    // (a full disk) would leave the marker empty for good: the marker is
    // deleted instead.
    void finish();
    // Deletes the marker and closes it. The deletion is left to the
    // writeback, as finish's line is, for the same reason.
    void remove();
    // Closes the marker as it is, empty: the next start is refused as after a
    // broken-off run.
    void abandon();

private:
    DurableFile file_;
    bool name_flushed_ = false;
};

} // namespace vedalin
