#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QList>
#include <QStringList>

namespace vedalin::testing {

// The rows of a table as it shows them, in its order (sorted as the teacher
// sorted it), each a list of its cells' texts.
inline QList<QStringList> shownRows(const QAbstractItemView* view) {
    QList<QStringList> rows;
    const QAbstractItemModel* model = view->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            cells << model->index(r, c).data().toString();
        }
        rows << cells;
    }
    return rows;
}

} // namespace vedalin::testing
