/*
 * Builds the results page and keeps its lists, runs table, figures, plots and import report in
 * step with one open archive. openArchive reads what the archive holds and fills the tests; that
 * fills the classes and leads to loadRuns, which fetches the runs, and to showRuns, which filters
 * them by name and asks for the figures that showFigures and showTest put up. Imports and removals
 * end by opening the archive again, which runs the same chain anew. Long work goes through work_
 * and answers in callbacks; two counters let late answers for runs and figures be dropped.
 */
#include "results_section.h"

#include "desk_context.h"
#include "lab_file.h"
#include "lesson/lesson_settings.h"
#include "output_file.h"
#include "report_cells.h"
#include "results_plots.h"
#include "results_work.h"
#include "runs_model.h"
#include "text_folding.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

namespace vedalin::desk {

namespace {

using Kind = tool::Message::Kind;

// The progress bar's steps: fine enough for a smooth bar over any import.
constexpr int progressSteps = 1000;
// A doubtful question's row, as the report marks it.
const QColor doubtfulRow(0xfb, 0xe9, 0xe7);
// The rows the runs table measures its columns by, and the room around a
// row's text.
constexpr int measuredRows = 200;
// Added to the font's height when the runs table is built: a font 17 pixels high gives rows of 23.
constexpr int rowPadding = 6;
// The characters the test's and the class's lists show.
constexpr int shownTestLength = 14;
constexpr int shownClassLength = 12;
// The name field's least width in average characters of its own font: at 7 pixels a character it
// comes to 126 pixels.
constexpr int shownNameLength = 18;
// The runs a removal's question lists before it counts the rest.
constexpr int removalListed = 200;

// A driver's words for a server that wants a password it was not given.
bool wantsPassword(const tool::Outcome& outcome) {
    // Messages of every kind are looked at, Info too, and the first that holds the word decides.
    // openArchive offers its password box on this answer.
    for (const tool::Message& m : outcome.messages) {
        if (m.text.contains(QStringLiteral("password"), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// The one line worth showing for an outcome that did not succeed: the first message that is not
// Info, else the last message, else an empty string. For Info, Warning, Fault it gives the
// Warning's text, since order decides and not gravity.
QString firstFault(const tool::Outcome& outcome) {
    for (const tool::Message& m : outcome.messages) {
        if (m.kind != Kind::Info) {
            return m.text;
        }
    }
    return outcome.messages.isEmpty() ? QString() : outcome.messages.last().text;
}

// Qt's own file dialog rather than the desktop's: the same everywhere, and
// driven by keys alone.
QFileDialog::Options dialogOptions() {
    return QFileDialog::DontUseNativeDialog;
}

// A line of text asked in a box of its own; a password is never shown.
std::optional<QString> askLine(QWidget* parent, const QString& title, const QString& label,
                               const QString& accessible, QLineEdit::EchoMode echo,
                               const QString& initial = {}) {
    // The box is on the stack and owns the widgets made below as its children, so they all go when
    // the function returns; what was typed has to be copied out before that.
    QDialog box(parent);
    box.setWindowTitle(title);
    box.setAccessibleName(title);
    auto* layout = new QVBoxLayout(&box);
    auto* caption = new QLabel(label, &box);
    caption->setWordWrap(true);
    auto* line = new QLineEdit(initial, &box);
    line->setEchoMode(echo);
    line->setAccessibleName(accessible);
    line->setMinimumWidth(420);
    caption->setBuddy(line);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &box);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("Добре"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Отказ"));
    layout->addWidget(caption);
    layout->addWidget(line);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    // Cancelling and accepting a blank line mean the same to the caller, nullopt. Trimming serves
    // the test only here, so a line of nothing but spaces counts as blank, even for a password.
    if (box.exec() != QDialog::Accepted || line->text().trimmed().isEmpty()) {
        line->clear();
        return std::nullopt;
    }
    // A password is returned exactly as typed, as a space at its end may belong to it; other text
    // loses its outer spaces.
    QString text = echo == QLineEdit::Password ? line->text() : line->text().trimmed();
    line->clear();
    return text;
}

// A list to choose from, its drop-down named after it.
QComboBox* list(const QString& accessible, int shown_length, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setAccessibleName(accessible);
    // The drop-down is a widget of its own and does not take over the box's accessible name.
    box->view()->setAccessibleName(accessible + QStringLiteral(": избор"));
    // With a length given, the box keeps that width however long its entries are, so a long test
    // name cannot widen the page. With 0 it grows to fit its contents.
    if (shown_length > 0) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(shown_length);
    } else {
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    }
    return box;
}

QPushButton* button(const QString& text, const QString& accessible, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(accessible);
    return b;
}

// Rebuilds the table from the report's cells. The columns before first_header_column are not made
// into cells; when there are such columns, the first of them labels the rows.
void fillTable(QTableWidget* table, const ReportCells& cells, int first_header_column) {
    table->clear();
    // Column numbers shift by the header columns: with 4 heads and first_header_column 1 the table
    // has 3 columns, and cell 2 of a row lands in column 1.
    table->setColumnCount(int(cells.heads.size()) - first_header_column);
    table->setRowCount(int(cells.rows.size()));
    QStringList heads = cells.heads.mid(first_header_column);
    table->setHorizontalHeaderLabels(heads);
    QStringList labels;
    for (int r = 0; r < cells.rows.size(); ++r) {
        const QStringList& row = cells.rows[r];
        // One label is added per row, an empty one for an empty row, so that labels stay level
        // with their rows.
        if (first_header_column > 0) {
            labels << row.value(0);
        }
        for (qsizetype c = first_header_column; c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(row[c]);
            // Leaving out the editable flag makes the cell read-only by itself, while it can still
            // be selected.
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, int(c - first_header_column), item);
        }
    }
    if (first_header_column > 0) {
        table->setVerticalHeaderLabels(labels);
    }
    table->resizeColumnsToContents();
}

} // namespace

// The archive "Урок" imports a lesson's runs into: the teacher's one archive.
const QString ResultsSection::archiveKey = QStringLiteral("archive/file");

// The page: what is dropped on it is imported.
class ResultsSection::Page : public QWidget {
public:
    // Without setAcceptDrops Qt would deliver neither of the two events handled below.
    explicit Page(ResultsSection& section) : section_(section) { setAcceptDrops(true); }

protected:
    // The drag is accepted only if dropEvent could use it. A drag refused here is shown as refused
    // while it is over the page, and no drop follows.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (paths(event->mimeData()).isEmpty()) {
            return;
        }
        event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        const QStringList dropped = paths(event->mimeData());
        if (dropped.isEmpty()) {
            return;
        }
        event->acceptProposedAction();
        section_.importPaths(dropped);
    }

private:
    // All or nothing: a single address that is not a local file empties the whole list, so two
    // files dragged together with a web link import nothing, rather than two of three without a
    // word.
    static QStringList paths(const QMimeData* data) {
        QStringList out;
        if (data == nullptr || !data->hasUrls()) {
            return out;
        }
        for (const QUrl& url : data->urls()) {
            if (!url.isLocalFile()) {
                return {};
            }
            out << url.toLocalFile();
        }
        return out;
    }

