/*
 * Turns the machines' states into a table: one row for each machine, its cells as text, colours
 * and tooltips, and a separate sort value for each cell. setMachines() replaces all rows, and
 * update() merges changed ones by machine name. LessonSortModel compares the sort values, not the
 * shown text, so times and states sort by meaning and names by the Bulgarian alphabet.
 */
#include "lesson_table_model.h"

#include <QCollator>
#include <QColor>
#include <QTime>

namespace vedalin::desk {

namespace {

using lesson::MachineState;
using lesson::MachineStatus;

constexpr int secondsPerMinute = 60;
constexpr int secondsPerHour = 3600;

// A time of a run as a clock shows it: 7:05, or 1:02:05 past an hour.
QString duration(const std::optional<int>& seconds) {
    // No value gives an empty cell, which differs from 0:00; a negative time is shown as 0:00.
    if (!seconds) {
        return {};
    }
    const int s = std::max(0, *seconds);
    // Traced for 3725 seconds: 3725 % 3600 is 125, and 125 / 60 gives 2 minutes, padded to 02
    // because there is an hour in front; 3725 % 60 gives 05, and the hour 1 is added below for
    // 1:02:05. For 425 seconds the minutes keep one digit: 7:05.
    const QString minutes_seconds = QStringLiteral("%1:%2")
                                        .arg(s % secondsPerHour / secondsPerMinute,
                                             s >= secondsPerHour ? 2 : 1, 10, QLatin1Char('0'))
                                        .arg(s % secondsPerMinute, 2, 10, QLatin1Char('0'));
    return s >= secondsPerHour
               ? QStringLiteral("%1:%2").arg(s / secondsPerHour).arg(minutes_seconds)
               : minutes_seconds;
}

// Where a machine is in its run, for sorting: working first, then
// registering, finished, broken off, without a link, free.
int stateRank(const MachineState& m) {
    switch (m.status) {
    case MachineStatus::Working:
        return 0;
    case MachineStatus::Registering:
        return 1;
    case MachineStatus::Done:
        return 2;
    case MachineStatus::BrokenOff:
        return 3;
    case MachineStatus::NoConnection:
        return 4;
    case MachineStatus::Free:
        return 5;
    }
    return 6;
}

// A machine whose state asks the teacher to look.
bool needsLook(const MachineState& m) {
    return m.status == MachineStatus::BrokenOff || m.status == MachineStatus::NoConnection;
}

// Colours readable on the system's light and dark table backgrounds alike.
const QColor warningColour(200, 40, 30);
const QColor doneColour(20, 130, 50);

} // namespace

// The text a cell shows, and also the sort value of the columns that data() does not treat apart.
// Missing values come out as an empty string.
QString LessonTableModel::text(const MachineState& m, Column column) {
    switch (column) {
    case MachineColumn:
        return m.machine;
    case StudentColumn:
        return m.student_name.trimmed();
    case NumberColumn:
        return m.class_number;
    case ClassColumn:
        return m.class_name;
    case StateColumn:
        return m.statusText();
    case UsedColumn:
        return duration(m.seconds_used);
    case LeftColumn:
        return duration(m.seconds_left);
    case ActivityColumn:
        return m.last_activity.isValid() ? m.last_activity.toString(QStringLiteral("HH:mm:ss"))
                                         : QString();
    // A machine may have both kinds of trouble at once; each is listed after its own label, and
    // with neither the cell stays empty.
    case FilesColumn: {
        QStringList parts;
        if (!m.changed_files.isEmpty()) {
            parts << QStringLiteral("не съвпада с полученото: ") +
                         m.changed_files.join(QStringLiteral(", "));
        }
        if (!m.refused_files.isEmpty()) {
            parts << QStringLiteral("не се приема: ") + m.refused_files.join(QStringLiteral("; "));
        }
        return parts.join(QStringLiteral("; "));
    }
    case ColumnCount:
        break;
    }
    return {};
}

// A table has no children: for a valid parent the answer has to be 0, or views would take the rows
// for a tree.
int LessonTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int LessonTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LessonTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) {
        return {};
    }
    const MachineState& m = rows_[index.row()];
    const auto column = Column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return text(m, column);
    case SortRole:
        switch (column) {
        // One number holds three levels: rank, then answers, then percent. A working machine with
        // 12 answered at 40 percent gives 0 - 1200 - 40 = -1240 and stands above one with 3
        // answered at 10 percent, -310; a registering one with nothing answered gives 100000. The
        // ranks stay apart as long as answered * 100 plus percent is below 100000.
        case StateColumn:
            // Then the further on in the run, the higher.
            return stateRank(m) * 100000 - m.answered * 100 - m.percent.value_or(0);
        // A machine without a time gets -1 and so sorts before one at 0 seconds, instead of being
        // mixed with it.
        case UsedColumn:
            return m.seconds_used.value_or(-1);
        case LeftColumn:
            return m.seconds_left.value_or(-1);
        case ActivityColumn:
            return m.last_activity;
        default:
            return text(m, column);
        }
    // An empty answer leaves the colour to the view's palette. The files column warns by itself,
    // whatever the machine's status, since a finished machine may have changed files too.
    case Qt::ForegroundRole:
        if (column == FilesColumn && (!m.changed_files.isEmpty() || !m.refused_files.isEmpty())) {
            return warningColour;
        }
        if (column == StateColumn && needsLook(m)) {
            return warningColour;
        }
        if (column == StateColumn && m.status == MachineStatus::Done) {
            return doneColour;
        }
        return {};
    case Qt::ToolTipRole:
        if (column == FilesColumn && !m.changed_files.isEmpty()) {
            return QStringLiteral("Файлът на машината е изрязан, пренаписан или изтрит след "
                                  "изпращането; учителският компютър пази полученото.");
        }
        if (column == LeftColumn && m.seconds_left) {
            return QStringLiteral("Оставащото време на теста (или на въпроса, когато се "
                                  "мери за въпрос)");
        }
        return {};
    default:
        return {};
    }
}

