#pragma once

#include <QFile>
#include <QString>

namespace vedalin {

// The run marker file: 0 bytes on disk while a test run is in progress (and
// after one that was broken off), one line " " CR LF after a run that ended in
// order. It is held open from its creation to the end of the program.
class RunMarker {
public:
    // Creates the marker anew (emptying an existing one). False when the file
    // cannot be created; the caller goes on without a marker.
    bool create(const QString& path);
    bool isOpen() const { return file_.isOpen(); }
    // Writes the marker's line, flushes it to disk and closes the file.
    void finish();
    // Closes the marker (its line written) and deletes it.
    void remove();

private:
    QFile file_;
};

} // namespace vedalin
