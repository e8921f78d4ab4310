/*
 * Puts what the platform checks find about a folder and its drive into words, an empty text
 * meaning no problem.
 */
#include "app/folder_check.h"

#include "messages/message_catalogue.h"
#include "platform/drive_type.h"
#include "platform/folder_problem.h"
#include "widgets/message_box.h"

#include <QDir>

namespace vedalin::qt {

QString testFolderProblem(const QString& folder) {
    // Without the vedalin:: qualifier the name would find this function itself.
    return folderProblemText(
        startUpProblem(vedalin::testFolderProblem(folder), driveTypeOf(folder)),
        QDir::toNativeSeparators(folder));
}

bool acceptTestFolder(const QString& folder) {
    const QString problem = testFolderProblem(folder);
    if (problem.isEmpty()) {
        return true;
    }
    showStartUpFault(problem);
    return false;
}

} // namespace vedalin::qt
