#include "folder_check.h"

#include "message_box.h"
#include "messages/message_catalogue.h"
#include "platform/drive_type.h"
#include "platform/folder_problem.h"

#include <QDir>
#include <cstdio>

namespace vedalin::qt {

QString testFolderProblem(const QString& folder) {
    return folderProblemText(
        startUpProblem(vedalin::testFolderProblem(folder), driveTypeOf(folder)),
        QDir::toNativeSeparators(folder));
}

bool acceptTestFolder(const QString& folder) {
    const QString problem = testFolderProblem(folder);
    if (problem.isEmpty()) {
        return true;
    }
    // Also on standard error, for whoever starts the program from a terminal
    // or a script and sees no window.
    std::fputs((problem + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
    showMessageBox(nullptr, problem, messageTitle, stopBox);
    return false;
}

} // namespace vedalin::qt
