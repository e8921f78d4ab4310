#pragma once

#include "test_document.h"
#include "tool_outcome.h"

#include <QAbstractTableModel>
#include <QList>

namespace vedalin::desk {

// What the check and the reading say, by the question they point to (0: the
// test as a whole).
class TestMessages {
public:
    void set(QList<tool::Message> messages) { messages_ = std::move(messages); }
    const QList<tool::Message>& all() const { return messages_; }
    // Those of question number (from 1), and those of the whole test with 0.
    QList<tool::Message> about(int number) const;
    int count(int number, tool::Message::Kind kind) const;

private:
    QList<tool::Message> messages_;
};

// The questions of the test, a row each: its number, the start of its text,
// and what the check says of it.
class QuestionListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { NumberColumn, TextColumn, CheckColumn, ColumnCount };

    QuestionListModel(const TestDocument* document, const TestMessages* messages,
                      QObject* parent = nullptr);

    // The document changed whole (opened, questions added or removed).
    void reset(const TestDocument* document);
    // One question's text changed; the check's words changed.
    void questionChanged(int index);
    void messagesChanged();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TestDocument* document_;
    const TestMessages* messages_;
};

// The questions of the bank the test leaves out: where each is in the bank
// and why the import leaves it out.
class LeftOutModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { LineColumn, OrdinalColumn, ReasonColumn, ColumnCount };

    explicit LeftOutModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void set(QList<LeftOutQuestion> questions);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<LeftOutQuestion> questions_;
};

// What the check and the reading say of the question chosen and of the
// whole test: its kind and its line.
class MessageListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { KindColumn, TextColumn, ColumnCount };

    explicit MessageListModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void set(QList<tool::Message> messages);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<tool::Message> messages_;
};

} // namespace vedalin::desk
