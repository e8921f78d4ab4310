/*
 * Builds the page where one test is opened, edited, checked, saved and packed, and keeps its
 * tables, form and preview in step with document_. Opening, checking and packing are handed to
 * work_, which calls back into opened, checked or packed; edits, pictures and saving are handled
 * directly. The question model holds pointers to the document and to test_messages_, so it must be
 * told after either changes. The current row of the question table is the sole record of the
 * question chosen: currentQuestion reads it and showCurrent passes it on. Unsaved changes are
 * found by comparing document_ with saved_.
 */
#include "test_page.h"

#include "content_checks.h"
#include "content_picture.h"
#include "desk_context.h"
#include "desk_window.h"
#include "flow/option_order.h"
#include "folder_file.h"
#include "question_editor.h"
#include "question_preview.h"
#include "test_work.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace vedalin::desk {

namespace {

// Qt's own dialogs, the same on every desktop, with the Bulgarian texts
// the desk gives Qt (and reached by the keyboard in every one of them).
constexpr QFileDialog::Options dialogOptions = QFileDialog::DontUseNativeDialog;

const QString banksFilter =
    u"Въпросници и тестове (*.xml *.gift *.txt *.aiken *.toml);;Всички файлове (*)"_s;
const QString picturesFilter = u"Картинки (*.gif *.png *.jpg *.jpeg);;Всички файлове (*)"_s;

// A read-only table where a click takes a whole row, so the current index always stands for one
// row. Tab is left to move the focus out of the table instead of from cell to cell, and the last
// column takes the spare width.
QTableView* tableOf(QAbstractItemModel* model, const QString& name, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setAccessibleName(name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setTabKeyNavigation(false);
    return view;
}

// A list with its label above it, the label's key taking the keyboard to it.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent) {
    // Adding the field to the layout makes this box its parent, so callers place the box and no
    // longer the field itself. The buddy is what lets the letter marked with & in the label move
    // the focus to the field.
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(label, box);
    caption->setWordWrap(true);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field, 1);
    return box;
}

// Makes the name of a label style out of its first three labels, so the box shows the labels
// themselves. Three empty labels join to two spaces, which the second trim reduces to nothing, and
// the words for no labels are returned instead.
QString labelExample(int style) {
    QStringList labels;
    for (int slot = 1; slot <= 3; ++slot) {
        labels << Option_Label(style, slot).trimmed();
    }
    const QString shown = labels.join(u' ').trimmed();
    return shown.isEmpty() ? u"без означения"_s : shown;
}

} // namespace

