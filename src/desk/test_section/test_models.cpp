/*
 * Gives the desk's views their rows: the questions with the state of their check, the questions an
 * import left out, and the messages. The question model keeps pointers to the document and the
 * messages and reads them anew for each cell, so whoever edits them has to report it through
 * reset(), questionChanged() or messagesChanged(). The other two models hold lists of their own,
 * replaced whole by set(). Rows count from 0 and messages number questions from 1, with 0 for
 * those tied to no question.
 */
#include "test_models.h"

#include "bulgarian_count.h"

#include <QApplication>
#include <QStyle>

using namespace Qt::Literals::StringLiterals;

namespace vedalin::desk {

namespace {

using Kind = tool::Message::Kind;

// The start of a question's text as a row shows it: one line.
constexpr int shownTextLength = 90;

QString oneLine(const QString& text) {
    // Line breaks and runs of spaces become single spaces before the length is measured. A line of
    // 90 characters stays whole; one of 91 is cut to 90, trimmed and given the ellipsis.
    const QString line = text.simplified();
    return line.size() > shownTextLength ? line.left(shownTextLength).trimmed() + u"…"_s : line;
}

QString kindText(Kind kind) {
    switch (kind) {
    case Kind::Fault:
        return u"Грешка"_s;
    case Kind::Warning:
        return u"Предупреждение"_s;
    // Leaves the switch for the return below, which also gives a text for any value outside the
    // cases.
    case Kind::Info:
        break;
    }
    return u"Сведение"_s;
}

QIcon kindIcon(Kind kind) {
    const QStyle::StandardPixmap pixmap = kind == Kind::Fault ? QStyle::SP_MessageBoxCritical
                                          : kind == Kind::Warning
                                              ? QStyle::SP_MessageBoxWarning
                                              : QStyle::SP_MessageBoxInformation;
    return QApplication::style()->standardIcon(pixmap);
}

} // namespace

QList<tool::Message> TestMessages::about(int number) const {
    QList<tool::Message> said;
    for (const tool::Message& m : messages_) {
        // Messages with number 0 concern the test as a whole and go with whichever question is
        // asked about.
        if (m.question == number || m.question == 0) {
            said << m;
        }
    }
    return said;
}

int TestMessages::count(int number, Kind kind) const {
    int n = 0;
    for (const tool::Message& m : messages_) {
        // Unlike about(), this leaves out messages with number 0; otherwise one general fault
        // would mark all the rows.
        n += m.question == number && m.kind == kind ? 1 : 0;
    }
    return n;
}

// The document may be null, which makes an empty table. The messages are read without such a
// check, so they must be there for as long as the model has rows.
QuestionListModel::QuestionListModel(const TestDocument* document, const TestMessages* messages,
                                     QObject* parent)
    : QAbstractTableModel(parent), document_(document), messages_(messages) {}

void QuestionListModel::reset(const TestDocument* document) {
    // The pointer changes between the two calls, so views drop their old indexes. Adding or
    // removing questions needs this too, even with the same document, because the row count
    // changes.
    beginResetModel();
    document_ = document;
    endResetModel();
}

void QuestionListModel::questionChanged(int index) {
    // Covers the whole row but tells views nothing about a new number of rows.
    Q_EMIT dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
}

void QuestionListModel::messagesChanged() {
    // An empty table has no last row to name: rowCount() - 1 would be -1 and the index invalid.
    if (rowCount() > 0) {
        Q_EMIT dataChanged(index(0, CheckColumn), index(rowCount() - 1, CheckColumn));
    }
}

int QuestionListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no rows under them.
    return parent.isValid() || document_ == nullptr ? 0 : document_->questionCount();
}

int QuestionListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QuestionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || document_ == nullptr || index.row() >= document_->questionCount()) {
        return {};
    }
    const int number = index.row() + 1;
    const int faults = messages_->count(number, Kind::Fault);
    const int warnings = messages_->count(number, Kind::Warning);
    // One fault outweighs any number of warnings in the choice of icon. With neither, the request
    // falls through to the role check below and gets nothing.
    if (index.column() == CheckColumn && role == Qt::DecorationRole && faults + warnings > 0) {
        return kindIcon(faults > 0 ? Kind::Fault : Kind::Warning);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    switch (index.column()) {
    case NumberColumn:
        return number;
    case TextColumn:
        // The tooltip carries the full text, with its line breaks, that the cell cuts short.
        return role == Qt::ToolTipRole ? document_->content.questions[index.row()].text
                                       : oneLine(document_->content.questions[index.row()].text);
    case CheckColumn: {
        // Faults come before warnings. Messages of kind Info aren't counted, so a question with
        // nothing else has an empty cell.
        QStringList said;
        if (faults > 0) {
            said << counted(faults, u"грешка"_s, u"грешки"_s);
        }
        if (warnings > 0) {
            said << counted(warnings, u"предупреждение"_s, u"предупреждения"_s);
        }
        return said.join(u", "_s);
    }
    default:
        return {};
    }
}

QVariant QuestionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case NumberColumn:
        return u"№"_s;
    case TextColumn:
        return u"Въпрос"_s;
    case CheckColumn:
        return u"Проверка"_s;
    default:
        return {};
    }
}

void LeftOutModel::set(QList<LeftOutQuestion> questions) {
    beginResetModel();
    questions_ = std::move(questions);
    endResetModel();
}

int LeftOutModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(questions_.size());
}

int LeftOutModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LeftOutModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= questions_.size() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    const LeftOutQuestion& q = questions_[index.row()];
    switch (index.column()) {
    case LineColumn:
        // A line of 0 means the bank gave none, and the cell stays empty rather than showing 0.
        return q.line > 0 ? QVariant(q.line) : QVariant();
    case OrdinalColumn:
        return q.ordinal;
    case ReasonColumn:
        return q.reason;
    default:
        return {};
    }
}

QVariant LeftOutModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    switch (section) {
    case LineColumn:
        return u"Ред"_s;
    case OrdinalColumn:
        return u"№ в банката"_s;
    case ReasonColumn:
        return u"Защо е пропуснат"_s;
    default:
        return {};
    }
}

void MessageListModel::set(QList<tool::Message> messages) {
    // The list is swapped inside the reset, so no view asks for a row of the old list while the
    // new one is in place.
    beginResetModel();
    messages_ = std::move(messages);
    endResetModel();
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(messages_.size());
}

int MessageListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= messages_.size()) {
        return {};
    }
    const tool::Message& m = messages_[index.row()];
    // Answered before the filter on roles below, which would turn the icon's role away.
    if (index.column() == KindColumn && role == Qt::DecorationRole) {
        return kindIcon(m.kind);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::AccessibleTextRole) {
        return {};
    }
    // The tooltip follows the column as well: the kind over the first, the message's text over the
    // other.
    return index.column() == KindColumn ? QVariant(kindText(m.kind)) : QVariant(m.text);
}

QVariant MessageListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return section == KindColumn ? QVariant(u"Вид"_s) : QVariant(u"Съобщение"_s);
}

} // namespace vedalin::desk
