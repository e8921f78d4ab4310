#include "lesson_archive.h"

#include "archive.h"
#include "importer.h"

#include <QDir>
#include <QFileInfo>

namespace vedalin::desk {

ArchiveImport importIntoArchive(const QString& archive_file, const QString& folder) {
    ArchiveImport result;
    QDir().mkpath(QFileInfo(archive_file).absolutePath());
    QString error;
    const std::unique_ptr<Archive> archive = Archive::open(archive_file, &error);
    if (!archive) {
        result.problems << error;
        return result;
    }
    Importer importer(
        *archive, [](const QString&) {},
        [&result](const QString& problem) { result.problems << problem; });
    importer.importPath(folder);
    const bool committed = importer.finish();
    const Importer::Totals& totals = importer.totals();
    result.files = totals.files;
    result.added = totals.added;
    result.completed = totals.completed;
    result.known = totals.known;
    result.ok = committed && totals.failed_files == 0;
    return result;
}

} // namespace vedalin::desk