// The order matters here: the models come before the tables that show them, buildActions before
// the layout that places add_ and remove_, and the connections after all the widgets they join.
// The closing updateActions sets the state for a page with no test yet.
TestPage::TestPage(DeskContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setAccessibleName(u"Тест"_s);
    work_ = new TestWork(this);
    // There is no document yet, so the model starts with a null one and gets the real one from
    // reset in opened. It reads the messages through the address of the member, which is why new
    // ones are set into test_messages_ in place.
    question_model_ = new QuestionListModel(nullptr, &test_messages_, this);
    left_out_model_ = new LeftOutModel(this);
    message_model_ = new MessageListModel(this);

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QWidget(this);
    buildActions(bar);
    layout->addWidget(bar);
    test_title_ =
        new QLabel(u"Отворете въпросник (Moodle XML, GIFT, Aiken) или папка с тест."_s, this);
    test_title_->setAccessibleName(u"Отвореният тест"_s);
    test_title_->setWordWrap(true);
    test_title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(test_title_);

    questions_ = tableOf(question_model_, u"Въпроси на теста"_s, this);
    left_out_ = tableOf(left_out_model_, u"Пропуснати при вноса"_s, this);
    messages_view_ = tableOf(message_model_, u"Резултат от проверката"_s, this);
    // Messages can be long sentences, so this table wraps where the others do not; showMessages
    // then fits the row heights to the wrapped text.
    messages_view_->setWordWrap(true);
    editor_ = new QuestionEditor(this);
    editor_->setAccessibleName(u"Избраният въпрос"_s);
    // Made without a parent because the scroll area takes ownership of it in setWidget below.
    preview_ = new QuestionPreview;
    preview_->setAccessibleName(u"Въпросът, както го вижда ученикът"_s);
    preview_area_ = new QScrollArea(this);
    preview_area_->setWidget(preview_);
    preview_area_->setAccessibleName(u"Изглед на въпроса на екран 1024 × 768"_s);
    preview_area_->setFocusPolicy(Qt::StrongFocus);

    labels_ = new QComboBox(this);
    labels_->setAccessibleName(u"Номерация на отговорите"_s);
    // Each entry carries its style number as data. opened finds the entry by that number and
    // showPreview reads it back, so neither depends on the position in the box.
    for (int style = BlankLabel; style <= RomanSmallLabel; ++style) {
        labels_->addItem(labelExample(style), style);
    }
    auto* labels_caption = new QLabel(u"Номера&ция на отговорите:"_s, this);
    labels_caption->setBuddy(labels_);

    auto* lists = new QSplitter(Qt::Vertical, this);
    auto* questions_box = labelled(u"Въпро&си:"_s, questions_, lists);
    auto* list_buttons = new QHBoxLayout;
    list_buttons->addWidget(add_);
    list_buttons->addWidget(remove_);
    list_buttons->addStretch();
    // The cast relies on labelled giving its box a QVBoxLayout; another kind of layout there would
    // make it invalid.
    static_cast<QVBoxLayout*>(questions_box->layout())->addLayout(list_buttons);
    lists->addWidget(questions_box);
    lists->addWidget(labelled(u"Изв&ън теста (пропуснати при вноса):"_s, left_out_, lists));
    lists->setStretchFactor(0, 3);
    lists->setStretchFactor(1, 1);

    auto* editing = new QSplitter(Qt::Vertical, this);
    auto* editor_area = new QScrollArea(editing);
    editor_area->setWidget(editor_);
    editor_area->setWidgetResizable(true);
    editor_area->setFrameShape(QFrame::NoFrame);
    editor_area->setAccessibleName(u"Въпросът за редактиране"_s);
    editing->addWidget(editor_area);
    editing->addWidget(labelled(u"Ре&зултат от проверката:"_s, messages_view_, editing));
    editing->setStretchFactor(0, 3);
    editing->setStretchFactor(1, 1);

    auto* looking = new QWidget(this);
    auto* looking_layout = new QVBoxLayout(looking);
    looking_layout->setContentsMargins(0, 0, 0, 0);
    auto* looking_caption = new QLabel(u"Както го вижда ученикът на екран 1024 × 768:"_s, looking);
    looking_caption->setWordWrap(true);
    looking_layout->addWidget(looking_caption);
    auto* looking_bar = new QHBoxLayout;
    looking_bar->addWidget(labels_caption);
    looking_bar->addWidget(labels_);
    looking_bar->addStretch();
    looking_layout->addLayout(looking_bar);
    looking_layout->addWidget(preview_area_, 1);

    auto* sides = new QSplitter(Qt::Horizontal, this);
    sides->addWidget(lists);
    sides->addWidget(editing);
    sides->addWidget(looking);
    // The lists narrow, the form beside them, the student's view the rest:
    // at 1920 x 1080 it shows whole, on a smaller screen it scrolls.
    sides->setStretchFactor(0, 0);
    sides->setStretchFactor(1, 0);
    sides->setStretchFactor(2, 1);
    sides_ = sides;
    layout->addWidget(sides, 1);

    auto* status_row = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setAccessibleName(u"Състояние на теста"_s);
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progress_ = new QProgressBar(this);
    progress_->setAccessibleName(u"Напредък на работата"_s);
    progress_->setMaximumWidth(240);
    progress_->hide();
    stop_ = new QPushButton(u"Спри"_s, this);
    stop_->setAccessibleName(u"Спри работата"_s);
    stop_->setToolTip(u"Спира отварянето, проверката или пакетирането (Esc)"_s);
    stop_->hide();
    status_row->addWidget(status_, 1);
    status_row->addWidget(progress_);
    status_row->addWidget(stop_);
    layout->addLayout(status_row);

    // The selection model is made when a model is set on the view, so this has to follow tableOf.
    // Setting another model on the view later would leave this connection on the old selection
    // model.
    connect(questions_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { showCurrent(); });
    connect(editor_, &QuestionEditor::edited, this, &TestPage::questionEdited);
    connect(editor_, &QuestionEditor::pictureChosen, this, &TestPage::choosePicture);
    connect(editor_, &QuestionEditor::pictureRemoved, this, &TestPage::removePicture);
    // Another label style redraws the preview and leaves the document as it is, so it does not
    // count as an unsaved change.
    connect(labels_, &QComboBox::currentIndexChanged, this, [this] { showPreview(); });
    connect(stop_, &QPushButton::clicked, work_, &TestWork::stop);
    stop_key_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stop_key_->setContext(Qt::WindowShortcut);
    connect(stop_key_, &QShortcut::activated, work_, &TestWork::stop);
    // A total of 0 gives the range 0 to 0, which Qt shows as a moving bar with no percentage. The
    // same range is set when work starts, before any count is known.
    connect(work_, &TestWork::progressed, this, [this](int done, int total, const QString& what) {
        progress_->setRange(0, total);
        progress_->setValue(done);
        say(what + u"…"_s);
    });
    // The buttons are brought up to date before workDone goes out, so whoever listens finds the
    // page in its new state.
    connect(work_, &TestWork::finished, this, [this] {
        progress_->hide();
        stop_->hide();
        updateActions();
        Q_EMIT workDone();
    });
    updateActions();
}