    // A plain reference, so the section has to outlive its page; ~ResultsSection sees to it by
    // deleting the page itself.
    ResultsSection& section_;
};

// build() comes first because restoreArchive() leads to callbacks that write into the page's
// widgets and rely on the connections made there.
ResultsSection::ResultsSection(DeskContext& context)
    : context_(context), work_(std::make_unique<ResultsWork>()) {
    build();
    restoreArchive();
}

ResultsSection::~ResultsSection() {
    // The work first: nothing comes back to a page that is gone.
    work_.reset();
    delete page_;
}

// The page stays the section's own: its destructor deletes it.
QWidget* ResultsSection::widget() {
    return page_;
}

// Only imports are stopped here; other work is left to the end of work_ in the destructor.
void ResultsSection::aboutToClose() {
    work_->stopImports();
}

// Makes the widgets from top to bottom, switches off what has nothing to act on yet, and connects
// the signals last, so that the first values set on the widgets do not start a load. The page is
// the context of the connections that call into the section, which therefore end when the page is
// destroyed.
void ResultsSection::build() {
    page_ = new Page(*this);
    QWidget* page = page_;
    auto* layout = new QVBoxLayout(page);

    // The archive.
    auto* archive_row = new QHBoxLayout;
    auto* archive_label = new QLabel(QStringLiteral("Архив:"), page);
    archive_ = new QLineEdit(page);
    archive_->setReadOnly(true);
    archive_->setPlaceholderText(QStringLiteral("няма отворен архив"));
    archive_->setAccessibleName(QStringLiteral("Архив"));
    archive_label->setBuddy(archive_);
    auto* open = button(QStringLiteral("&Отвори архив…"), QStringLiteral("Отвори архив"), page);
    auto* make = button(QStringLiteral("Нов ар&хив…"), QStringLiteral("Нов архив"), page);
    auto* server = button(QStringLiteral("С&ървър…"), QStringLiteral("Архив на сървър"), page);
    archive_row->addWidget(archive_label);
    archive_row->addWidget(archive_, 1);
    archive_row->addWidget(open);
    archive_row->addWidget(make);
    archive_row->addWidget(server);
    layout->addLayout(archive_row);

    // Collecting.
    auto* import_row = new QHBoxLayout;
    import_folder_ = button(QStringLiteral("&Внеси папка…"), QStringLiteral("Внеси папка"), page);
    import_files_ =
        button(QStringLiteral("Внеси фа&йлове…"), QStringLiteral("Внеси файлове"), page);
    progress_ = new QProgressBar(page);
    progress_->setAccessibleName(QStringLiteral("Напредък на внасянето"));
    progress_->setRange(0, progressSteps);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_text_ = new QLabel(page);
    progress_text_->setAccessibleName(QStringLiteral("Внася се"));
    progress_text_->setMinimumWidth(320);
    stop_ = button(QStringLiteral("Спри"), QStringLiteral("Спри внасянето"), page);
    // Esc, as a box's Esc gives up what it was asked.
    stop_->setShortcut(Qt::Key_Escape);
    stop_->setToolTip(QStringLiteral("Esc"));
    stop_->setEnabled(false);
    import_row->addWidget(import_folder_);
    import_row->addWidget(import_files_);
    import_row->addWidget(progress_, 1);
    import_row->addWidget(progress_text_, 1);
    import_row->addWidget(stop_);
    layout->addLayout(import_row);

    // The choice, in two rows so that the section fits a 1024-wide screen:
    // the test, the class and the dates, then the name and the attempts.
    auto* filter_row = new QHBoxLayout;
    auto* name_row = new QHBoxLayout;
    // The buddy lets the letter marked with & in the label move the focus to the field, which has
    // no caption of its own to carry it.
    const auto labelled = [&](QHBoxLayout* row, const QString& text, QWidget* field) {
        auto* label = new QLabel(text, page);
        label->setBuddy(field);
        row->addWidget(label);
        row->addWidget(field);
    };
    test_ = list(QStringLiteral("Тест"), shownTestLength, page);
    class_ = list(QStringLiteral("Клас"), shownClassLength, page);
    labelled(filter_row, QStringLiteral("Т&ест:"), test_);
    labelled(filter_row, QStringLiteral("Кла&с:"), class_);
    from_on_ = new QCheckBox(QStringLiteral("От &дата:"), page);
    from_on_->setAccessibleName(QStringLiteral("От дата"));
    from_ = new QDateEdit(QDate::currentDate(), page);
    from_->setAccessibleName(QStringLiteral("Начална дата"));
    to_on_ = new QCheckBox(QStringLiteral("До дата:"), page);
    to_on_->setAccessibleName(QStringLiteral("До дата"));
    to_ = new QDateEdit(QDate::currentDate(), page);
    to_->setAccessibleName(QStringLiteral("Крайна дата"));
    // The fields start disabled, as their check boxes start unchecked; the toggled connections
    // further down keep the two in step.
    for (QDateEdit* date : {from_, to_}) {
        date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        date->setCalendarPopup(true);
        date->setEnabled(false);
    }
    filter_row->addWidget(from_on_);
    filter_row->addWidget(from_);
    filter_row->addWidget(to_on_);
    filter_row->addWidget(to_);
    filter_row->addStretch();
    name_ = new QLineEdit(page);
    name_->setAccessibleName(QStringLiteral("Име"));
    name_->setPlaceholderText(QStringLiteral("част от името"));
    // Has to come before the search for the button, because this call is what creates it.
    name_->setClearButtonEnabled(true);
    // The clear button is the field's one button.
    for (QToolButton* clear : name_->findChildren<QToolButton*>()) {
        clear->setAccessibleName(QStringLiteral("Изчисти името"));
    }
    name_->setMinimumWidth(name_->fontMetrics().averageCharWidth() * shownNameLength);
    labelled(name_row, QStringLiteral("И&ме:"), name_);
    all_attempts_ = new QCheckBox(QStringLiteral("Вси&чки опити"), page);
    all_attempts_->setAccessibleName(QStringLiteral("Всички опити"));
    name_row->addWidget(all_attempts_);
    name_row->addStretch();
    count_ = new QLabel(page);
    count_->setAccessibleName(QStringLiteral("Брой работи"));
    name_row->addWidget(count_);
    layout->addLayout(filter_row);
    layout->addLayout(name_row);

    auto* split = new QSplitter(Qt::Vertical, page);
    split->setAccessibleName(QStringLiteral("Работи и показатели"));
    model_ = new RunsModel(page);
    // The view shows this proxy, so a row number from the table is not a row number in model_.
    // Code that goes from a selection to a run has to pass through mapToSource, as removeChosen
    // and copySelectedRuns do.
    sorted_ = new QSortFilterProxyModel(page);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(RunsModel::SortRole);
    sorted_->setSortLocaleAware(true);
    table_ = new QTableView(split);
    table_->setAccessibleName(QStringLiteral("Работи"));
    table_->setModel(sorted_);
    table_->setSortingEnabled(true);
    // Switching sorting on sorts at once by the header's current column. Column -1 takes that
    // back, and the runs stand in the model's own order until a heading is clicked.
    table_->sortByColumn(-1, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->setWordWrap(false);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + rowPadding);
    // Each column as wide as the first rows need, the name taking the rest.
    table_->horizontalHeader()->setResizeContentsPrecision(measuredRows);
    // Sets the mode for all columns, so the exception for the name has to follow it; the other way
    // round the name would lose its stretch.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(RunsModel::Name, QHeaderView::Stretch);
    auto* copy = new QAction(QStringLiteral("Копирай"), table_);
    copy->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies runs only while the table itself has the focus, so the text fields on the page
    // keep their own copying.
    copy->setShortcutContext(Qt::WidgetShortcut);
    table_->addAction(copy);
    QObject::connect(copy, &QAction::triggered, page, [this] { copySelectedRuns(); });

    // The test whose figures, plots and items the tabs show, above them.
    auto* lower = new QWidget(split);
    auto* lower_layout = new QVBoxLayout(lower);
    lower_layout->setContentsMargins(0, 0, 0, 0);
    auto* figures_row = new QHBoxLayout;
    // Length 0 lets this list grow to its longest test code.
    figures_test_ = list(QStringLiteral("Показатели за тест"), 0, lower);
    auto* figures_label = new QLabel(QStringLiteral("Показатели &за тест:"), lower);
    figures_label->setBuddy(figures_test_);
    figures_note_ = new QLabel(lower);
    figures_note_->setAccessibleName(QStringLiteral("Работи в показателите"));
    figures_row->addWidget(figures_label);
    figures_row->addWidget(figures_test_);
    figures_row->addWidget(figures_note_, 1);
    lower_layout->addLayout(figures_row);
    views_ = new QTabWidget(lower);
    views_->setAccessibleName(QStringLiteral("Изгледи"));
    lower_layout->addWidget(views_, 1);
    // The figures of the whole test, per class beside all.
    auto* figures_page = new QWidget;
    auto* figures_layout = new QVBoxLayout(figures_page);
    figures_ = new QTableWidget(figures_page);
    figures_->setAccessibleName(QStringLiteral("Показатели на теста"));
    figures_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    figures_layout->addWidget(figures_, 1);
    // addTab takes over ownership of the page, which is why it was made without a parent; the same
    // holds for the other tabs.
    views_->addTab(figures_page, QStringLiteral("Показатели"));
    // The report's plots.
    auto* plots = new QWidget;
    auto* plots_layout = new QVBoxLayout(plots);
    scores_plot_ = new PlotView(QStringLiteral("Разпределение на процента"), plots);
    auto* plots_row = new QHBoxLayout;
    grades_plot_ = new PlotView(QStringLiteral("Оценки"), plots);
    items_plot_ = new PlotView(QStringLiteral("Въпроси"), plots);
    plots_layout->addWidget(scores_plot_);
    plots_row->addWidget(grades_plot_);
    plots_row->addWidget(items_plot_);
    plots_row->addStretch();
    plots_layout->addLayout(plots_row);
    plots_layout->addStretch();
    auto* plots_scroll = new QScrollArea;
    plots_scroll->setAccessibleName(QStringLiteral("Графики"));
    plots_scroll->setWidget(plots);
    // The plots have fixed sizes, so a larger window only widens the space around them, while a
    // smaller one brings up the scroll bars.
    plots_scroll->setWidgetResizable(true);
    views_->addTab(plots_scroll, QStringLiteral("Графики"));
    // The item analysis.
    items_ = new QTableWidget;
    items_->setAccessibleName(QStringLiteral("Анализ на въпросите"));
    items_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    items_->verticalHeader()->hide();
    views_->addTab(items_, QStringLiteral("Въпроси"));
    // What the imports said.
    auto* report_page = new QWidget;
    auto* report_layout = new QVBoxLayout(report_page);
    import_report_ = new QListWidget(report_page);
    import_report_->setAccessibleName(QStringLiteral("Доклад от внасянето"));
    import_report_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    import_report_->setWordWrap(true);
    auto* report_buttons = new QHBoxLayout;
    auto* copy_report =
        button(QStringLiteral("Копирай"), QStringLiteral("Копирай доклада"), report_page);
    auto* save_report =
        button(QStringLiteral("Запиши…"), QStringLiteral("Запиши доклада"), report_page);
    report_buttons->addWidget(copy_report);
    report_buttons->addWidget(save_report);
    report_buttons->addStretch();
    report_layout->addWidget(import_report_, 1);
    report_layout->addLayout(report_buttons);
    // This tab has to stay the last one added: importPaths brings it to the front as count() - 1.
    views_->addTab(report_page, QStringLiteral("Внасяне"));
    split->addWidget(table_);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    // What is done with the choice.
    auto* action_row = new QHBoxLayout;
    report_ = button(QStringLiteral("Отвор&и отчета"), QStringLiteral("Отвори отчета"), page);
    export_ = button(QStringLiteral("Е&кспорт в CSV…"), QStringLiteral("Експорт в CSV"), page);
    remove_ =
        button(QStringLiteral("Изтрий из&браните…"), QStringLiteral("Изтрий избраните"), page);
    status_ = new QLabel(page);
    status_->setAccessibleName(QStringLiteral("Състояние"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setWordWrap(true);
    action_row->addWidget(report_);
    action_row->addWidget(export_);
    action_row->addWidget(remove_);
    action_row->addWidget(status_, 1);
    layout->addLayout(action_row);
    // Each button waits for something to act on: the report and the export for runs, the removal
    // for a selection, the two imports for an opened archive.
    report_->setEnabled(false);
    export_->setEnabled(false);
    remove_->setEnabled(false);
    import_folder_->setEnabled(false);
    import_files_->setEnabled(false);

    QObject::connect(open, &QPushButton::clicked, page, [this] { chooseArchiveFile(); });
    QObject::connect(make, &QPushButton::clicked, page, [this] { makeArchive(); });
    QObject::connect(server, &QPushButton::clicked, page, [this] { chooseServer(); });
    QObject::connect(import_folder_, &QPushButton::clicked, page, [this] { chooseFolder(); });
    QObject::connect(import_files_, &QPushButton::clicked, page, [this] { chooseFiles(); });
    QObject::connect(stop_, &QPushButton::clicked, page, [this] { work_->stopImports(); });
    // Rebuilds the classes for the chosen test, keeps the class chosen before if it is still
    // there, then loads the runs. openArchive emits this signal by hand to start the same steps.
    QObject::connect(test_, &QComboBox::currentIndexChanged, page, [this] {
        // The classes of the test chosen.
        const QString chosen = class_->currentData().toString();
        const QString test = foldedCode(test_->currentData().toString());
        QMap<QString, QString> classes;
        // Keyed by the folded name, so spellings that fold alike become one entry, shown in the
        // spelling met last, and the entries come out in the order of their keys.
        for (const Archive::Holding& h : std::as_const(holdings_)) {
            if (test.isEmpty() || foldedCode(h.test_code) == test) {
                classes.insert(foldedCode(h.class_name), h.class_name);
            }
        }
        // Clearing and refilling the list would otherwise report a change of class, and each
        // report would call loadRuns. With the signals held back there is one load, the call at
        // the end.
        const QSignalBlocker quiet(class_);
        class_->clear();
        class_->addItem(QStringLiteral("всички класове"), QString());
        for (const QString& name : classes) {
            // A run without a class is taken by every choice of class.
            if (!name.trimmed().isEmpty()) {
                class_->addItem(printable(name), name);
            }
        }
        // Entry 0 is the choice of all classes, and it is also the fallback when the old class is
        // not held for the new test (findData gives -1).
        const int again = class_->findData(chosen);
        class_->setCurrentIndex(again > 0 ? again : 0);
        loadRuns();
    });
    QObject::connect(class_, &QComboBox::currentIndexChanged, page, [this] { loadRuns(); });
    // The check box switches its field on and off; whether the date counts is read from the box
    // itself, in filter().
    QObject::connect(from_on_, &QCheckBox::toggled, from_, &QWidget::setEnabled);
    QObject::connect(to_on_, &QCheckBox::toggled, to_, &QWidget::setEnabled);
    for (QCheckBox* on : {from_on_, to_on_}) {
        QObject::connect(on, &QCheckBox::toggled, page, [this] { loadRuns(); });
    }
    for (QDateEdit* date : {from_, to_}) {
        QObject::connect(date, &QDateEdit::dateChanged, page, [this] { loadRuns(); });
    }
    // The name and the attempts are applied to the runs already in memory, so these two call
    // showRuns and do not ask the archive again; the test, the class and the dates do.
    QObject::connect(name_, &QLineEdit::textChanged, page, [this] { showRuns(); });
    QObject::connect(all_attempts_, &QCheckBox::toggled, page, [this] { showRuns(); });
    QObject::connect(figures_test_, &QComboBox::currentIndexChanged, page,
                     [this](int index) { showTest(index); });
    // Connected after setModel, which gives the table a new selection model; a connection to an
    // earlier one would hear nothing.
    QObject::connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, page,
                     [this] { remove_->setEnabled(table_->selectionModel()->hasSelection()); });
    QObject::connect(report_, &QPushButton::clicked, page, [this] { writeReport(); });
    QObject::connect(export_, &QPushButton::clicked, page, [this] { exportChoice(); });
    QObject::connect(remove_, &QPushButton::clicked, page, [this] { removeChosen(); });
    QObject::connect(copy_report, &QPushButton::clicked, page, [this] { copyImportReport(); });
    QObject::connect(save_report, &QPushButton::clicked, page, [this] { saveImportReport(); });

    // An import starting while others wait resets the bar to 0, so the bar measures one import and
    // the text tells how many are still to come.
    QObject::connect(work_.get(), &ResultsWork::importStarted, page, [this](int waiting) {
        stop_->setEnabled(true);
        progress_->setValue(0);
        progress_text_->setText(waiting > 0 ? QStringLiteral("Внасяне (%1 чакат)…").arg(waiting)
                                            : QStringLiteral("Внасяне…"));
    });
    QObject::connect(
        work_.get(), &ResultsWork::importProgress, page, [this](const ImportProgress& p) {
            // The share done, scaled to progressSteps: 250 of 1000 gives 250, a quarter of the
            // bar. A total of 0, not known or nothing to read, leaves the bar empty instead of
            // dividing by zero.
            progress_->setValue(p.total > 0 ? int(p.done * progressSteps / p.total) : 0);
            progress_text_->setText(
                QStringLiteral("%1 %2: %3 реда (файл %4 от %5)")
                    .arg(p.storing ? QStringLiteral("Внася се") : QStringLiteral("Проверява се"),
                         p.file)
                    .arg(QLocale().toString(p.lines))
                    .arg(p.file_number)
                    .arg(p.files));
        });
    QObject::connect(work_.get(), &ResultsWork::importLine, page, [this](const tool::Message& m) {
        // Given the list as its parent, the item adds itself at the end. Info lines keep the
        // list's own colour.
        auto* item = new QListWidgetItem(m.text, import_report_);
        if (m.kind == Kind::Fault) {
            item->setForeground(QColor(0xa0, 0x20, 0x20));
        } else if (m.kind == Kind::Warning) {
            item->setForeground(QColor(0x80, 0x50, 0x00));
        }
    });
    QObject::connect(
        work_.get(), &ResultsWork::importEnded, page, [this](const ImportedResults& r) {
            // Only when no import is left do the stop button and the bar go to rest; with more to
            // come they are left for the next one to use.
            if (work_->imports() == 0) {
                stop_->setEnabled(false);
                progress_->setValue(r.totals.stopped ? 0 : progressSteps);
                progress_text_->setText(r.totals.stopped ? QStringLiteral("Внасянето е спряно.")
                                                         : QStringLiteral("Внасянето завърши."));
            }
            if (!r.messages.isEmpty()) {
                say(r.totals.stopped
                        ? QStringLiteral("Внасянето е спряно. ") + r.messages.last().text
                        : r.messages.last().text);
            }
            // Read again even after a stopped import, so that tests, classes and runs show what
            // the archive holds now. place_ carries the password, so a server's is not asked for
            // again.
            openArchive(place_, true);
        });
}

void ResultsSection::say(const QString& text) {
    status_->setText(text);
}

// Reopens the location remembered in the settings, or else the lessons' archive if its file
// exists. With neither, nothing is opened and the import buttons stay off.
void ResultsSection::restoreArchive() {
    QString location = DeskSettings().value(archiveKey).toString();
    if (location.isEmpty() && QFileInfo::exists(lesson_settings::archiveFile())) {
        // The archive the lessons go into when the teacher chose none.
        location = lesson_settings::archiveFile();
    }
    if (!location.isEmpty()) {
        // Quietly, because this runs while the section is being constructed: a failure goes to the
        // status line and not into a warning box.
        openArchive({location, QString(), Archive::Opening::ExistingOnly}, true);
    }
}

// Reads the archive's contents and, only if that succeeds, makes it the open one: place_, the
// holdings, the remembered setting and the lists all change in the callback. On failure the
// archive opened before stays in use. With quietly set, a fault is told in the status line alone.
void ResultsSection::openArchive(ArchivePlace place, bool quietly) {
    if (place.location.isEmpty()) {
        return;
    }
    work_->onArchive<ArchiveContents>(
        [place] { return archiveContents(place); },
        [this, place, quietly](const ArchiveContents& contents) {
            if (contents.status != tool::Status::Done) {
                // The question is put only if no password was given, so the retry with one cannot
                // ask a second time: a wrong password ends in the fault below. Cancelling the box
                // ends there as well.
                if (Archive::isServer(place.location) && place.password.isEmpty() &&
                    wantsPassword(contents)) {
                    const std::optional<QString> password =
                        askLine(page_, QStringLiteral("Парола"),
                                QStringLiteral("Паролата за %1:")
                                    .arg(Archive::displayLocation(place.location)),
                                QStringLiteral("Парола"), QLineEdit::Password);
                    if (password) {
                        // A copy, since the captured place is const. The whole opening is started
                        // again with it, and this answer is done with.
                        ArchivePlace with = place;
                        with.password = *password;
                        openArchive(with, quietly);
                        return;
                    }
                }
                say(firstFault(contents));
                if (!quietly) {
                    QMessageBox::warning(page_, QStringLiteral("Архив"), firstFault(contents));
                }
                return;
            }
            // Has to be worked out before place_ is overwritten. It tells a new archive, where the
            // choices start afresh, from the same one read again, where they are kept.
            const bool another = place.location != place_.location;
            place_ = place;
            // Creating is allowed for the first opening alone; later loads, imports and removals
            // ask for an archive that is already there.
            place_.opening = Archive::Opening::ExistingOnly;
            holdings_ = contents.holdings;
            // The address only: a password is never written down.
            DeskSettings().setValue(archiveKey, Archive::displayLocation(place.location));
            archive_->setText(Archive::displayLocation(place.location));
            import_folder_->setEnabled(true);
            import_files_->setEnabled(true);
            // The tests and their dates.
            const QString chosen = another ? QString() : test_->currentData().toString();
            // As with the classes: the folded code is the key, the code as written is the value,
            // so spellings that fold alike give one entry.
            QMap<QString, QString> tests;
            QDate first;
            QDate last;
            for (const Archive::Holding& h : std::as_const(holdings_)) {
                tests.insert(foldedCode(h.test_code), h.test_code);
                // Together with the next test this finds the span over all holdings, passing over
                // invalid dates: 3 to 10 May and 1 to 5 May give 1 to 10 May.
                if (h.first.isValid() && (!first.isValid() || h.first < first)) {
                    first = h.first;
                }
                if (h.last.isValid() && (!last.isValid() || h.last > last)) {
                    last = h.last;
                }
            }
            // A new archive offers its own span as the starting dates, while the check boxes stay
            // as they are. The signals are held back because each setDate would otherwise load the
            // runs, and the load comes at the end anyway.
            if (another && first.isValid()) {
                const QSignalBlocker quiet_from(from_);
                const QSignalBlocker quiet_to(to_);
                from_->setDate(first);
                to_->setDate(last);
            }
            {
                // The braces matter: the blocker ends with them, and only then can the signal
                // emitted by hand below be heard. It is emitted by hand because the runs have to
                // load even when the index is the same as before.
                const QSignalBlocker quiet(test_);
                test_->clear();
                test_->addItem(QStringLiteral("всички тестове"), QString());
                for (const QString& code : tests) {
                    test_->addItem(printable(code), code);
                }
                // After a reload the chosen test is found again by its code; a new archive, or a
                // code no longer held, falls back to entry 0, all tests.
                const int again = test_->findData(chosen);
                test_->setCurrentIndex(again > 0 ? again : 0);
            }
            // Fills the classes and loads the runs.
            Q_EMIT test_->currentIndexChanged(test_->currentIndex());
        });
}

void ResultsSection::chooseArchiveFile() {
    const QString path = QFileDialog::getOpenFileName(
        page_, QStringLiteral("Отвори архив"), QFileInfo(place_.location).path(),
        QStringLiteral("Архив на резултатите (*.sqlite *.db);;Всички файлове (*)"), nullptr,
        dialogOptions());
    if (!path.isEmpty()) {
        // Only an existing archive is asked for, and not quietly: the teacher chose this file, so
        // a fault gets a box.
        openArchive({path, QString(), Archive::Opening::ExistingOnly}, false);
    }
}

void ResultsSection::makeArchive() {
    QString path = QFileDialog::getSaveFileName(
        page_, QStringLiteral("Нов архив"),
        QDir(QDir::homePath()).filePath(QStringLiteral("vedalin-archive.sqlite")),
        QStringLiteral("Архив на резултатите (*.sqlite)"), nullptr, dialogOptions());
    if (path.isEmpty()) {
        return;
    }
    // Done before the file is looked at, so that the check below is made on the final name:
    // "spring" becomes "spring.sqlite", while "spring.db" is left alone.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".sqlite");
    }
    // A file that holds something already is opened as it is, never made
    // into an archive over what it holds.
    const QFileInfo there(path);
    const Archive::Opening opening = there.exists() && there.size() > 0
                                         ? Archive::Opening::ExistingOnly
                                         : Archive::Opening::CreateIfMissing;
    openArchive({path, QString(), opening}, false);
}

void ResultsSection::chooseServer() {
    const std::optional<QString> address = askLine(
        page_, QStringLiteral("Архив на сървър"),
        QStringLiteral("Адресът на общия архив на училището, "
                       "postgresql://потребител@сървър[:порт]/база (паролата се взема от "
                       "~/.pgpass или се пита):"),
        QStringLiteral("Адрес на архива"), QLineEdit::Normal,
        Archive::isServer(place_.location) ? Archive::displayLocation(place_.location) : QString());
    if (!address) {
        return;
    }
    // Checked before the address is taken apart, so a file path or a mistyped address gets this
    // explanation and does not reach openArchive.
    if (!Archive::isServer(*address)) {
        QMessageBox::warning(page_, QStringLiteral("Архив на сървър"),
                             QStringLiteral("Адресът трябва да има вида "
                                            "postgresql://потребител@сървър/база."));
        return;
    }
    // A password typed into the address is taken out of it at once.
    ArchivePlace place{Archive::displayLocation(*address), QUrl(*address).password(),
                       Archive::Opening::CreateIfMissing};
    // If the address held no password, the place goes on with an empty one, and openArchive asks
    // should the server want it.
    openArchive(place, false);
}

void ResultsSection::chooseFolder() {
    QFileDialog dialog(page_, QStringLiteral("Внеси папка"), context_.labFolder());
    dialog.setOptions(dialogOptions() | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAccessibleName(QStringLiteral("Внеси папка"));
    // Cancelling leaves everything as it was, as it does in chooseFiles.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        importPaths(dialog.selectedFiles());
    }
}

void ResultsSection::chooseFiles() {
    QFileDialog dialog(page_, QStringLiteral("Внеси файлове"), context_.labFolder(),
                       QStringLiteral("Файлове с резултати (*.CSV *.csv *.TXT *.txt);;"
                                      "Всички файлове (*)"));
    dialog.setOptions(dialogOptions());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAccessibleName(QStringLiteral("Внеси файлове"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        importPaths(dialog.selectedFiles());
    }
}

// The common way in for the folder button, the files button and files dropped on the page. It
// needs an open archive, since the runs have to go somewhere; dropping reaches it even while the
// buttons are off, hence the check and the message.
void ResultsSection::importPaths(const QStringList& paths) {
    if (paths.isEmpty()) {
        return;
    }
    if (place_.location.isEmpty()) {
        QMessageBox::information(page_, QStringLiteral("Внасяне"),
                                 QStringLiteral("Първо отворете архив или създайте нов."));
        return;
    }
    QStringList shown;
    for (const QString& path : paths) {
        shown << shownPath(path);
    }
    // A heading line with the paths and the time, by which the messages of this import can be told
    // from earlier ones in the same list.
    new QListWidgetItem(
        QStringLiteral("Внасяне на %1 (%2)")
            .arg(shown.join(QStringLiteral(", ")),
                 QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))),
        import_report_);
    views_->setCurrentIndex(views_->count() - 1);
    // The place is passed along with the paths, so the import goes into the archive that was open
    // when it was asked for.
    work_->import({place_, paths});
}

