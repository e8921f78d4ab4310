#pragma once

#include "machine_state.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSortFilterProxyModel>

namespace vedalin::desk {

// The table of the lesson: a row per machine of the lab, as the lesson's
// server last told it.
class LessonTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        MachineColumn,
        StudentColumn,
        NumberColumn,
        ClassColumn,
        StateColumn,
        UsedColumn,
        LeftColumn,
        ActivityColumn,
        FilesColumn,
        ColumnCount
    };
    // The value a column sorts by.
    static constexpr int SortRole = Qt::UserRole;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Every machine anew (a lesson opened or shown).
    void setMachines(const QList<lesson::MachineState>& machines);
    // Rows that changed, each in its place; a machine not yet in the table
    // joins it.
    void update(const QList<lesson::MachineState>& machines);
    const QList<lesson::MachineState>& machines() const { return rows_; }

    // The machines whose run is finished now ("готов").
    int done() const;

    // A column's text for a machine, as the table shows it.
    static QString text(const lesson::MachineState& machine, Column column);

private:
    QList<lesson::MachineState> rows_;
};

// The table as the teacher sorts it: names and classes as a person orders
// them (pc2 before pc10), the state by where the machine is in its run,
// times by their length.
class LessonSortModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

} // namespace vedalin::desk