TestPage::~TestPage() = default;

void TestPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The splitter has no real width until the page is shown, so the sizes are set at the first
    // showing. Later showings leave them alone and keep what the user has dragged.
    if (sized_) {
        return;
    }
    sized_ = true;
    // The lists and the form at the widths they want, the student's view
    // the rest (whole where the window is wide enough, else it scrolls).
    constexpr int listsWidth = 280;
    constexpr int formWidth = 400;
    // The form gets 400 pixels, or more if its smallest width and a vertical scroll bar need more.
    // With a splitter 1920 wide and a form of 400, the preview gets 1920 - 280 - 400 = 1240. At a
    // width of 600 the rest would be -80, so it is held at 1.
    const int form = std::max(formWidth, editor_->minimumSizeHint().width() +
                                             style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    sides_->setSizes({listsWidth, form, std::max(1, sides_->width() - listsWidth - form)});
}

void TestPage::buildActions(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Makes a button and adds it to the row at once, so the order of the calls below is the order
    // on the screen.
    const auto button = [&](const QString& text, const QString& name, const QString& tip) {
        auto* b = new QPushButton(text, bar);
        b->setAccessibleName(name);
        b->setToolTip(tip);
        row->addWidget(b);
        return b;
    };
    open_ = button(u"&Отвори…"_s, u"Отвори въпросник или тест"_s,
                   u"Въпросник от Moodle (XML), GIFT или Aiken, или съдържанието на тест "
                   u"(.toml) (Ctrl+O)"_s);
    open_folder_ = button(u"Отвори пап&ка…"_s, u"Отвори папка с тест"_s,
                          u"Папка с тест, каквато прави вносът на въпросник"_s);
    row->addSpacing(12);
    QPushButton* save_as = button(u"Запи&ши като…"_s, u"Запиши теста в нова папка"_s,
                                  u"Записва теста в нова папка (Запиши е Ctrl+S)"_s);
    QPushButton* check = button(u"Пров&ери"_s, u"Провери теста"_s,
                                u"Проверява теста като vedalin-pack --check (F7)"_s);
    QPushButton* pack = button(u"Пакетира&й…"_s, u"Пакетирай теста в програма"_s,
                               u"Прави програма, която дава този тест (F8)"_s);
    row->addStretch();
    // Under the list they act on (placed there by the constructor).
    // Ctrl+Insert is the desktop's copy, Ctrl+Delete a text box's own.
    add_ = new QPushButton(u"&Добави"_s, this);
    add_->setAccessibleName(u"Добави въпрос"_s);
    add_->setToolTip(u"Нов въпрос след избрания (Ctrl+N)"_s);
    remove_ = new QPushButton(u"Пре&махни"_s, this);
    remove_->setAccessibleName(u"Премахни избрания въпрос"_s);
    remove_->setToolTip(u"Премахва избрания въпрос (Ctrl+Shift+Delete)"_s);
    QPushButton* add = add_;
    QPushButton* remove = remove_;
    // These act on an open test, so updateActions enables them as a group only when there is one.
    // Opening is kept out of the list, since it is how a first test arrives.
    needs_test_ = {save_as, check, pack, add, remove};
    // Besides each button's own letter (Alt and the underlined one), a key
    // of its own from anywhere on the page.
    const std::pair<QKeySequence, QPushButton*> keys[] = {
        {QKeySequence::Open, open_},
        {QKeySequence(Qt::Key_F7), check},
        {QKeySequence(Qt::Key_F8), pack},
        {QKeySequence(Qt::CTRL | Qt::Key_N), add},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), remove},
    };
    for (const auto& [key, target] : keys) {
        // From anywhere in the window while the page is in front (a
        // shortcut of a hidden page does not fire).
        auto* shortcut = new QShortcut(key, this);
        // The key goes through the button's own click, so both ways share one connection and one
        // enabled state. The button is also the context of the connection, which ends with it.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, target, [target = target] {
            if (target->isEnabled()) {
                target->click();
            }
        });
    }

    connect(open_, &QPushButton::clicked, this, [this] { chooseAndOpen(false); });
    connect(open_folder_, &QPushButton::clicked, this, [this] { chooseAndOpen(true); });
    connect(save_as, &QPushButton::clicked, this, [this] { saveAs(); });
    connect(check, &QPushButton::clicked, this, &TestPage::check);
    connect(pack, &QPushButton::clicked, this, &TestPage::pack);
    connect(add, &QPushButton::clicked, this, &TestPage::addQuestion);
    connect(remove, &QPushButton::clicked, this, &TestPage::removeQuestion);
}

