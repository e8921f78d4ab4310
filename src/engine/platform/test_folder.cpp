#include "platform/test_folder.h"

#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin {

FolderProblem testFolderProblem(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? FolderProblem::Missing
                                                   : FolderProblem::Unreachable;
    }
    if (!S_ISDIR(status.st_mode)) {
        return FolderProblem::NotAFolder;
    }
    // Creating and deleting a file takes write and search rights on the
    // folder; access() also answers for a read-only file system and ACLs.
    if (::access(path.constData(), W_OK | X_OK) != 0) {
        return FolderProblem::NotWritable;
    }
    return FolderProblem::None;
}

FolderProblem startUpProblem(FolderProblem problem, DriveType drive) {
    return problem == FolderProblem::NotWritable && drive != DriveFixed ? FolderProblem::None
                                                                        : problem;
}

} // namespace vedalin
