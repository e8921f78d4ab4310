#pragma once

#include <QObject>
#include <QString>

namespace vedalin::desk {

// What the desk's sections share: the lab folder the teacher works with
// (the one whose configuration "Настройки" opens first and whose files
// "Лаборатория" shows), and the folder of the teacher's own files.
class DeskContext : public QObject {
    Q_OBJECT

public:
    // Where the package installs the lab folder.
    static QString defaultLabFolder();

    explicit DeskContext(QString lab_folder, QObject* parent = nullptr);

    QString labFolder() const { return lab_folder_; }
    void setLabFolder(const QString& folder);

    // Where the teacher last chose or saved a file of their own: the file
    // dialogs for a file of the teacher's open there (the home folder at
    // first).
    QString lastFolder() const { return last_folder_; }
    void setLastFolder(const QString& folder) { last_folder_ = folder; }

Q_SIGNALS:
    void labFolderChanged(const QString& folder);

private:
    QString lab_folder_;
    QString last_folder_;
};

} // namespace vedalin::desk