// The part of the choice that the archive answers. A date is set only when its box is checked, and
// loadRuns takes an invalid date as no limit. The name is not in here: shownRuns applies it later,
// in memory.
RunFilter ResultsSection::filter() const {
    RunFilter f;
    f.test_code = test_->currentData().toString();
    f.class_name = class_->currentData().toString();
    if (from_on_->isChecked()) {
        f.from = from_->date();
    }
    if (to_on_->isChecked()) {
        f.to = to_->date();
    }
    return f;
}

// Only the attempts are set; the rest of the choice keeps its defaults. showRuns and writeReport
// both use it, so the page and the written report follow the same setting.
ReportChoice ResultsSection::reportChoice() const {
    ReportChoice choice;
    choice.attempts = all_attempts_->isChecked() ? Attempts::All : Attempts::First;
    return choice;
}

// Fetches the runs for the test, class and dates chosen, and puts them in runs_ for showRuns to
// filter.
void ResultsSection::loadRuns() {
    if (place_.location.isEmpty()) {
        return;
    }
    // Raised before the dates are checked, so that even a refused choice outdates a request still
    // under way; its answer would otherwise refill the table emptied below.
    const int asked = ++runs_asked_;
    const ArchivePlace place = place_;
    RunFilter f = filter();
    // Both limits have to be set to contradict each other, and the same day in both is allowed.
    // The table is emptied, so that it does not show runs that do not match the dates.
    if (f.from.isValid() && f.to.isValid() && f.from > f.to) {
        say(QStringLiteral("Началната дата е след крайната."));
        runs_.clear();
        folded_names_.clear();
        showRuns();
        return;
    }
    // The place and the filter are copied into the work, so later changes on the page do not reach
    // it.
    work_->onArchive<ChosenRuns>([place, f] { return chooseRuns(place, f); },
                                 [this, asked](const ChosenRuns& chosen) {
                                     if (asked != runs_asked_) {
                                         return;
                                     }
                                     // A choice that matches no run comes back as not Done as
                                     // well, but it is no fault: the table just becomes empty,
                                     // without a message.
                                     if (chosen.status != tool::Status::Done &&
                                         !chosen.nothing_chosen) {
                                         say(firstFault(chosen));
                                     }
                                     runs_ = chosen.runs;
                                     // folded_names_ runs parallel to runs_: entry i is the folded
                                     // name of run i. The two have to be changed together, or
                                     // shownRuns would match names against the wrong runs. Folding
                                     // once here spares folding every name at each key typed.
                                     folded_names_.clear();
                                     for (const ResultRun& run : std::as_const(runs_)) {
                                         folded_names_ << foldedForChoice(run.student_name);
                                     }
                                     showRuns();
                                 });
}

