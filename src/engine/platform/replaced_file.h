#pragma once

#include <QByteArray>
#include <QString>

namespace vedalin {

// The step of a replacement that failed.
enum class ReplaceStep {
    None,
    NewFile,  // the new file beside the old one could not be made
    Rights,   // the new file's rights could not be set
    Write,    // the bytes did not get in
    ToDisk,   // the bytes did not reach the disk
    ReadOld,  // the old file could not be looked at
    KeepOld,  // the old file could not take the backup's name
    TakeName, // the new file could not take the name
};

struct Replacement {
    int error = 0; // errno of the step that failed; 0 when done
    ReplaceStep step = ReplaceStep::None;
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
// the folder's default rights say. Every file the teacher's tools and desk
// write goes through here.
Replacement replaceFile(const QString& path, const QByteArray& bytes,
                        const QString& backup = QString());

} // namespace vedalin
