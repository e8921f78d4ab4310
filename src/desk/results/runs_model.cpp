/*
 * Feeds a table of test runs to Qt's views, a row a run and a column a value of Column. setRows()
 * replaces the list as a whole; the views then ask for counts, heads and cells. What a cell shows
 * comes from text(), which is static, so its words can be had without a model. Under SortRole
 * data() gives typed values instead, so that a sort compares numbers and dates as such.
 */
#include "runs_model.h"

#include "display_text.h"

#include <QDateTime>

namespace vedalin::desk {

RunsModel::RunsModel(QObject* parent) : QAbstractTableModel(parent) {}

void RunsModel::setRows(QList<Row> rows) {
    // The reset makes the views drop the indexes they hold, since after it the same row number may
    // mean another run.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int RunsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and a cell has no rows under it: the model is flat.
    return parent.isValid() ? 0 : int(rows_.size());
}

int RunsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QString RunsModel::text(const Row& row, int column) {
    const ResultRun& run = row.run;
    switch (column) {
    case Test:
        return displayText(run.test_code);
    case Class:
        return displayText(run.class_name.trimmed());
    case Number:
        return displayText(run.class_number.trimmed());
    case Name:
        return displayText(run.student_name);
    case Date:
        if (!run.date.isValid()) {
            return QStringLiteral("—");
        }
        // The time follows when it is valid; a run with a date alone shows just the day.
        return run.date.toString(QStringLiteral("dd.MM.yyyy")) +
               (run.time.isValid() ? u' ' + run.time.toString(QStringLiteral("HH:mm")) : QString());
    case Percent:
        return run.percent ? QString::number(*run.percent) : QStringLiteral("—");
    case Grade:
        return run.has_results ? displayText(run.grade) : QStringLiteral("—");
    case AttemptNumber:
        // A repeated attempt that does not count is marked: attempt 2 reads “2 (повторен)”, while
        // one that counts stays “2”.
        return QString::number(row.attempt.number) + (row.attempt.repeated && !row.attempt.counted
                                                          ? QStringLiteral(" (повторен)")
                                                          : QString());
    case State:
        // The lack of a result is tested first, so it wins over a run being broken off.
        return !run.has_results  ? QStringLiteral("без резултат")
               : run.brokenOff() ? QStringLiteral("прекъснат")
                                 : QStringLiteral("завършен");
    default:
        return QString();
    }
}

QVariant RunsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    const Row& row = rows_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return text(row, index.column());
    }
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case Number:
        case Percent:
        case AttemptNumber:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    if (role == SortRole) {
        const ResultRun& run = row.run;
        switch (index.column()) {
        case Number: {
            // “9” and “12” sort as 9 and 12, where as text “12” would come first. What is not a
            // whole number, such as “12а”, keeps its trimmed text.
            bool ok = false;
            const int number = run.class_number.trimmed().toInt(&ok);
            return ok ? QVariant(number) : QVariant(run.class_number.trimmed());
        }
        case Date:
            return run.date.isValid() ? QVariant(QDateTime(run.date, run.time))
                                      : QVariant(QDateTime());
        case Percent:
            // With -1 a run without a percent sorts below one with 0.
            return run.percent ? QVariant(*run.percent) : QVariant(-1);
        case AttemptNumber:
            return row.attempt.number;
        default:
            return text(row, index.column()).toCaseFolded();
        }
    }
    return {};
}

QVariant RunsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    // The heads stand in the order of Column; a section past the last gets an empty string.
    static const QStringList heads{
        QStringLiteral("Тест"),   QStringLiteral("Клас"), QStringLiteral("№"),
        QStringLiteral("Име"),    QStringLiteral("Дата"), QStringLiteral("%"),
        QStringLiteral("Оценка"), QStringLiteral("Опит"), QStringLiteral("Състояние")};
    return heads.value(section);
}

} // namespace vedalin::desk