// Also used by the report and the export, so those take the repeated attempts that showRuns leaves
// out of the table.
QList<ResultRun> ResultsSection::shownRuns() const {
    // The choice: the archive's runs of the test, class and dates whose
    // name holds what is typed, as the tool compares names.
    const QString part = foldedForChoice(name_->text());
    QList<ResultRun> chosen;
    for (qsizetype i = 0; i < runs_.size(); ++i) {
        if (part.isEmpty() || folded_names_.value(i).contains(part)) {
            chosen << runs_[i];
        }
    }
    return chosen;
}

// Puts the runs chosen by name into the table and sends the same runs off for their figures.
// Attempts are worked out over what is left after the name filter, test by test.
void ResultsSection::showRuns() {
    const QList<ResultRun> chosen = shownRuns();
    const ReportChoice choice = reportChoice();
    // Each test's attempts, as the report counts them.
    QHash<QString, QList<qsizetype>> by_test;
    // Positions are kept and not runs, so that each answer can go back to its place: for tests A,
    // B, A the groups are A with 0 and 2, B with 1.
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        by_test[foldedCode(chosen[i].test_code)] << i;
    }
    // Sized in advance, because the groups fill it out of order, and a hash gives its groups in no
    // fixed order.
    QList<Attempt> attempts(chosen.size());
    for (const QList<qsizetype>& indexes : std::as_const(by_test)) {
        QList<ResultRun> test_runs;
        for (const qsizetype i : indexes) {
            test_runs << chosen[i];
        }
        const QList<Attempt> of_test = chooseAttempts(test_runs, choice.attempts);
        for (qsizetype k = 0; k < indexes.size(); ++k) {
            // Relies on chooseAttempts giving one entry per run in the order given. In the example
            // above, A's second answer goes to position 2.
            attempts[indexes[k]] = of_test[k];
        }
    }
    QList<RunsModel::Row> rows;
    int hidden = 0;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        // Counting first attempts, a repeat that does not count is left out of the table but told
        // in the number beside it: 12 runs with 2 such repeats show as 10 and 2.
        if (choice.attempts == Attempts::First && attempts[i].repeated && !attempts[i].counted) {
            ++hidden;
            continue;
        }
        rows << RunsModel::Row{chosen[i], attempts[i]};
    }
    model_->setRows(rows);
    count_->setText(
        hidden > 0 ? QStringLiteral("%1 работи (и %2 повторни опита)").arg(rows.size()).arg(hidden)
                   : QStringLiteral("%1 работи").arg(rows.size()));
    // Goes by the chosen runs and not by the table's rows, as the report and the export take the
    // chosen runs.
    report_->setEnabled(!chosen.isEmpty());
    export_->setEnabled(!chosen.isEmpty());
    // Set here as well as on selectionChanged, because a selection cleared by a model reset does
    // not send that signal.
    remove_->setEnabled(table_->selectionModel()->hasSelection());

    // A counter apart from runs_asked_: typing a name asks for new figures without loading runs.
    // Of several requests in a row only the last one's answer is shown.
    const int asked = ++figures_asked_;
    work_->onOutput<QList<TestReport>>([chosen, choice] { return reportTests(chosen, choice); },
                                       [this, asked](const QList<TestReport>& tests) {
                                           if (asked != figures_asked_) {
                                               return;
                                           }
                                           tests_ = tests;
                                           showFigures();
                                       });
}

