/*
 * Runs the teacher's page for a live lesson: buttons and a sorted table on one tab, the lab's
 * settings on the other. A click gathers a request from the settings and the key store and hands
 * it to the link; its answers come back as signals, and opened(), closed() and imported() then
 * change the buttons, the status line and the stored settings. Machine rows go from the link into
 * the model and through the sorting proxy to the view. Two stored folders, the open lesson and the
 * one not yet archived, carry the state over a restart of the desk.
 */
#include "lesson_section.h"

#include "lab_config.h"
#include "lesson_lab_page.h"
#include "lesson_settings.h"
#include "lesson_table_model.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vedalin::desk {

namespace {

// A file that the section keeps writing with what its table shows, row by
// row as sorted: a way for a test on a real X server to read the table.
const char* const shownTableVariable = "VEDALIN_DESK_LESSON_TABLE";
// The timer is started anew by each change, so a burst of row updates ends in one write, this long
// after the last of them.
constexpr int shownTableDelayMs = 100;

// The button reads openText when a click would make a new lesson folder, and goOnText when folder_
// already names a stored lesson that the click would resume.
const QString openText = QStringLiteral("&Отвори урока");
const QString goOnText = QStringLiteral("Пр&одължи урока");

QString clock(const QDateTime& when) {
    return when.toString(QStringLiteral("HH:mm:ss"));
}

// A lesson's folder: the day and time it was opened, so that the lessons
// of a day sort as they were given.
QString newLessonFolder() {
    // The name alone is chosen here; the folder is not created. A name already on the disk gets a
    // counter: if the base name exists the result ends in -2, and if that exists too, in -3, so a
    // new lesson does not land in the folder of an earlier one opened in the same second.
    const QDir lessons(lesson_settings::lessonsFolder());
    const QString base =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString name = base;
    for (int n = 2; lessons.exists(name); ++n) {
        name = base + u'-' + QString::number(n);
    }
    return lessons.filePath(name);
}

} // namespace