bool TestPage::busy() const {
    return work_->busy();
}

// Works out every enabled state afresh from work_, document_ and the current row. Nothing calls it
// by itself, so it has to be called after any of the three changes.
void TestPage::updateActions() {
    const bool idle = !work_->busy();
    // Escape stops the work, and is the window's own the rest of the time.
    stop_key_->setEnabled(!idle);
    open_->setEnabled(idle);
    open_folder_->setEnabled(idle);
    for (QPushButton* b : std::as_const(needs_test_)) {
        b->setEnabled(idle && document_.has_value());
    }
    editor_->setEnabled(idle && document_ && currentQuestion() >= 0);
}

// Dialogs begin beside the file the test came from: a source of /a/b/bank.xml gives /a/b. After
// saveAs the source is the file in the new folder, so the next dialog begins there. With no source
// it is the home folder.
QString TestPage::startFolder() const {
    if (document_ && !document_->source.isEmpty()) {
        return QFileInfo(document_->source).absolutePath();
    }
    return QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
}

void TestPage::say(const QString& text) {
    status_->setText(text);
}

// The text goes to the status line too, so it can still be read and copied once the box is closed.
// exec waits for the answer, and the caller goes on only after that.
void TestPage::refuse(const QString& title, const QString& text) {
    say(text);
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box.setAccessibleName(title);
    box.exec();
}

void TestPage::chooseAndOpen(bool folder) {
    const QString path =
        folder ? QFileDialog::getExistingDirectory(this, u"Отвори папка с тест"_s, startFolder(),
                                                   dialogOptions | QFileDialog::ShowDirsOnly)
               : QFileDialog::getOpenFileName(this, u"Отвори въпросник или тест"_s, startFolder(),
                                              banksFilter, nullptr, dialogOptions);
    if (!path.isEmpty()) {
        openPath(path);
    }
}