QVariant LessonTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole) {
        // A first click on a title sorts from the top: A to Z, working first.
        return int(Qt::AscendingOrder);
    }
    // Row headers and other roles keep Qt's defaults; the titles below answer for the display role
    // alone.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (Column(section)) {
    case MachineColumn:
        return QStringLiteral("Машина");
    case StudentColumn:
        return QStringLiteral("Ученик");
    case NumberColumn:
        return QStringLiteral("№");
    case ClassColumn:
        return QStringLiteral("Клас");
    case StateColumn:
        return QStringLiteral("Състояние");
    case UsedColumn:
        return QStringLiteral("Време");
    case LeftColumn:
        return QStringLiteral("Остава");
    case ActivityColumn:
        return QStringLiteral("Последно");
    case FilesColumn:
        return QStringLiteral("Файлове");
    case ColumnCount:
        break;
    }
    return {};
}

// The reset makes views drop their selection, which suits a lesson newly opened or shown. For
// changes during a lesson update() is the one to use.
void LessonTableModel::setMachines(const QList<MachineState>& machines) {
    beginResetModel();
    rows_ = machines;
    endResetModel();
}

// Rows are matched by machine name and overwritten in place, so selection and position survive; a
// machine not yet in the table is added at the end. Machines absent from the list keep their rows.
void LessonTableModel::update(const QList<MachineState>& machines) {
    for (const MachineState& machine : machines) {
        const auto it = std::find_if(rows_.begin(), rows_.end(), [&](const MachineState& row) {
            return row.machine == machine.machine;
        });
        if (it == rows_.end()) {
            // Qt has to hear of the insertion before the list grows. First and last are the same
            // new index: with 30 rows in the table, both are 30.
            beginInsertRows({}, int(rows_.size()), int(rows_.size()));
            rows_ << machine;
            endInsertRows();
            continue;
        }
        *it = machine;
        const int row = int(it - rows_.begin());
        // The whole row is announced, as one answer from a machine may change its state, times and
        // files together, and the proxy needs the signal to move the row to its new place.
        Q_EMIT dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

int LessonTableModel::done() const {
    // By what the files say: a machine whose link went after its student
    // finished has finished all the same.
    return int(std::count_if(rows_.begin(), rows_.end(), [](const MachineState& m) {
        // Reads activity where the state column's colour reads status: the two differ once the
        // connection is lost.
        return m.activity == MachineStatus::Done;
    }));
}

// Strings are compared by a collator built once, at the first call: numeric mode puts pc-2 before
// pc-10, and case makes no difference. Equal strings give false, as a less-than must.
bool LessonSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(LessonTableModel::SortRole);
    const QVariant b = right.data(LessonTableModel::SortRole);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
        static const QCollator collator = [] {
            QCollator c(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
            c.setNumericMode(true);
            c.setCaseSensitivity(Qt::CaseInsensitive);
            return c;
        }();
        return collator.compare(a.toString(), b.toString()) < 0;
    }
    // Numbers and times come here. Values that cannot be ordered give false in both directions, so
    // the sort treats them as equal.
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

} // namespace vedalin::desk
