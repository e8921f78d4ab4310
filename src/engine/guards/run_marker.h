#pragma once

#include "platform/durable_file.h"

#include <QString>

namespace vedalin {

// The run marker file: 0 bytes on disk while a test run is in progress (and
// after one that was broken off), one line " " CR LF after a run that ended in
// order. It is held open from its creation to the end of the program.
class RunMarker {
public:
    // Creates the marker anew (emptying an existing one), its name flushed to
    // disk with its folder so that a power loss cannot take it away. False
    // when the file cannot be created; the caller goes on without a marker.
    bool create(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    // Writes the marker's line, flushes it to disk and closes the file.
    void finish();
    // Closes the marker (its line written) and deletes it.
    void remove();

private:
    DurableFile file_;
};

} // namespace vedalin