// A running job is checked first, so nobody is asked about unsaved changes for an opening that
// would not start. mayDiscard may save the present test, and document_ is replaced only later, in
// opened.
void TestPage::openPath(const QString& path) {
    if (work_->busy() || !mayDiscard()) {
        return;
    }
    progress_->setRange(0, 0);
    progress_->show();
    stop_->show();
    updateActions();
    work_->open(path, [this](OpenedTest result) { opened(std::move(result)); });
}

void TestPage::opened(OpenedTest result) {
    // Set before the result is judged, so the questions left out are listed even when no test came
    // of the bank. On failure the test already open stays as it was.
    left_out_model_->set(result.left_out);
    if (!result.document) {
        refuse(u"Тестът не е отворен"_s, result.error);
        return;
    }
    document_ = std::move(result.document);
    // The decoded pictures are kept by name alone, and another test may use the same name for
    // another picture.
    pictures_.clear();
    // A test without a folder was never saved, so there is nothing to compare it with and it
    // counts as unsaved from the start. One opened from its folder is its own saved copy.
    saved_ = document_->folder.isEmpty() ? std::nullopt : document_;
    test_messages_.set(result.messages);
    // The model gets the address of the value inside the optional. Resetting document_ to empty
    // would leave that pointer without an object, so the model has to be given another first.
    question_model_->reset(&*document_);
    // A style missing from the box gives index -1, and showPreview then reads it as 0. A change of
    // index can redraw the preview at once, so the document and the model are already in place
    // here.
    labels_->setCurrentIndex(labels_->findData(document_->labelStyle()));
    questions_->resizeColumnToContents(QuestionListModel::NumberColumn);
    left_out_->resizeColumnToContents(LeftOutModel::LineColumn);
    left_out_->resizeColumnToContents(LeftOutModel::OrdinalColumn);
    updateTitle();
    chooseQuestion(0);
    say(u"%1 въпроса в теста, %2 пропуснати при вноса."_s.arg(document_->questionCount())
            .arg(result.left_out.size()));
    // What the check says is shown beside the questions from the start.
    check();
}

// The note about unsaved changes is worked out by comparison here, so a method that changes or
// saves the document calls this after it has done so.
void TestPage::updateTitle() {
    if (!document_) {
        return;
    }
    const QString where =
        document_->folder.isEmpty()
            ? u"още не е записан; от %1"_s.arg(QDir::toNativeSeparators(document_->source))
            : u"папка %1"_s.arg(QDir::toNativeSeparators(document_->folder));
    test_title_->setText(
        u"Тестът %1 „%2“: %3 по %4 отговора (%5)%6"_s
            .arg(document_->code(), document_->content.header.title.trimmed())
            .arg(document_->questionCount())
            .arg(document_->optionCount())
            .arg(where, hasUnsavedChanges() ? u" – има незаписани промени"_s : QString()));
}

// Counts from 0 and gives -1 for no test, no row, or a row beyond the questions. Callers use the
// -1 in sums: adding 1 gives 0, which is the number for messages about the whole test and the
// place for a first question.
int TestPage::currentQuestion() const {
    const QModelIndex current = questions_->currentIndex();
    return document_ && current.isValid() && current.row() < document_->questionCount()
               ? current.row()
               : -1;
}

// Takes an index outside the list and brings it to the nearest question: after the last of 5 is
// removed, index 4 becomes 3. An empty test is handled first, because clamp must not get an upper
// bound below the lower one.
void TestPage::chooseQuestion(int index) {
    if (!document_ || document_->questionCount() == 0) {
        showCurrent();
        return;
    }
    index = std::clamp(index, 0, document_->questionCount() - 1);
    questions_->setCurrentIndex(question_model_->index(index, QuestionListModel::TextColumn));
    // The selection sends no signal when the row is already the current one, so the question is
    // shown directly too. When the row does change, showCurrent runs twice with the same outcome.
    showCurrent();
}

