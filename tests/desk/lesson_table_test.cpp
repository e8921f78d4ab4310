// The lesson's table as the teacher reads it: each state in its words, the
// times as a clock shows them, the files that no longer match what was
// received; and the order a click on a column's title gives.
#include "lesson/lesson_table_model.h"

#include <QColor>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::desk;
using lesson::MachineState;
using lesson::MachineStatus;

namespace {

// Status and activity start out equal. A test that later changes only status leaves activity as it
// was, and the last check on done() relies on that.
MachineState machine(const QString& name, MachineStatus status) {
    MachineState m;
    m.machine = name;
    m.status = status;
    m.activity = status;
    return m;
}

} // namespace

TEST(LessonTable, EachMachineReadsAsTheTeacherExpects) {
    MachineState working = machine(QStringLiteral("pc07"), MachineStatus::Working);
    // The name ends in a space but the expected cell does not, so the model has to trim it.
    working.student_name = QStringLiteral("Мария Иванова ");
    working.class_number = QStringLiteral("7");
    working.class_name = QStringLiteral("10б");
    working.position = 7;
    working.questions = 20;
    working.answered = 6;
    // 425 seconds must read 7:05: no hour part below one hour, and seconds always in two digits.
    working.seconds_used = 7 * 60 + 5;
    working.seconds_left = 2 * 60 + 55;
    working.last_activity = QDateTime(QDate(2027, 1, 4), QTime(10, 31, 5));

    MachineState done = machine(QStringLiteral("pc08"), MachineStatus::Done);
    done.percent = 85;
    done.grade = QStringLiteral("Отличен (6.00)");
    // 3725 seconds is past the hour, so it must read 1:02:05, with the minutes now padded too.
    done.seconds_used = 3600 + 2 * 60 + 5;

    MachineState gone = machine(QStringLiteral("pc09"), MachineStatus::NoConnection);
    gone.disconnected_since = QDateTime(QDate(2027, 1, 4), QTime(9, 5, 0));
    // Both lists land in the one files column: changed names joined by commas, then the refused
    // ones after a semicolon.
    gone.changed_files = {QStringLiteral("ABC00.CSV"), QStringLiteral("ABC01.CSV")};
    gone.refused_files = {QStringLiteral("ABC.0AS: по-голям, отколкото се приема")};

    // The rows go into the model in this order, so cases[r] is the expectation for model row r.
    const struct {
        MachineState row;
        // Compared as a whole list, so an empty cell still needs its QString() and a new column
        // needs an entry in each case.
        QStringList texts; // every column's, from the machine to the files
        bool warns;        // the state or the files in the warning colour
    } cases[] = {
        {working,
         {QStringLiteral("pc07"), QStringLiteral("Мария Иванова"), QStringLiteral("7"),
          QStringLiteral("10б"), QStringLiteral("работи: въпрос 7 от 20, отговорени 6"),
          QStringLiteral("7:05"), QStringLiteral("2:55"), QStringLiteral("10:31:05"), QString()},
         false},
        {done,
         {QStringLiteral("pc08"), QString(), QString(), QString(),
          QStringLiteral("готов: 85 %, \"Отличен (6.00)\""), QStringLiteral("1:02:05"), QString(),
          QString(), QString()},
         false},
        {gone,
         {QStringLiteral("pc09"), QString(), QString(), QString(),
          QStringLiteral("без връзка от 09:05:00"), QString(), QString(), QString(),
          QStringLiteral("не съвпада с полученото: ABC00.CSV, ABC01.CSV; не се приема: ABC.0AS: "
                         "по-голям, отколкото се приема")},
         true},
        {machine(QStringLiteral("pc10"), MachineStatus::Free),
         {QStringLiteral("pc10"), QString(), QString(), QString(), QStringLiteral("свободна"),
          QString(), QString(), QString(), QString()},
         false},
        {machine(QStringLiteral("pc11"), MachineStatus::BrokenOff),
         {QStringLiteral("pc11"), QString(), QString(), QString(), QStringLiteral("прекъснат"),
          QString(), QString(), QString(), QString()},
         true},
    };
    LessonTableModel model;
    QList<MachineState> rows;
    for (const auto& c : cases) {
        rows << c.row;
    }
    model.setMachines(rows);
    // This has to stop the test on a mismatch: with more rows than cases, the loop below would
    // index past the end of the array.
    ASSERT_EQ(model.rowCount(), int(std::size(cases)));
    for (int r = 0; r < model.rowCount(); ++r) {
        SCOPED_TRACE(cases[r].row.machine.toStdString());
        QStringList texts;
        bool warns = false;
        // One coloured cell in the row is enough to set warns. A cell without a foreground gives
        // an invalid QColor, which does not equal the red.
        for (int c = 0; c < model.columnCount(); ++c) {
            texts << model.index(r, c).data().toString();
            warns = warns || model.index(r, c).data(Qt::ForegroundRole).value<QColor>() ==
                                 QColor(200, 40, 30);
        }
        EXPECT_EQ(texts, cases[r].texts);
        EXPECT_EQ(warns, cases[r].warns);
    }
    EXPECT_EQ(model.done(), 1);

    // A row that changes changes in its place; a machine new to the lab joins.
    // The view repaints the row it is told of.
    done.status = MachineStatus::NoConnection;
    // The spies are attached after setMachines, so they count only what update emits.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy joined(&model, &QAbstractItemModel::rowsInserted);
    // Only two machines are passed, yet the other four rows must stay: pc08 is found at row 1,
    // pc12 is added, and five rows become six.
    model.update({done, machine(QStringLiteral("pc12"), MachineStatus::Free)});
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    // The second argument of dataChanged is the bottom right corner, so the repaint must reach the
    // last column.
    EXPECT_EQ(changed[0][1].toModelIndex().column(), LessonTableModel::ColumnCount - 1);
    EXPECT_EQ(joined.size(), 1);
    EXPECT_EQ(model.rowCount(), int(std::size(cases)) + 1);
    // No disconnected_since was set for pc08, so the text has no time after it, unlike pc09 above.
    EXPECT_EQ(model.index(1, LessonTableModel::StateColumn).data().toString(),
              QStringLiteral("без връзка"));
    // Only status was changed to NoConnection; activity still holds Done, and the count stays at
    // 1.
    EXPECT_EQ(model.done(), 1) << "its student finished all the same";
}

