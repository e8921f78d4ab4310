/*
 * Passes one import on to the results archive and hands back its outcome as counts and problem
 * lines, so callers need none of the archive's own types.
 */
#include "lesson_archive.h"

#include "results_archive.h"

#include <QDir>
#include <QFileInfo>

namespace vedalin::desk {

ArchiveImport importIntoArchive(const QString& archive_file, const QString& folder) {
    QDir().mkpath(QFileInfo(archive_file).absolutePath());
    ResultsImport options;
    options.archive.location = archive_file;
    options.paths = {folder};
    const ImportedResults imported = importResults(options);
    ArchiveImport result;
    // An import that ended with warnings still counts as ok; what it warned of reaches the caller
    // through problems.
    result.ok =
        imported.status == tool::Status::Done || imported.status == tool::Status::DoneWithWarnings;
    result.files = imported.totals.files;
    result.added = imported.totals.added;
    result.completed = imported.totals.completed;
    result.known = imported.totals.known;
    for (const tool::Message& message : imported.messages) {
        if (message.kind != tool::Message::Kind::Info) {
            result.problems << message.text;
        }
    }
    return result;
}

} // namespace vedalin::desk
