#pragma once

#include <QByteArray>
#include <QString>

namespace vedalin::desk {

struct Replacement {
    int error = 0; // errno of the step that failed; 0 when done
    QString step;  // that step, in Bulgarian
    bool ok() const { return error == 0; }
};

// Puts the bytes at path as one step a reader never sees half done: they
// go to a new file beside it, reach the disk, and the new file is renamed
// over the old one. Whatever stands at path is replaced, never followed:
// a link a student planted there is replaced by the file, and its target is
// never written. With a backup name, the old file first takes that name too
// (replacing a file of that name the same way), so it stays beside the new
// one. On a failure the old file is as it was and no new file is left.
// The file is readable by all and writable by its owner alone, whatever
// the folder's default rights say.
Replacement replaceFile(const QString& path, const QByteArray& bytes,
                        const QString& backup = QString());

} // namespace vedalin::desk