TEST(LessonTable, SortedAsAPersonOrdersEachColumn) {
    const auto at = [](const QString& name, MachineStatus status, int answered, int used) {
        MachineState m = machine(name, status);
        m.answered = answered;
        m.seconds_used = used;
        return m;
    };
    LessonTableModel model;
    // The rows are given in an order that matches none of the three expected ones, so an unsorted
    // table cannot pass.
    model.setMachines({at(QStringLiteral("pc10"), MachineStatus::Free, 0, 600),
                       at(QStringLiteral("pc2"), MachineStatus::Working, 3, 61),
                       at(QStringLiteral("pc1"), MachineStatus::Done, 20, 1200),
                       at(QStringLiteral("pc3"), MachineStatus::Working, 9, 59),
                       at(QStringLiteral("pc4"), MachineStatus::Registering, 0, 7)});
    LessonSortModel sorted;
    sorted.setSourceModel(&model);
    // Sorts by the given column but always reads the machine names through the proxy, so each
    // result is a list of names in the order shown.
    const auto order = [&](int column) {
        sorted.sort(column, Qt::AscendingOrder);
        QStringList names;
        for (int r = 0; r < sorted.rowCount(); ++r) {
            names << sorted.index(r, LessonTableModel::MachineColumn).data().toString();
        }
        return names.join(u' ');
    };
    // The digits compare as a number: plain text order would put pc10 straight after pc1.
    EXPECT_EQ(order(LessonTableModel::MachineColumn), QStringLiteral("pc1 pc2 pc3 pc4 pc10"));
    // Working first, the furthest on at the top; then registering, done, free.
    EXPECT_EQ(order(LessonTableModel::StateColumn), QStringLiteral("pc3 pc2 pc4 pc1 pc10"));
    // Ordered by the seconds 7, 59, 61, 600, 1200. Comparing the clock texts character by
    // character would put 10:00 before 1:01, and so pc10 before pc2.
    EXPECT_EQ(order(LessonTableModel::UsedColumn), QStringLiteral("pc4 pc3 pc2 pc10 pc1"));
}