// The index must be that of a real question, as it is not checked here. No picture gives an empty
// text, and a named picture without bytes is said to be unread. Sizes are rounded up to whole KiB:
// 1024 bytes give 2047 / 1024 = 1, and 1025 give 2.
QString TestPage::pictureText(int index) const {
    const ContentFile::Question& q = document_->content.questions[index];
    if (q.picture.isEmpty()) {
        return {};
    }
    const QByteArray bytes = document_->pictureBytes(index);
    if (bytes.isEmpty()) {
        return u"%1 (не е прочетена)"_s.arg(q.picture);
    }
    return u"%1, %2 KiB"_s.arg(q.picture).arg((bytes.size() + 1023) / 1024);
}

void TestPage::showCurrent() {
    const int index = currentQuestion();
    // With no question chosen the form and preview are emptied, but the messages about the test as
    // a whole are still shown if a test is open.
    if (index < 0) {
        editor_->clear();
        preview_->clear();
        message_model_->set(document_ ? test_messages_.about(0) : QList<tool::Message>());
        updateActions();
        return;
    }
    editor_->showQuestion(document_->content.questions[index], index + 1, pictureText(index));
    showMessages();
    showPreview();
    updateActions();
}

void TestPage::showMessages() {
    // Question numbers count from 1, so the first row asks for 1, and no row gives -1 + 1 = 0, the
    // whole test.
    message_model_->set(test_messages_.about(currentQuestion() + 1));
    messages_view_->resizeRowsToContents();
}

void TestPage::showPreview() {
    const int index = currentQuestion();
    if (index < 0) {
        preview_->clear();
        return;
    }
    const ContentFile::Question& q = document_->content.questions[index];
    PreviewQuestion shown;
    shown.number = index + 1;
    shown.text = q.text;
    shown.options = q.options;
    shown.picture_flag = document_->pictureFlag(index);
    if (!q.picture.isEmpty()) {
        // A picture is held under its name and never changes under it.
        auto decoded = pictures_.constFind(q.picture);
        // A picture that cannot be decoded is stored as an empty optional, so it too is tried once
        // and not at each redraw, which comes with every edit.
        if (decoded == pictures_.constEnd()) {
            decoded =
                pictures_.insert(q.picture, contentPicture(document_->pictureBytes(index)).picture);
        }
        shown.picture = *decoded;
    }
    preview_->showQuestion(shown, document_->optionCount(), labels_->currentData().toInt());
}

// The form is copied into the document first, since the list, the preview and the title are all
// drawn from the document. The messages stay those of the last check.
void TestPage::questionEdited() {
    const int index = currentQuestion();
    if (index < 0) {
        return;
    }
    editor_->apply(document_->content.questions[index]);
    question_model_->questionChanged(index);
    showPreview();
    updateTitle();
}

void TestPage::addQuestion() {
    if (!document_) {
        return;
    }
    constexpr int mostQuestions = 69;
    // A test of 68 questions still takes one more; at 69 the addition is refused.
    if (document_->questionCount() >= mostQuestions) {
        refuse(u"Въпросът не е добавен"_s,
               u"Един тест има най-много %1 въпроса."_s.arg(mostQuestions));
        return;
    }
    // The new question goes right after the chosen one: with index 2 chosen it gets index 3 and
    // number 4. With none chosen it goes to the front.
    const int at = currentQuestion() + 1;
    document_->addQuestion(at);
    question_model_->reset(&*document_);
    chooseQuestion(at);
    updateTitle();
    editor_->textBox()->setFocus();
}

void TestPage::removeQuestion() {
    const int index = currentQuestion();
    if (index < 0) {
        return;
    }
    QMessageBox box(QMessageBox::Question, u"Премахване на въпрос"_s,
                    u"Да бъде ли премахнат въпрос %1?"_s.arg(index + 1),
                    QMessageBox::Yes | QMessageBox::No, this);
    // No is the default, so pressing Enter without reading does not remove the question.
    box.setDefaultButton(QMessageBox::No);
    box.setAccessibleName(u"Премахване на въпрос"_s);
    if (box.exec() != QMessageBox::Yes) {
        return;
    }
    document_->removeQuestion(index);
    question_model_->reset(&*document_);
    // The same index now holds the question that followed, so the choice moves on to it, or back
    // to the new last one when the end was removed.
    chooseQuestion(index);
    updateTitle();
}

