#pragma once

#include "desk_section.h"
#include "lab_folder.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace vedalin::desk {

class DeskContext;

// "Лаборатория": what a lab folder holds (its configuration and the test it
// is for, each result file with its runs and the last start, the marker and
// journal of a broken-off run with its student), the recovery of a
// broken-off run, and a configuration put into the folder. The folder is
// read off the window's thread; where the teacher lacks rights the section
// says what to run as root.
class LabSection : public DeskSection {
public:
    explicit LabSection(DeskContext& context);
    ~LabSection() override;

    QString title() const override { return QStringLiteral("&Лаборатория"); }
    QWidget* widget() override { return page_; }

    // The folder as last read; whether a reading is under way.
    const LabFolder& shown() const { return shown_; }
    bool reading() const { return reading_ > 0; }

private:
    void chooseFolder();
    void refresh();
    void showFolder(LabFolder folder);
    void recover();
    void putConfiguration();
    void report(const QStringList& lines, const QString& root_command = QString());

    DeskContext& context_;
    QPointer<QWidget> page_;
    QString built_in_code_;
    LabFolder shown_;
    int reading_ = 0;
    int request_ = 0;

    QLineEdit* folder_ = nullptr;
    QLabel* state_ = nullptr;
    QTreeWidget* files_ = nullptr;
    QPushButton* recover_ = nullptr;
    QPushButton* put_ = nullptr;
    QPlainTextEdit* output_ = nullptr;
    QLineEdit* root_ = nullptr;
};

} // namespace vedalin::desk
