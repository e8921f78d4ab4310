#pragma once

#include "window/host.h"

#include <QByteArray>
#include <QString>

namespace vedalin {

// A run's header line and the file it went to (empty when it went nowhere).
struct RunHeader {
    QString file;
    QByteArray line;
};

// Puts a run's lines into the result file and never gives up on them
// silently: a refused file is offered again, then the lines go to the same
// file name in the fallback folders (in a folder every user may write, under
// the user's own name), and only when every place refuses and the teacher
// declines a last offer to try again are they lost — with a box that says
// so.
class ResultWriter {
public:
    explicit ResultWriter(Host& host) : host_(host) {}

    // new_file_line goes first into a file that is not there yet. Lines that
    // land in a fallback file other than the one that holds the run's header
    // get the header line in front, so that the fallback file holds the run
    // whole, and can be told from the student's other runs. False when the
    // lines were given up. The lines are flushed to disk, and so is the name
    // of a file made for them, with its folder. journal_path, when the
    // run's answers are in the answer journal, is named in the last box as
    // where they wait if the lines are given up.
    bool append(const QString& path, const QByteArray& lines, const QByteArray& new_file_line = {},
                const RunHeader& header = {}, const QString& journal_path = {});
    // The file the last append put its lines into; empty when it gave them
    // up.
    const QString& lastWritten() const { return written_; }
    // The file the last append made, its folder flushed with it; empty when
    // it made none.
    const QString& lastCreated() const { return created_; }
    // Deletes the previous result file (replace mode). One that cannot be
    // deleted is offered again; kept, the new lines follow its old ones.
    void remove(const QString& path);

private:
    bool askAgain(const QString& text);

    Host& host_;
    QString written_;
    QString created_;
};

} // namespace vedalin
