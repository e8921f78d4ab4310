#pragma once

#include "attempts.h"
#include "results/result_run.h"

#include <QAbstractTableModel>
#include <QList>

namespace vedalin::desk {

// The runs table of "Резултати": a row a run, with its attempt.
class RunsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Test, Class, Number, Name, Date, Percent, Grade, AttemptNumber, State, Columns };
    // The value a column sorts by: numbers as numbers, dates as dates.
    static constexpr int SortRole = Qt::UserRole;

    struct Row {
        ResultRun run;
        Attempt attempt;
    };

    explicit RunsModel(QObject* parent = nullptr);

    void setRows(QList<Row> rows);
    const QList<Row>& rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // The text of a cell as the table shows it.
    static QString text(const Row& row, int column);

private:
    QList<Row> rows_;
};

} // namespace vedalin::desk
