#pragma once

#include <QObject>
#include <QString>

namespace vedalin::desk {

// What the desk's sections share: the lab folder the teacher works with
// (the one whose configuration "Настройки" opens first and whose files
// "Лаборатория" shows), and a way to bring another section to the front.
class DeskContext : public QObject {
    Q_OBJECT

public:
    // Where the package installs the lab folder.
    static QString defaultLabFolder();

    explicit DeskContext(QString lab_folder, QObject* parent = nullptr);

    QString labFolder() const { return lab_folder_; }
    void setLabFolder(const QString& folder);

Q_SIGNALS:
    void labFolderChanged(const QString& folder);
    // A section asks the window to show the section of that title.
    void showSectionRequested(const QString& title);

private:
    QString lab_folder_;
};

} // namespace vedalin::desk
