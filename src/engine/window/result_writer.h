#pragma once

#include "window/host.h"

#include <QByteArray>
#include <QString>

namespace vedalin {

// Puts a run's lines into the result file and never gives up on them
// silently: a refused file is offered again, then the lines go to the same
// file name in the fallback folders, and only when every place refuses and
// the teacher declines a last offer to try again are they lost — with a box
// that says so.
class ResultWriter {
public:
    explicit ResultWriter(Host& host) : host_(host) {}

    // new_file_line goes first into a file that is not there yet. False when
    // the lines were given up. The lines are flushed to disk, and so is the
    // name of a file made for them, with its folder.
    bool append(const QString& path, const QByteArray& lines, const QByteArray& new_file_line = {});
    // The file the last append made, its folder flushed with it; empty when
    // it made none.
    const QString& lastCreated() const { return created_; }
    // Deletes the previous result file (replace mode). One that cannot be
    // deleted is offered again; kept, the new lines follow its old ones.
    void remove(const QString& path);

private:
    bool askAgain(const QString& text);

    Host& host_;
    QString created_;
};

} // namespace vedalin