// Refills the list of tests from tests_ in the same order, so an index in the list is an index in
// tests_, which showTest depends on. The test shown before is found again by its code; if it is
// gone, the first one is shown.
void ResultsSection::showFigures() {
    const QString before = figures_test_->currentData().toString();
    // The signals are held back while the list is refilled, so showTest is called directly at the
    // end; it has to run even if the index stays the same, as the figures behind it are new.
    const QSignalBlocker quiet(figures_test_);
    figures_test_->clear();
    int again = 0;
    for (qsizetype i = 0; i < tests_.size(); ++i) {
        figures_test_->addItem(printable(tests_[i].code), tests_[i].code);
        if (tests_[i].code == before) {
            again = int(i);
        }
    }
    figures_test_->setCurrentIndex(tests_.isEmpty() ? -1 : again);
    showTest(tests_.isEmpty() ? -1 : again);
}

void ResultsSection::showTest(int index) {
    // Index -1 stands for no test. clear() empties the cells and the headers but keeps the table's
    // size, so the counts are set to 0 too.
    if (index < 0 || index >= tests_.size()) {
        figures_->clear();
        figures_->setRowCount(0);
        figures_->setColumnCount(0);
        items_->clear();
        items_->setRowCount(0);
        items_->setColumnCount(0);
        figures_note_->clear();
        scores_plot_->setPlot({0, 0}, {});
        grades_plot_->setPlot({0, 0}, {});
        items_plot_->setPlot({0, 0}, {});
        return;
    }
    const TestReport& test = tests_[index];
    figures_note_->setText(QStringLiteral("%1 работи, от тях %2 в анализа на въпросите")
                               .arg(test.runs.size())
                               .arg(test.analysis.students));
    // The first column of the figures becomes the row labels; the items keep all of theirs as
    // cells.
    fillTable(figures_, figureCells(test.figures), 1);
    fillTable(items_, itemCells(test.analysis), 0);
    // Row r of the table belongs to item r of the analysis, so the rows have to stay in this
    // order; sorting is not switched on for this table.
    for (int r = 0; r < items_->rowCount() && r < test.analysis.items.size(); ++r) {
        if (test.analysis.items[r].doubtful) {
            for (int c = 0; c < items_->columnCount(); ++c) {
                items_->item(r, c)->setBackground(doubtfulRow);
            }
        }
    }
    // Copies for the drawings to keep: a plot is painted again whenever Qt needs it, when tests_,
    // and with it the reference above, may long have been replaced.
    const TestFigures figures = test.figures;
    const TestAnalysis analysis = test.analysis;
    const QList<GradeBar> bars = test.grades;
    scores_plot_->setPlot(
        scoreDistributionSize(figures),
        [figures](QPainter& p, const QSizeF& size) { drawScoreDistribution(p, size, figures); });
    grades_plot_->setPlot(gradeHistogramSize(bars), [bars](QPainter& p, const QSizeF& size) {
        drawGradeHistogram(p, size, bars);
    });
    items_plot_->setPlot(itemChartSize(analysis), [analysis](QPainter& p, const QSizeF& size) {
        drawItemChart(p, size, analysis);
    });
}

