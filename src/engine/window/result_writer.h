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
    // the lines were given up.
    bool append(const QString& path, const QByteArray& lines, const QByteArray& new_file_line = {});
    // Deletes the previous result file (replace mode). One that cannot be
    // deleted is offered again; kept, the new lines follow its old ones.
    void remove(const QString& path);

private:
    bool askAgain(const QString& text);

    Host& host_;
};

} // namespace vedalin
