/*
 * Edits the grade scale in a table whose cells are its only copy: grades() builds the list from
 * them and setGrades fills them anew. A keystroke goes from the cell's editor through commitData
 * to itemChanged and out as changed(). While code inserts rows, filling_ holds that path shut, and
 * addRow and moveRow then send changed() once themselves. Checks come back through showChecks,
 * which marks the cells with the table's signals blocked. Whatever alters the rows ends with
 * updateButtons.
 */
#include "grade_scale_editor.h"

#include "check_text.h"
#include "config/config_records.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vedalin::desk {

namespace {

enum Column { LimitColumn = 0, WordsColumn = 1 };
constexpr int maxLimit = 99;
// The limit a new row starts with: above the last row's, as the scale reads.
constexpr int limitStep = 10;

// The editors of the cells: a limit within 0..99, words sent with every
// keystroke, so that their checks follow the typing.
class GradeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        if (index.column() == LimitColumn) {
            auto* spin = new QSpinBox(parent);
            spin->setRange(0, maxLimit);
            spin->setSuffix(QStringLiteral(" %"));
            spin->setAccessibleName(QStringLiteral("Граница на оценката"));
            // commitData writes the cell and leaves the editor open. It is a signal and so not
            // const, while createEditor is, hence the cast.
            connect(spin, &QSpinBox::valueChanged, this,
                    [this, spin] { Q_EMIT const_cast<GradeDelegate*>(this)->commitData(spin); });
            return spin;
        }
        auto* line = new QLineEdit(parent);
        line->setAccessibleName(QStringLiteral("Думи на оценката"));
        // textEdited comes from typing alone, so filling the editor with the cell's words commits
        // nothing.
        connect(line, &QLineEdit::textEdited, this,
                [this, line] { Q_EMIT const_cast<GradeDelegate*>(this)->commitData(line); });
        return line;
    }
};

} // namespace

GradeScaleEditor::GradeScaleEditor(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    table_ = new QTableWidget(0, 2, this);
    table_->setAccessibleName(QStringLiteral("Скала на оценките"));
    table_->setAccessibleDescription(QStringLiteral(
        "Оценката на един процент е думите на последния ред, чиято граница той достига; под "
        "първата граница програмата дава „Слаб (2.00)“."));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("Граница (%)"), QStringLiteral("Думи на оценката")});
    table_->horizontalHeader()->setSectionResizeMode(WordsColumn, QHeaderView::Stretch);
    table_->verticalHeader()->setVisible(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table does not own its delegate, so the delegate gets the table as parent.
    table_->setItemDelegate(new GradeDelegate(table_));
    table_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table_->setTabKeyNavigation(false);
    layout->addWidget(table_);

    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton(QStringLiteral("До&бави ред"), this);
    add_->setAccessibleName(QStringLiteral("Добави ред на скалата"));
    remove_ = new QPushButton(QStringLiteral("&Махни ред"), this);
    remove_->setAccessibleName(QStringLiteral("Махни избрания ред на скалата"));
    up_ = new QPushButton(QStringLiteral("На&горе"), this);
    up_->setAccessibleName(QStringLiteral("Премести избрания ред нагоре"));
    down_ = new QPushButton(QStringLiteral("На&долу"), this);
    down_->setAccessibleName(QStringLiteral("Премести избрания ред надолу"));
    for (QPushButton* b : {add_, remove_, up_, down_}) {
        buttons->addWidget(b);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    checks_ = new QLabel(this);
    checks_->setWordWrap(true);
    checks_->setTextFormat(Qt::PlainText);
    checks_->setAccessibleName(QStringLiteral("Проверка на скалата"));
    checks_->hide();
    layout->addWidget(checks_);

    connect(add_, &QPushButton::clicked, this, &GradeScaleEditor::addRow);
    connect(remove_, &QPushButton::clicked, this, &GradeScaleEditor::removeRow);
    connect(up_, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { moveRow(1); });
    // itemChanged also comes when code sets an item, so filling_ keeps setGrades and a half-filled
    // new row from being sent.
    connect(table_, &QTableWidget::itemChanged, this, [this] {
        if (!filling_) {
            Q_EMIT changed();
        }
    });
    connect(table_, &QTableWidget::currentCellChanged, this, &GradeScaleEditor::updateButtons);
    updateButtons();
}

QList<ConfigSource::Grade> GradeScaleEditor::grades() const {
    QList<ConfigSource::Grade> grades;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const QTableWidgetItem* limit = table_->item(row, LimitColumn);
        const QTableWidgetItem* words = table_->item(row, WordsColumn);
        // A cell without an item reads as 0 or as no words, so the list has one entry for each
        // row.
        grades.append({limit != nullptr ? limit->data(Qt::EditRole).toInt() : 0,
                       words != nullptr ? words->text() : QString()});
    }
    return grades;
}

void GradeScaleEditor::insertRow(int row, const ConfigSource::Grade& grade) {
    table_->insertRow(row);
    auto* limit = new QTableWidgetItem;
    limit->setData(Qt::EditRole, grade.limit);
    table_->setItem(row, LimitColumn, limit);
    table_->setItem(row, WordsColumn, new QTableWidgetItem(grade.words));
}

