#pragma once

#include "content/content_store.h"
#include "test_document.h"
#include "test_models.h"
#include "test_packing.h"

#include <QHash>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QShortcut;
class QSplitter;
class QTableView;

namespace vedalin::desk {

class DeskContext;
class QuestionEditor;
class QuestionPreview;
class TestWork;

// The page of "Тест" and its work: what TestSection shows.
class TestPage : public QWidget {
    Q_OBJECT

public:
    explicit TestPage(DeskContext& context, QWidget* parent = nullptr);
    ~TestPage() override;

    // Opens a bank or a test folder, as the teacher chose it; a test with
    // unsaved changes is asked about first.
    void openPath(const QString& path);
    bool hasUnsavedChanges() const;
    // Saves where the test lives, or asks for a new folder; false when it
    // was not saved (the page says why).
    bool save();
    bool saveAs();
    void check();
    void pack();
    // The work in progress stops; the page is going.
    void stopWork();

    const std::optional<TestDocument>& document() const { return document_; }
    int currentQuestion() const;
    void chooseQuestion(int index);

    QuestionEditor* editor() const { return editor_; }
    QuestionPreview* preview() const { return preview_; }
    QTableView* questionList() const { return questions_; }
    QTableView* leftOutList() const { return left_out_; }
    QTableView* messageList() const { return messages_view_; }
    QLabel* statusLabel() const { return status_; }
    bool busy() const;

protected:
    void showEvent(QShowEvent* event) override;

Q_SIGNALS:
    // Opened, checked or packed: the work asked for is done.
    void workDone();

private:
    void buildActions(QWidget* bar);
    void chooseAndOpen(bool folder);
    void opened(OpenedTest opened);
    void checked(PackedTest checked);
    void packed(PackedTest packed, const QString& output);
    void questionEdited();
    void addQuestion();
    void removeQuestion();
    void choosePicture();
    void removePicture();
    // The question chosen, in the editor, the messages and the preview.
    void showCurrent();
    void showPreview();
    void showMessages();
    void updateTitle();
    void updateActions();
    QString pictureText(int index) const;
    // Asks what to do with unsaved changes before they would be lost; false
    // when the teacher keeps them.
    bool mayDiscard();
    void say(const QString& text);
    void refuse(const QString& title, const QString& text);
    QString startFolder() const;

    DeskContext& context_;
    std::optional<TestDocument> document_;
    // The document as last saved or opened, for what is unsaved.
    std::optional<TestDocument> saved_;
    TestMessages test_messages_;
    // The pictures decoded for the preview, by their name in the folder.
    QHash<QString, std::optional<Picture>> pictures_;
    QuestionListModel* question_model_ = nullptr;
    LeftOutModel* left_out_model_ = nullptr;
    MessageListModel* message_model_ = nullptr;
    TestWork* work_ = nullptr;

    QLabel* test_title_ = nullptr;
    QTableView* questions_ = nullptr;
    QTableView* left_out_ = nullptr;
    QTableView* messages_view_ = nullptr;
    QuestionEditor* editor_ = nullptr;
    QuestionPreview* preview_ = nullptr;
    QScrollArea* preview_area_ = nullptr;
    QComboBox* labels_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* stop_ = nullptr;
    QShortcut* stop_key_ = nullptr;
    QSplitter* sides_ = nullptr;
    bool sized_ = false;
    QList<QPushButton*> needs_test_;
    QPushButton* open_ = nullptr;
    QPushButton* open_folder_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
};

} // namespace vedalin::desk