// The file passes through reading within a size limit, recognition of its kind, decoding and the
// limit on its dimensions before the document is touched. A refusal at any step leaves the
// question with the picture it had.
void TestPage::choosePicture() {
    const int index = currentQuestion();
    if (index < 0) {
        return;
    }
    const QString path =
        QFileDialog::getOpenFileName(this, u"Картинка на въпрос %1"_s.arg(index + 1), startFolder(),
                                     picturesFilter, nullptr, dialogOptions);
    if (path.isEmpty()) {
        return;
    }
    const QString name = QFileInfo(path).fileName();
    const QString refused = u"Картинката не е сложена"_s;
    const FolderFile file = readFolderFile(path, largestFolderFile);
    if (!file.read()) {
        refuse(refused, u"%1 %2."_s.arg(name, file.error));
        return;
    }
    const std::optional<PictureKind> kind = pictureKind(file.bytes);
    const ContentPicture picture = contentPicture(file.bytes);
    // Both are needed: the kind is stored with the bytes, and a file of a known kind can still
    // fail to decode. The problem reported by the decoder chooses between the two texts.
    if (!kind || !picture.picture) {
        refuse(refused, picture.problem == PictureProblem::NotAPicture
                            ? u"%1 не е картинка GIF, PNG или JPEG."_s.arg(name)
                            : u"%1 не може да бъде разчетена като картинка."_s.arg(name));
        return;
    }
    // The room for a picture depends on how many options the test has, so it is worked out for
    // this test and not taken as a constant.
    const PictureRoom room = labPictureRoom(labScreenLayout(document_->optionCount()));
    if (!barsReachPicture(picture.picture->width, picture.picture->height, room)) {
        refuse(refused, u"%1 е %2 × %3 точки: плъзгачите на полето за картинки не стигат "
                        u"краищата ѝ. Намалете я."_s.arg(name)
                            .arg(picture.picture->width)
                            .arg(picture.picture->height));
        return;
    }
    document_->setPicture(index, file.bytes, *kind);
    // setPicture decides the name, so it is read back from the question. Storing the decoded
    // picture under it spares showPreview from decoding the same bytes again.
    pictures_.insert(document_->content.questions[index].picture, picture.picture);
    editor_->setPictureText(pictureText(index));
    showPreview();
    updateTitle();
    // Being larger than the room is no reason to refuse as long as the scroll bars reach the
    // edges; the teacher is told that pupils will have to scroll.
    if (picture.picture->width > room.width || picture.picture->height > room.height) {
        say(u"Картинката е %1 × %2 точки, а полето ѝ на екран 1024 × 768 показва %3 × %4: "
            u"ученикът ще я разглежда с плъзгачите."_s.arg(picture.picture->width)
                .arg(picture.picture->height)
                .arg(room.width)
                .arg(room.height));
    }
}

void TestPage::removePicture() {
    const int index = currentQuestion();
    if (index < 0) {
        return;
    }
    document_->removePicture(index);
    editor_->setPictureText({});
    showPreview();
    updateTitle();
}

// Compares contents and does not keep a flag, so typing a change and then typing it back leaves
// nothing unsaved. A test with no saved copy is always unsaved.
bool TestPage::hasUnsavedChanges() const {
    if (!document_) {
        return false;
    }
    return !saved_ || saved_->content != document_->content || saved_->files != document_->files;
}