// Sends no changed(): a caller that means an edit, such as moveRow, sends it. Emptying the table
// also drops the current cell.
void GradeScaleEditor::setGrades(const QList<ConfigSource::Grade>& grades) {
    filling_ = true;
    table_->setRowCount(0);
    for (int row = 0; row < grades.size(); ++row) {
        insertRow(row, grades[row]);
    }
    filling_ = false;
    updateButtons();
}

void GradeScaleEditor::addRow() {
    const QList<ConfigSource::Grade> now = grades();
    const int row = table_->currentRow() >= 0 ? table_->currentRow() + 1 : table_->rowCount();
    const int above = row > 0 ? now[row - 1].limit : 0;
    filling_ = true;
    // A row above at 50 gives 60, one at 95 gives 99, and a row put into an empty table gets 10.
    insertRow(row, {std::min(maxLimit, above + limitStep), QString()});
    filling_ = false;
    table_->setCurrentCell(row, WordsColumn);
    table_->setFocus();
    updateButtons();
    Q_EMIT changed();
}

void GradeScaleEditor::removeRow() {
    const int row = table_->currentRow();
    if (row < 0) {
        return;
    }
    table_->removeRow(row);
    if (table_->rowCount() > 0) {
        // The row that moved up into the gap becomes current, or else the new last one: of 4 rows,
        // removing row 3 counted from 0 selects row 2.
        table_->setCurrentCell(std::min(row, table_->rowCount() - 1), WordsColumn);
    }
    // currentCellChanged can come while the removed row is still counted, so the buttons are set
    // again from the final count.
    updateButtons();
    Q_EMIT changed();
}

void GradeScaleEditor::moveRow(int by) {
    const int row = table_->currentRow();
    const int to = row + by;
    // With no current row, row is -1 and a by of 1 would give a valid-looking 0, so row is tested
    // as well.
    if (row < 0 || to < 0 || to >= table_->rowCount()) {
        return;
    }
    QList<ConfigSource::Grade> now = grades();
    now.swapItemsAt(row, to);
    setGrades(now);
    table_->setCurrentCell(to, table_->currentColumn() >= 0 ? table_->currentColumn() : 0);
    updateButtons();
    Q_EMIT changed();
}

void GradeScaleEditor::updateButtons() {
    const int row = table_->currentRow();
    // addRow has no limit of its own; the disabled button keeps the scale within gradeLines.
    add_->setEnabled(table_->rowCount() < config_record::gradeLines);
    remove_->setEnabled(row >= 0);
    up_->setEnabled(row > 0);
    down_->setEnabled(row >= 0 && row + 1 < table_->rowCount());
}

// Setting a colour sends itemChanged, which would go out as changed(), so the table's signals are
// blocked here; the model still tells the view to repaint.
void GradeScaleEditor::showChecks(const QList<ConfigCheck>& checks) {
    // The marks are no change of the scale.
    const QSignalBlocker quiet(table_);
    QStringList lines;
    // Old marks go first, so a cell whose check has passed turns plain again.
    for (int row = 0; row < table_->rowCount(); ++row) {
        for (int column : {LimitColumn, WordsColumn}) {
            if (QTableWidgetItem* item = table_->item(row, column)) {
                item->setData(Qt::BackgroundRole, QVariant());
                item->setToolTip(QString());
            }
        }
    }
    for (const ConfigCheck& c : checks) {
        if (c.part == ConfigCheck::Part::Scale) {
            lines << checkLine(c);
            continue;
        }
        if (c.part != ConfigCheck::Part::GradeLimit && c.part != ConfigCheck::Part::GradeWords) {
            continue;
        }
        const int column = c.part == ConfigCheck::Part::GradeLimit ? LimitColumn : WordsColumn;
        // grade_row counts from 0, so 2 is shown as row 3, as the table's own header numbers it.
        lines << QStringLiteral("Ред %1, %2: %3")
                     .arg(c.grade_row + 1)
                     .arg(column == LimitColumn ? QStringLiteral("граница")
                                                : QStringLiteral("думи"))
                     .arg(checkLine(c));
        // Later checks of the same cell replace its colour and tooltip; the label keeps a line for
        // each. A row no longer in the table has no item and gets only the line.
        if (QTableWidgetItem* item = table_->item(c.grade_row, column)) {
            item->setData(Qt::BackgroundRole, checkColour(c.kind));
            item->setToolTip(checkLine(c));
        }
    }
    checks_->setText(lines.join(u'\n'));
    checks_->setVisible(!lines.isEmpty());
    checks_->setAccessibleDescription(checks_->text());
}

void GradeScaleEditor::focusRow(int row) {
    // A row outside the table, such as -1, still gives the table the keyboard but leaves the
    // current cell.
    if (row >= 0 && row < table_->rowCount()) {
        table_->setCurrentCell(row, WordsColumn);
        table_->scrollToItem(table_->item(row, WordsColumn));
    }
    table_->setFocus();
}

} // namespace vedalin::desk