LessonSection::LessonSection(DeskContext&)
    : page_(new QWidget), link_(std::make_unique<LessonLink>()) {
    auto* layout = new QVBoxLayout(page_);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(page_);
    tabs_->setAccessibleName(QStringLiteral("Урок и кабинет"));
    layout->addWidget(tabs_);

    // The titles carry an & for the keyboard shortcut, and the counts and the table have no title
    // of their own, so accessible names are set apart for screen readers and for tools that find
    // widgets by name.
    auto* lesson_page = new QWidget(tabs_);
    lesson_page->setAccessibleName(QStringLiteral("Ход на урока"));
    auto* lesson_layout = new QVBoxLayout(lesson_page);
    auto* buttons = new QHBoxLayout;
    open_ = new QPushButton(openText, lesson_page);
    open_->setAccessibleName(QStringLiteral("Отвори урока"));
    close_ = new QPushButton(QStringLiteral("&Затвори урока"), lesson_page);
    close_->setAccessibleName(QStringLiteral("Затвори урока"));
    close_->setEnabled(false);
    import_ = new QPushButton(QStringLiteral("Вн&еси в архива"), lesson_page);
    import_->setAccessibleName(QStringLiteral("Внеси опитите на урока в архива"));
    // Shown from the start when an earlier run of the desk left a closed lesson whose runs did not
    // reach the archive. Otherwise it stays hidden until an import fails.
    import_->setVisible(!lesson_settings::unimportedLesson().isEmpty());
    buttons->addWidget(open_);
    buttons->addWidget(close_);
    buttons->addWidget(import_);
    counts_ = new QLabel(lesson_page);
    counts_->setAccessibleName(QStringLiteral("Готови машини"));
    buttons->addStretch();
    buttons->addWidget(counts_);
    lesson_layout->addLayout(buttons);
    status_ = new QLabel(lesson_page);
    status_->setWordWrap(true);
    status_->setAccessibleName(QStringLiteral("Състояние на урока"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lesson_layout->addWidget(status_);

    // The model keeps the rows in the order they arrive; the proxy on top sorts them for the view.
    // Row numbers of the view are therefore the proxy's and must not be used to index the model.
    model_ = new LessonTableModel(lesson_page);
    sorted_ = new LessonSortModel(lesson_page);
    sorted_->setSourceModel(model_);
    view_ = new QTableView(lesson_page);
    view_->setAccessibleName(QStringLiteral("Машините в урока"));
    view_->setModel(sorted_);
    view_->setSortingEnabled(true);
    view_->sortByColumn(LessonTableModel::MachineColumn, Qt::AscendingOrder);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setAlternatingRowColors(true);
    view_->verticalHeader()->hide();
    // A lab's thirty machines in one look.
    constexpr int rowPadding = 6;
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + rowPadding);
    // Each column as wide as the longest it may show, the files' notes the
    // rest; the teacher may widen any. Sized once, not as the rows change:
    // measuring thirty rows anew at every answer costs the window more
    // than the rest of the update.
    view_->horizontalHeader()->setStretchLastSection(true);
    const QFontMetrics metrics = view_->fontMetrics();
    constexpr int paddingCharacters = 3;
    const int padding = paddingCharacters * metrics.averageCharWidth();
    // Sample texts stand for the longest expected content. FilesColumn is absent because, as the
    // last section, it stretches over what is left.
    const std::pair<LessonTableModel::Column, QString> widest[] = {
        {LessonTableModel::MachineColumn, QStringLiteral("pc-00000")},
        {LessonTableModel::StudentColumn, QStringLiteral("Александра Константинова")},
        {LessonTableModel::NumberColumn, QStringLiteral("000")},
        {LessonTableModel::ClassColumn, QStringLiteral("12ж00")},
        {LessonTableModel::StateColumn,
         QStringLiteral("работи: въпрос 000 от 000, отговорени 000")},
        {LessonTableModel::UsedColumn, QStringLiteral("0:00:00")},
        {LessonTableModel::LeftColumn, QStringLiteral("0:00:00")},
        {LessonTableModel::ActivityColumn, QStringLiteral("00:00:00")},
    };
    // The wider of the sample and the column's title wins, so a short sample such as 000 cannot
    // cut off its heading. The padding of three average characters is added to either.
    for (const auto& [column, text] : widest) {
        const QString title = model_->headerData(column, Qt::Horizontal).toString();
        view_->setColumnWidth(
            column,
            std::max(metrics.horizontalAdvance(text), metrics.horizontalAdvance(title)) + padding);
    }
    lesson_layout->addWidget(view_, 1);
    tabs_->addTab(lesson_page, QStringLiteral("&Ход на урока"));

    lab_page_ = new LessonLabPage(tabs_);
    tabs_->addTab(lab_page_, QStringLiteral("&Кабинет и настройки"));

    // page_ is the context object of these connections: the lambdas hold a bare this, and Qt drops
    // the connections when the page is destroyed. For the link's signals it also makes the
    // handlers run in the page's thread, where widgets may be touched.
    QObject::connect(open_, &QPushButton::clicked, page_, [this] { openLesson(); });
    QObject::connect(close_, &QPushButton::clicked, page_, [this] { closeLesson(); });
    QObject::connect(import_, &QPushButton::clicked, page_, [this] { importAgain(); });
    // A full list replaces the table, while rowsChanged below merges single rows, which keeps the
    // teacher's selection and scroll position. The count of finished runs comes along with either,
    // so it is stored before the counts are redrawn.
    QObject::connect(link_.get(), &LessonLink::rows, page_,
                     [this](const QList<lesson::MachineState>& rows, int finished) {
                         model_->setMachines(rows);
                         finished_ = finished;
                         showCounts();
                     });
    QObject::connect(link_.get(), &LessonLink::rowsChanged, page_,
                     [this](const QList<lesson::MachineState>& rows, int finished) {
                         model_->update(rows);
                         finished_ = finished;
                         showCounts();
                     });
    QObject::connect(link_.get(), &LessonLink::refused, page_, [this](int connections) {
        refused_ = connections;
        showCounts();
    });
    QObject::connect(
        link_.get(), &LessonLink::opened, page_,
        [this](bool ok, const QString& error, quint16 port) { opened(ok, error, port); });
    QObject::connect(link_.get(), &LessonLink::closed, page_, [this] { closed(); });
    QObject::connect(link_.get(), &LessonLink::imported, page_,
                     [this](const ArchiveImport& result) { imported(result); });
    QObject::connect(lab_page_, &LessonLabPage::labMade, page_, [this] {
        // With no lesson left open there is nothing to end, and the teacher is just told to put
        // the new files on the machines.
        const QString left_open = lesson_settings::openLesson();
        if (!link_->isOpen() && !left_open.isEmpty()) {
            // A lesson left open belongs to the lab of the old keys: it
            // ends here, and its runs go into the archive.
            lesson_settings::setOpenLesson(QString());
            lesson_settings::setUnimportedLesson(left_open);
            // Forgetting the folder and restoring the button's text makes the next click start a
            // new lesson; otherwise it would resume the old folder under the new keys.
            folder_.clear();
            open_->setText(openText);
            model_->setMachines({});
            status(QStringLiteral("Файловете на кабинета са направени. Урокът, оставен отворен, е "
                                  "затворен: опитите му влизат в архива…"));
            // The outcome arrives in imported(), which clears the unimported record on success or
            // shows the import button on failure.
            link_->import(QDir(left_open).filePath(QStringLiteral("machines")),
                          lesson_settings::archiveFile());
            return;
        }
        status(QStringLiteral("Файловете на кабинета са направени. Сложете ги на машините и "
                              "отворете урока."));
    });

    // Read before the constructor's own calls of status() and showCounts() below, which test it to
    // decide whether to start the timer. Unset or empty, nothing is ever written.
    shown_table_ = qEnvironmentVariable(shownTableVariable);
    if (!shown_table_.isEmpty()) {
        shown_timer_.setSingleShot(true);
        shown_timer_.setInterval(shownTableDelayMs);
        QObject::connect(&shown_timer_, &QTimer::timeout, page_, [this] { writeShownTable(); });
        // The proxy is watched, not the model, because the file has to follow the sorted order: a
        // click on a column title changes the layout without changing a single machine.
        const auto soon = [this] { shown_timer_.start(); };
        QObject::connect(sorted_, &QAbstractItemModel::dataChanged, page_, soon);
        QObject::connect(sorted_, &QAbstractItemModel::layoutChanged, page_, soon);
        QObject::connect(sorted_, &QAbstractItemModel::modelReset, page_, soon);
        QObject::connect(sorted_, &QAbstractItemModel::rowsInserted, page_, soon);
        // Writes the file once even if no row ever changes, so a reader finds the status and the
        // empty table too.
        shown_timer_.start();
    }

    // A lesson the desk ended without closing: its table as stored.
    const QString left_open = lesson_settings::openLesson();
    LessonLink::Request stored;
    // The tests go from cheap to costly: a recorded folder, the folder still on the disk, and last
    // the key store, which request() reads to fill in the lab. Showing the stored table does not
    // listen; folder_ is set so that openLesson() resumes this lesson instead of making a new one.
    if (!left_open.isEmpty() && QFileInfo(left_open).isDir() && request(left_open, &stored)) {
        folder_ = left_open;
        open_->setText(goOnText);
        link_->show(stored);
        status(QStringLiteral("Урокът %1 не е затворен: таблицата е каквато е запазена. "
                              "„Продължи урока“ отново приема от машините.")
                   .arg(QFileInfo(left_open).fileName()));
    } else {
        if (!left_open.isEmpty()) {
            // Its folder or its lab is gone: nothing to go on with.
            lesson_settings::setOpenLesson(QString());
        }
        status(QStringLiteral("Няма отворен урок: докато не го отворите, учителският компютър "
                              "не слуша за машините."));
    }
    showCounts();
}

LessonSection::~LessonSection() {
    // The server stops first; the lesson stays open in its folder for the
    // next start.
    link_.reset();
    // page_ is a QPointer, so if a parent widget has already destroyed the page it is null here
    // and the delete does nothing.
    delete page_;
}

// Also starts the timer of the shown table, since the status text is that file's first line. An
// ordinary message clears the colour left by an earlier problem.
void LessonSection::status(const QString& text, bool problem) {
    status_->setText(text);
    status_->setStyleSheet(problem ? QStringLiteral("color: #c8281e;") : QString());
    if (!shown_table_.isEmpty()) {
        shown_timer_.start();
    }
}

bool LessonSection::request(const QString& folder, LessonLink::Request* out) {
    const QString store = lesson_settings::keyStore();
    const lab::LabKeysReading keys = lab::readLabKeys(store);
    // Three cases get different messages: a lab that was read but lists no machines, a key store
    // that exists but cannot be read, and no store at all, meaning the lab was never made. In each
    // of them out stays untouched.
    if (!keys.lab || keys.lab->keys.isEmpty()) {
        status(keys.lab ? QStringLiteral("Кабинетът няма машини: добавете ги в „Кабинет и "
                                         "настройки“ и направете файловете им.")
               : QFileInfo::exists(store)
                   ? QStringLiteral("Ключовете на кабинета не се четат: %1").arg(keys.error)
                   : QStringLiteral("Кабинетът още не е направен: направете файловете "
                                    "на машините в „Кабинет и настройки“."),
               true);
        return false;
    }
    out->lab = *keys.lab;
    out->folder = folder;
    out->settings.port = lesson_settings::port();
    out->settings.beyond_local_network = lesson_settings::beyondLocalNetwork();
    out->settings.address = lesson_settings::listenAddress();
    return true;
}

// First half of opening: checks what can be checked here, then asks the link. The lesson counts as
// open only when opened() reports success, and until then nothing is recorded in the settings.
void LessonSection::openLesson() {
    if (link_->isOpen()) {
        return;
    }
    const QString folder = folder_.isEmpty() ? newLessonFolder() : folder_;
    LessonLink::Request lesson;
    if (!request(folder, &lesson)) {
        return;
    }
    // The port is written into the machines' files when the lab is made, while the setting may
    // change afterwards. With files made for port 5000 and the setting at 5001, the agents would
    // call where nobody listens, so the lesson is refused before anything changes.
    if (lesson.lab.desk.port != lesson.settings.port) {
        status(QStringLiteral("Файловете на машините са за порт %1, а урокът е настроен за порт "
                              "%2: направете файловете наново или върнете порта.")
                   .arg(lesson.lab.desk.port)
                   .arg(lesson.settings.port),
               true);
        return;
    }
    // Set before the request goes out, because opened() records folder_ as the open lesson. The
    // button stays disabled until the answer, so a second click cannot send another request.
    folder_ = folder;
    open_->setEnabled(false);
    lab_page_->setLessonOpen(true);
    status(QStringLiteral("Урокът се отваря…"));
    link_->open(lesson);
}

void LessonSection::opened(bool ok, const QString& error, quint16 port) {
    if (!ok) {
        open_->setEnabled(true);
        lab_page_->setLessonOpen(false);
        // A new lesson that failed is not in the settings, so its folder is forgotten and the next
        // try picks a new name. A resumed lesson is still recorded there; its folder stays, and
        // the next click tries to go on with it again.
        if (lesson_settings::openLesson() != folder_) {
            folder_.clear();
        }
        status(QStringLiteral("Урокът не е отворен: %1").arg(error), true);
        return;
    }
    // Recorded at success, so that a desk that ends from here on finds the lesson at its next
    // start and offers to go on with it.
    lesson_settings::setOpenLesson(folder_);
    open_->setText(openText);
    opened_at_ = QDateTime::currentDateTime();
    setLessonOpen(true);
    status(QStringLiteral("Урокът е отворен в %1: учителският компютър слуша на порт %2 %3.")
               .arg(clock(opened_at_))
               .arg(port)
               .arg(lesson_settings::beyondLocalNetwork()
                        ? QStringLiteral("за машини и извън локалната мрежа")
                        : QStringLiteral("само за машини от локалната мрежа")));
}

// Asks for confirmation while tests are running, then records the lesson as closed and leaves the
// rest to the link, whose signals lead to closed() and imported().
void LessonSection::closeLesson() {
    if (!link_->isOpen()) {
        return;
    }
    int running = 0;
    // Machines working or registering count as running. One that has lost its connection does not,
    // even if its student is still writing, because its status is then NoConnection.
    for (const lesson::MachineState& m : model_->machines()) {
        running += m.status == lesson::MachineStatus::Working ||
                           m.status == lesson::MachineStatus::Registering
                       ? 1
                       : 0;
    }
    if (running > 0) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Затваряне на урока"),
                        QStringLiteral("Тестът още тече на %1 машини.").arg(running),
                        QMessageBox::Yes | QMessageBox::No, page_);
        box.setInformativeText(QStringLiteral(
            "Учениците ще могат да довършат, но учителският компютър няма да получава нищо "
            "повече от тях. Урокът да бъде ли затворен?"));
        // Enter or Escape keeps the lesson open: closing needs a deliberate Yes.
        box.setDefaultButton(QMessageBox::No);
        box.setAccessibleName(QStringLiteral("Затваряне на урока"));
        if (box.exec() != QMessageBox::Yes) {
            return;
        }
    }
    close_->setEnabled(false);
    // Whatever happens to the import, the lesson is no longer open.
    lesson_settings::setUnimportedLesson(folder_);
    lesson_settings::setOpenLesson(QString());
    status(QStringLiteral("Урокът се затваря…"));
    // Both records are written by now, so a desk that ends during the import shows the import
    // button at its next start.
    link_->close(lesson_settings::archiveFile());
}

