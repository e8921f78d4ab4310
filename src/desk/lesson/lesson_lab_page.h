#pragma once

#include "lab_making.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vedalin::desk {

// The page of the lab in "Урок": the machines of the lab (added, renamed,
// removed), the desk's address and port as they reach it, and the making
// of each machine's file (its key, never shown) with the one command that
// puts it in place there as root, to copy. Also where the lesson keeps
// what it receives and which archive takes its runs. Every change is kept
// at once.
class LessonLabPage : public QWidget {
    Q_OBJECT

public:
    explicit LessonLabPage(QWidget* parent = nullptr);

    // While a lesson is open its lab and its port stay as they are.
    void setLessonOpen(bool open);

Q_SIGNALS:
    // New keys: a lesson opened from now on takes only the new files.
    void labMade();

private:
    void addMachine();
    void addSeries();
    void renameMachine();
    void removeMachines();
    void machinesEdited();
    void makeLab();
    void chooseFilesFolder();
    void chooseArchive();
    void copyCommand();
    void copyAllCommands();
    // The machines' files as the store of keys has them, and whether the
    // lab made still matches the list and the address.
    void showMadeLab();
    void say(QLabel* label, const QString& text, bool problem);
    QStringList listed() const;
    QString deskAddress() const;

    QListWidget* machines_ = nullptr;
    QLineEdit* name_ = nullptr;
    QSpinBox* series_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* add_series_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* remove_ = nullptr;
    QLabel* list_note_ = nullptr;
    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QCheckBox* beyond_ = nullptr;
    QLineEdit* files_folder_ = nullptr;
    QPushButton* choose_folder_ = nullptr;
    QPushButton* make_ = nullptr;
    QLabel* made_note_ = nullptr;
    QTableWidget* made_ = nullptr;
    QPushButton* copy_one_ = nullptr;
    QPushButton* copy_all_ = nullptr;
    QLineEdit* archive_ = nullptr;
    QPushButton* choose_archive_ = nullptr;
    QList<lab::LabMachineFile> files_;
    bool lesson_open_ = false;
};

} // namespace vedalin::desk