// True means the caller may replace the test. Choosing to save passes on the result of save, so a
// failed or cancelled save also keeps the test; closing the question or any other answer does the
// same.
bool TestPage::mayDiscard() {
    if (!hasUnsavedChanges()) {
        return true;
    }
    switch (askAboutUnsaved(this, u"Тестът %1"_s.arg(document_->code()),
                            u"преди да се отвори друг"_s)) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

// With no test there is nothing to lose, so it returns true and the caller may go on. A test that
// has no folder yet is sent to saveAs, which asks for one.
bool TestPage::save() {
    if (!document_) {
        return true;
    }
    if (document_->folder.isEmpty()) {
        return saveAs();
    }
    QString error;
    if (!saveTest(*document_, QString(), &error)) {
        refuse(u"Тестът не е записан"_s, error + u'.');
        return false;
    }
    // Reached only after a successful write. Moving it earlier would make changes that failed to
    // reach the disk look saved.
    saved_ = document_;
    updateTitle();
    say(u"Тестът е записан в %1."_s.arg(QDir::toNativeSeparators(document_->folder)));
    return true;
}

// An optional that already holds a value is assigned in place, so the pointer the question model
// has stays good and no reset is needed. That is what keeps the chosen row.
bool TestPage::saveAs() {
    if (!document_) {
        return true;
    }
    const QString suggested = QDir(startFolder()).filePath(document_->code());
    const QString path =
        QFileDialog::getSaveFileName(this, u"Запиши теста в нова папка"_s, suggested, QString(),
                                     nullptr, dialogOptions | QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) {
        return false;
    }
    QString error;
    // The save works on a copy, so if it fails the open test keeps its old folder and source.
    TestDocument saving = *document_;
    if (!saveTest(saving, path, &error)) {
        refuse(u"Тестът не е записан"_s, error + u'.');
        return false;
    }
    // From here on the test comes from its own file in the new folder, which is what startFolder
    // and the title go by.
    saving.source = QDir(saving.folder).filePath(saving.toml_name);
    // The same test in its new place: the list and the question chosen stay.
    document_ = saving;
    saved_ = document_;
    updateTitle();
    say(u"Тестът е записан в %1."_s.arg(QDir::toNativeSeparators(document_->folder)));
    return true;
}

void TestPage::check() {
    // Does nothing without a test or while other work runs, so the button, the key and opened can
    // all call it without asking first.
    if (!document_ || work_->busy()) {
        return;
    }
    progress_->setRange(0, 0);
    progress_->show();
    stop_->show();
    updateActions();
    work_->check(*document_, [this](PackedTest result) { checked(std::move(result)); });
}

void TestPage::checked(PackedTest result) {
    // The messages are replaced before the model is told, since it reads them through its pointer.
    // The last message becomes the status line, and a result without messages clears it.
    test_messages_.set(result.messages);
    question_model_->messagesChanged();
    showMessages();
    say(result.messages.isEmpty() ? QString() : result.messages.last().text);
}

void TestPage::pack() {
    if (!document_ || work_->busy()) {
        return;
    }
    const QString suggested = QDir(startFolder()).filePath(document_->code().toLower());
    // The name offered is the test's code in small letters, in the folder the test came from.
    // Unlike saveAs, this dialog keeps Qt's own question before an existing file is overwritten.
    const QString output =
        QFileDialog::getSaveFileName(this, u"Пакетирай: къде да бъде записана програмата"_s,
                                     suggested, QString(), nullptr, dialogOptions);
    if (output.isEmpty()) {
        return;
    }
    progress_->setRange(0, 0);
    progress_->show();
    stop_->show();
    updateActions();
    work_->pack(*document_, output,
                [this, output](PackedTest result) { packed(std::move(result), output); });
}

void TestPage::packed(PackedTest result, const QString& output) {
    // A copy is passed on, so result can still be read below. The messages of the packing thus
    // replace those of the last check in the list, whether it succeeded or failed.
    checked(result);
    if (result.status == tool::Status::Failed) {
        refuse(u"Програмата не е направена"_s, result.messages.isEmpty()
                                                   ? u"Тестът не може да бъде пакетиран."_s
                                                   : result.messages.last().text);
        return;
    }
    say(u"Програмата е записана: %1. Тя търси %2.CFG в папката на теста."_s.arg(
        QDir::toNativeSeparators(output), document_->code()));
}

void TestPage::stopWork() {
    work_->stop();
}

} // namespace vedalin::desk