// Writes the report for the chosen runs into a folder of its own in the cache, named by the time
// to the millisecond so that one report does not land in another's folder, and opens the first
// file written.
void ResultsSection::writeReport() {
    const QList<ResultRun> chosen = shownRuns();
    const RunFilter described = filter();
    const ReportChoice choice = reportChoice();
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
            .filePath(QStringLiteral("reports/") + QDateTime::currentDateTime().toString(
                                                       QStringLiteral("yyyy-MM-dd-HHmmss-zzz")));
    // Switched off at the press and set again in the callback, by whether the table has rows at
    // that time.
    report_->setEnabled(false);
    say(QStringLiteral("Справката се пише…"));
    work_->onOutput<WrittenReport>(
        [chosen, described, folder, choice] {
            return reportRuns(chosen, described, folder, choice);
        },
        [this](const WrittenReport& written) {
            report_->setEnabled(!model_->rows().isEmpty());
            // A report without a file counts as failed too, since first() below needs one.
            if (written.status != tool::Status::Done || written.files.isEmpty()) {
                say(firstFault(written));
                return;
            }
            say(written.messages.last().text);
            QDesktopServices::openUrl(QUrl::fromLocalFile(written.files.first()));
        });
}

void ResultsSection::exportChoice() {
    const QString path = QFileDialog::getSaveFileName(
        page_, QStringLiteral("Експорт в CSV"),
        QDir(QDir::homePath()).filePath(QStringLiteral("резултати.csv")),
        QStringLiteral("Таблица CSV (*.csv)"), nullptr, dialogOptions());
    if (path.isEmpty()) {
        return;
    }
    // Taken after the file dialog has closed, so a cancelled export costs nothing.
    const QList<ResultRun> chosen = shownRuns();
    export_->setEnabled(false);
    work_->onOutput<ExportedRuns>([chosen, path] { return exportRuns(chosen, path); },
                                  [this](const ExportedRuns& exported) {
                                      export_->setEnabled(!model_->rows().isEmpty());
                                      say(exported.status == tool::Status::Done
                                              ? exported.messages.last().text
                                              : firstFault(exported));
                                  });
}

