#pragma once

#include "config/config_writer.h"
#include "config_checks.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace vedalin::desk {

// The grade scale as a table the teacher edits: a row a grade, its limit
// (0..99 %) and its words; rows added, removed and moved. Every change,
// each keystroke in the words included, is sent at once, and the checks of
// the scale are shown at their rows.
class GradeScaleEditor : public QWidget {
    Q_OBJECT

public:
    explicit GradeScaleEditor(QWidget* parent = nullptr);

    QList<ConfigSource::Grade> grades() const;
    void setGrades(const QList<ConfigSource::Grade>& grades);
    // The scale's checks, each shown at its row.
    void showChecks(const QList<ConfigCheck>& checks);

    QTableWidget* table() const { return table_; }
    // Brings the row of a check into view and gives it the keyboard.
    void focusRow(int row);

Q_SIGNALS:
    void changed();

private:
    void addRow();
    void removeRow();
    void moveRow(int by);
    void updateButtons();
    void insertRow(int row, const ConfigSource::Grade& grade);

    QTableWidget* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QLabel* checks_ = nullptr;
    bool filling_ = false;
};

} // namespace vedalin::desk