// The link has stopped listening, but the runs may still be on their way into the archive. folder_
// is emptied so that the next opening makes a folder of its own; the import no longer needs it, as
// the unimported record holds the path.
void LessonSection::closed() {
    setLessonOpen(false);
    folder_.clear();
    open_->setText(openText);
    status(QStringLiteral("Урокът е затворен в %1: опитите влизат в архива…")
               .arg(clock(QDateTime::currentDateTime())));
}

// Repeats the import of the recorded lesson. Runs the archive already has are counted as known in
// the result, so the teacher can see what a repeat really added.
void LessonSection::importAgain() {
    const QString lesson = lesson_settings::unimportedLesson();
    if (lesson.isEmpty() || link_->isOpen()) {
        return;
    }
    // Disabled until imported() answers, which keeps a second click from queuing the same import
    // twice.
    import_->setEnabled(false);
    status(QStringLiteral("Опитите влизат в архива…"));
    link_->import(QDir(lesson).filePath(QStringLiteral("machines")),
                  lesson_settings::archiveFile());
}

void LessonSection::imported(const ArchiveImport& result) {
    import_->setEnabled(true);
    const QString archive = QDir::toNativeSeparators(lesson_settings::archiveFile());
    // On failure the unimported record stays, and with it the button, now and after a restart. Up
    // to three problems are named to keep the message short.
    if (!result.ok) {
        import_->setVisible(true);
        status(QStringLiteral("Опитите на урока не са внесени в архива %1: %2")
                   .arg(archive, result.problems.mid(0, 3).join(QStringLiteral("; "))),
               true);
        return;
    }
    // An import that succeeded as a whole may still have skipped single items. The lesson is then
    // taken as archived and the button goes, but the message is coloured as a problem and names up
    // to three of them.
    lesson_settings::setUnimportedLesson(QString());
    import_->setVisible(false);
    QString text = QStringLiteral("Опитите на урока са в архива %1: нови %2, допълнени %3, "
                                  "вече там %4.")
                       .arg(archive)
                       .arg(result.added)
                       .arg(result.completed)
                       .arg(result.known);
    if (!result.problems.isEmpty()) {
        text += QStringLiteral(" Пропуснато: %1")
                    .arg(result.problems.mid(0, 3).join(QStringLiteral("; ")));
    }
    status(text, !result.problems.isEmpty());
}

