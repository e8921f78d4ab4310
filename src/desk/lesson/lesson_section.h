#pragma once

#include "desk_section.h"
#include "lesson_link.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace vedalin::desk {

class DeskContext;
class LessonLabPage;
class LessonSortModel;
class LessonTableModel;

// "Урок": the lesson live. The teacher makes the lab's files once (the page
// "Кабинет и настройки"), then opens a lesson: the desk listens for the
// lab's agents until the lesson is closed, and its table shows every
// machine as its student goes on. Closing the lesson puts the runs received
// into the teacher's archive. A desk that ended during a lesson shows the
// table from what it stored, and goes on with the lesson when told to.
class LessonSection : public DeskSection {
public:
    explicit LessonSection(DeskContext& context);
    ~LessonSection() override;

    QString title() const override { return QStringLiteral("&Урок"); }
    QWidget* widget() override { return page_; }

private:
    void openLesson();
    void closeLesson();
    void importAgain();
    void opened(bool ok, const QString& error, quint16 port);
    void closed();
    void imported(const ArchiveImport& result);
    void showCounts();
    void setLessonOpen(bool open);
    // The lesson's request from the settings and the store of keys; false
    // with why said when there is no lab to open a lesson for.
    bool request(const QString& folder, LessonLink::Request* out);
    void status(const QString& text, bool problem = false);
    // What the table shows, for a test that reads it from outside.
    void writeShownTable();

    QPointer<QWidget> page_;
    QTabWidget* tabs_ = nullptr;
    LessonLabPage* lab_page_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* import_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* counts_ = nullptr;
    QTableView* view_ = nullptr;
    LessonTableModel* model_ = nullptr;
    LessonSortModel* sorted_ = nullptr;
    std::unique_ptr<LessonLink> link_;
    QString folder_; // of the lesson open or shown
    QDateTime opened_at_;
    int finished_ = 0;
    int refused_ = 0;
    QString shown_table_; // where writeShownTable writes, when asked
    QTimer shown_timer_;
};

} // namespace vedalin::desk
