/*
 * Keeps the folders the sections share and signals a change of the lab folder.
 */
#include "desk_context.h"

#include <QDir>

namespace vedalin::desk {

QString DeskContext::defaultLabFolder() {
    // The build's lab folder, which the package prepares.
    return QStringLiteral(VEDALIN_LAB_FOLDER);
}

DeskContext::DeskContext(QString lab_folder, QObject* parent)
    : QObject(parent), lab_folder_(QDir::cleanPath(lab_folder)), last_folder_(QDir::homePath()) {}

void DeskContext::setLabFolder(const QString& folder) {
    const QString cleaned = QDir::cleanPath(folder);
    // Both sides are cleaned, so "/lab/" after "/lab" is no change and emits nothing.
    if (cleaned == lab_folder_) {
        return;
    }
    lab_folder_ = cleaned;
    Q_EMIT labFolderChanged(lab_folder_);
}

} // namespace vedalin::desk
