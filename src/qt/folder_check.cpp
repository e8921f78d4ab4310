#include "folder_check.h"

#include "config/message_catalogue.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin::qt {

QString testFolderProblem(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    const QString shown = QDir::toNativeSeparators(folder);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return QStringLiteral("Папката на теста не съществува:\n%1").arg(shown);
        }
        return QStringLiteral("Папката на теста не може да бъде отворена:\n%1").arg(shown);
    }
    if (!S_ISDIR(status.st_mode)) {
        return QStringLiteral("Това не е папка:\n%1").arg(shown);
    }
    // Creating and deleting a file takes write and search rights on the
    // folder; access() also answers for a read-only file system and ACLs.
    if (::access(path.constData(), W_OK | X_OK) != 0) {
        return QStringLiteral("В папката на теста не може да се пише:\n%1\n"
                              "Там програмата създава файловете с резултатите и файла, "
                              "който отбелязва започнат тест. Пуснете програмата с "
                              "--folder и папка, в която учениците могат да пишат.")
            .arg(shown);
    }
    return {};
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
    QMessageBox box;
    box.setWindowTitle(messageTitle);
    box.setText(problem);
    box.setIcon(QMessageBox::Critical);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return false;
}

} // namespace vedalin::qt