// Keeps the buttons and the lab page in step: opening and importing are offered while no lesson is
// open, closing while one is.
void LessonSection::setLessonOpen(bool open) {
    open_->setEnabled(!open);
    close_->setEnabled(open);
    import_->setEnabled(!open);
    lab_page_->setLessonOpen(open);
}

// Two different counts stand side by side: machines whose current activity is done, taken from the
// model, and finished runs, as reported by the link. Refused connections appear once there are
// some.
void LessonSection::showCounts() {
    QString text = QStringLiteral("Готови: %1 от %2 машини · завършени опити: %3")
                       .arg(model_->done())
                       .arg(model_->rowCount())
                       .arg(finished_);
    if (refused_ > 0) {
        text += QStringLiteral(" · отказани връзки: %1").arg(refused_);
    }
    counts_->setText(text);
    if (!shown_table_.isEmpty()) {
        shown_timer_.start();
    }
}

// Writes tab-separated lines: the status, the counts, the column titles, then a line for each row
// in the sorted order.
void LessonSection::writeShownTable() {
    QStringList lines;
    lines << QStringLiteral("status\t") + status_->text();
    lines << QStringLiteral("counts\t") + counts_->text();
    QStringList header;
    for (int c = 0; c < sorted_->columnCount(); ++c) {
        header << sorted_->headerData(c, Qt::Horizontal).toString();
    }
    lines << header.join(u'\t');
    for (int r = 0; r < sorted_->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < sorted_->columnCount(); ++c) {
            // A tab inside a cell would shift the columns after it for the reader, so it becomes a
            // space.
            cells << sorted_->index(r, c).data().toString().replace(u'\t', u' ');
        }
        lines << cells.join(u'\t');
    }
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a reader polling
    // the path sees the old table or the new one, never half of one.
    QSaveFile file(shown_table_);
    if (file.open(QIODevice::WriteOnly)) {
        file.write((lines.join(u'\n') + u'\n').toUtf8());
        file.commit();
    }
}

} // namespace vedalin::desk
