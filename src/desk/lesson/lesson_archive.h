#pragma once

#include <QString>
#include <QStringList>

namespace vedalin::desk {

// What an import of a lesson's runs into the teacher's archive did.
struct ArchiveImport {
    bool ok = false;
    int files = 0;
    int added = 0;     // runs new to the archive
    int completed = 0; // runs it held in part
    int known = 0;     // runs it held whole (imported before, from here or a USB copy)
    QStringList problems;
};

// Imports the result files under folder (a lesson's copies of the lab
// folders, or a USB stick's) into the archive file, made when missing. The
// archive stores a run once however often it comes. The one place where the
// desk calls the archive's import.
ArchiveImport importIntoArchive(const QString& archive_file, const QString& folder);

} // namespace vedalin::desk