// Asks about the selected runs by listing them, then removes them by their keys and reads the
// archive again.
void ResultsSection::removeChosen() {
    QList<ResultRun> runs;
    QList<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        // The selection speaks of the sorted view, while the runs are looked up in model_: the
        // view's row 0 may be the model's row 7.
        rows << sorted_->mapToSource(index).row();
    }
    // Puts the list into the model's order, whatever order the rows were clicked in.
    std::sort(rows.begin(), rows.end());
    for (const int row : rows) {
        runs << model_->rows().value(row).run;
    }
    if (runs.isEmpty()) {
        return;
    }
    QDialog box(page_);
    box.setWindowTitle(QStringLiteral("Изтриване на работи"));
    box.setAccessibleName(QStringLiteral("Изтриване на работи"));
    auto* layout = new QVBoxLayout(&box);
    auto* question = new QLabel(
        QStringLiteral("Да бъдат ли изтрити от архива тези %1 работи? Архивът ги помни като "
                       "изтрити: внасянето на файловете им отново не ги връща.")
            .arg(runs.size()),
        &box);
    question->setWordWrap(true);
    auto* list = new QPlainTextEdit(&box);
    list->setReadOnly(true);
    list->setAccessibleName(QStringLiteral("Работите за изтриване"));
    QStringList lines;
    QStringList keys;
    for (const ResultRun& run : std::as_const(runs)) {
        // Only the text is cut short; the key of every selected run is kept, listed or not.
        if (lines.size() < removalListed) {
            lines << describeRun(run).trimmed();
        }
        keys << run.key;
    }
    // With 250 runs the list shows 200 and then a line for the other 50; with exactly 200 there is
    // no such line.
    if (runs.size() > removalListed) {
        lines << QStringLiteral("… и още %1").arg(runs.size() - removalListed);
    }
    list->setPlainText(lines.join(u'\n'));
    list->setMinimumSize(640, 200);
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* yes = buttons->addButton(QStringLiteral("&Изтрий"), QDialogButtonBox::AcceptRole);
    yes->setAccessibleName(QStringLiteral("Изтрий"));
    QPushButton* no = buttons->addButton(QStringLiteral("Отказ"), QDialogButtonBox::RejectRole);
    no->setAccessibleName(QStringLiteral("Отказ"));
    // Refusing is the default and has the focus, so pressing Enter without reading deletes
    // nothing.
    no->setDefault(true);
    no->setFocus();
    layout->addWidget(question);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    if (box.exec() != QDialog::Accepted) {
        return;
    }
    // Built after the question is answered. It holds copies, so the work does not depend on the
    // page's later state.
    const ResultsRemoval removal{place_, filter(), keys, true};
    remove_->setEnabled(false);
    work_->onArchive<RemovedRuns>([removal] { return removeResults(removal); },
                                  [this](const RemovedRuns& removed) {
                                      say(removed.status == tool::Status::Done
                                              ? removed.messages.last().text
                                              : firstFault(removed));
                                      // Done after a failure as well, so the table shows what the
                                      // archive really holds. The answer's text is said first and
                                      // stays unless the reload has a fault to tell.
                                      openArchive(place_, true);
                                  });
}

// Copies the whole list, not just the selected lines, each ending in a line break.
// saveImportReport writes the same text.
void ResultsSection::copyImportReport() {
    QStringList lines;
    for (int i = 0; i < import_report_->count(); ++i) {
        lines << import_report_->item(i)->text();
    }
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

void ResultsSection::saveImportReport() {
    const QString path =
        QFileDialog::getSaveFileName(page_, QStringLiteral("Запиши доклада"),
                                     QDir(QDir::homePath()).filePath(QStringLiteral("внасяне.txt")),
                                     QStringLiteral("Текст (*.txt)"), nullptr, dialogOptions());
    if (path.isEmpty()) {
        return;
    }
    QStringList lines;
    for (int i = 0; i < import_report_->count(); ++i) {
        lines << import_report_->item(i)->text();
    }
    QString error;
    // Written as UTF-8, as the report holds Cyrillic text. On failure the reason comes back in
    // error and is shown in a box, and the status line does not claim a saved file.
    if (!replaceFile(path, (lines.join(u'\n') + u'\n').toUtf8(), &error)) {
        QMessageBox::warning(page_, QStringLiteral("Запиши доклада"), error);
        return;
    }
    say(QStringLiteral("Докладът е записан в %1").arg(path));
}

// Copies the selected runs as lines of tab-separated cells, which a spreadsheet pastes into
// columns, with the table's headings as the first line.
void ResultsSection::copySelectedRuns() {
    QList<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        rows << index.row();
    }
    // Sorted by the view's rows and mapped to the model only afterwards, so the copy has the order
    // seen on the screen; removeChosen maps first and gets the model's order instead.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    QStringList heads;
    for (int c = 0; c < RunsModel::Columns; ++c) {
        heads << model_->headerData(c, Qt::Horizontal).toString();
    }
    lines << heads.join(u'\t');
    for (const int row : rows) {
        // Column 0 serves just to name the row; the cells come from the model's row, written by
        // the model's own text().
        const int source = sorted_->mapToSource(sorted_->index(row, 0)).row();
        QStringList cells;
        for (int c = 0; c < RunsModel::Columns; ++c) {
            cells << RunsModel::text(model_->rows()[source], c);
        }
        lines << cells.join(u'\t');
    }
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
}

} // namespace vedalin::desk
