/*
 * Builds the desk's page for the lab folder and carries out what the teacher starts from it. The
 * folder's path lives in the DeskContext: the field and the chooser only set it there, and its
 * change signal brings the new path back and starts a reading. refresh reads in the background and
 * showFolder puts the result into shown_, on which the buttons and actions then rely. Recovery
 * also works in the background, while putting a configuration runs at once; both report their
 * outcome and then read the folder again.
 */
#include "lab_section.h"

#include "background.h"
#include "config_commands.h"
#include "desk_context.h"
#include "lab_configuration.h"
#include "recovery.h"
#include "root_command.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vedalin::desk {

namespace {

// The order is that of the header labels and of the texts given to each row. DetailsColumn has to
// stay last, because showFolder fits the columns before it to their content.
enum Column { NameColumn, WhatColumn, DetailsColumn };

QString filesCounted(qsizetype count) {
    return count == 1 ? QStringLiteral("1 файл") : QStringLiteral("%1 файла").arg(count);
}

} // namespace

LabSection::LabSection(DeskContext& context) : context_(context), page_(new QWidget) {
    // Without a built-in target the code stays empty, and configurations are then compared with an
    // empty code.
    const FoundTarget found = findConfigTarget({ConfigTarget::Kind::BuiltIn, QString()});
    built_in_code_ = found.target ? found.target->test_code : QString();

    auto* layout = new QVBoxLayout(page_);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Пап&ка на лабораторията:"), page_);
    folder_ = new QLineEdit(context_.labFolder(), page_);
    folder_->setAccessibleName(QStringLiteral("Папка на лабораторията"));
    label->setBuddy(folder_);
    auto* choose = new QPushButton(QStringLiteral("&Избери…"), page_);
    choose->setAccessibleName(QStringLiteral("Избери папка на лабораторията"));
    auto* again = new QPushButton(QStringLiteral("О&бнови"), page_);
    again->setAccessibleName(QStringLiteral("Прочети папката отново"));
    again->setShortcut(QKeySequence::Refresh);
    row->addWidget(label);
    row->addWidget(folder_, 1);
    row->addWidget(choose);
    row->addWidget(again);
    layout->addLayout(row);

    state_ = new QLabel(page_);
    // Folder names and paths end up in this label; as plain text, a name that looks like markup is
    // shown letter by letter.
    state_->setTextFormat(Qt::PlainText);
    state_->setWordWrap(true);
    state_->setAccessibleName(QStringLiteral("Състояние на папката"));
    layout->addWidget(state_);

    files_ = new QTreeWidget(page_);
    files_->setAccessibleName(QStringLiteral("Файловете в папката"));
    files_->setHeaderLabels(
        {QStringLiteral("Файл"), QStringLiteral("Какво е"), QStringLiteral("Какво съдържа")});
    files_->setRootIsDecorated(false);
    files_->setUniformRowHeights(true);
    // Cutting in the middle keeps the ending in sight, which tells BIO1.CFG from BIO1.CFG.bak.
    files_->setTextElideMode(Qt::ElideMiddle);
    files_->header()->setSectionResizeMode(DetailsColumn, QHeaderView::Stretch);
    layout->addWidget(files_, 1);

    auto* actions = new QHBoxLayout;
    recover_ = new QPushButton(QStringLiteral("&Възстанови прекъснатите работи"), page_);
    recover_->setAccessibleName(QStringLiteral("Възстанови прекъснатите работи"));
    recover_->setToolTip(QStringLiteral(
        "Записва резултатите на прекъснатите работи от дневниците им във файла с резултати, "
        "както vedalin-results recover."));
    put_ = new QPushButton(QStringLiteral("&Сложи конфигурация…"), page_);
    put_->setAccessibleName(QStringLiteral("Сложи конфигурация в папката"));
    put_->setToolTip(QStringLiteral("Заменя конфигурацията на теста в папката; предишната "
                                    "остава до нея като КОД.CFG.bak."));
    actions->addWidget(recover_);
    actions->addWidget(put_);
    actions->addStretch();
    layout->addLayout(actions);

    output_ = new QPlainTextEdit(page_);
    output_->setReadOnly(true);
    output_->setAccessibleName(QStringLiteral("Какво беше направено"));
    // Past 1000 paragraphs the oldest ones are dropped, so a long session does not grow without
    // bound.
    output_->setMaximumBlockCount(1000);
    constexpr int outputLines = 6;
    // Six lines of text, the frame above and below, and 8 pixels to spare: a line spacing of 17
    // and a frame of 1 give 102 + 2 + 8 = 112.
    output_->setFixedHeight(output_->fontMetrics().lineSpacing() * outputLines +
                            2 * output_->frameWidth() + 8);
    layout->addWidget(output_);
    auto* root_row = new QHBoxLayout;
    auto* root_label = new QLabel(QStringLiteral("Като &root:"), page_);
    root_ = new QLineEdit(page_);
    root_->setReadOnly(true);
    root_->setAccessibleName(QStringLiteral("Команда, която да се изпълни като root"));
    root_label->setBuddy(root_);
    root_row->addWidget(root_label);
    root_row->addWidget(root_, 1);
    layout->addLayout(root_row);
    // Hidden by hand at the start, since the field is empty already and setting an empty text
    // again would emit no textChanged.
    root_label->hide();
    root_->hide();

    // page_ is the context object of these connections, so they end with the page and no lambda
    // runs on widgets that are gone.
    QObject::connect(choose, &QPushButton::clicked, page_, [this] { chooseFolder(); });
    QObject::connect(again, &QPushButton::clicked, page_, [this] { refresh(); });
    // Typing alone changes nothing; the path counts once Return is pressed.
    QObject::connect(folder_, &QLineEdit::returnPressed, page_,
                     [this] { context_.setLabFolder(folder_->text()); });
    QObject::connect(recover_, &QPushButton::clicked, page_, [this] { recover(); });
    QObject::connect(put_, &QPushButton::clicked, page_, [this] { putConfiguration(); });
    // The folder can be changed from elsewhere through the context, so the field is brought into
    // line here and not where the change was asked for.
    QObject::connect(&context_, &DeskContext::labFolderChanged, page_,
                     [this](const QString& folder) {
                         folder_->setText(folder);
                         refresh();
                     });
    // Label and field follow the text, so code that sets or clears the command need not care about
    // showing them.
    QObject::connect(root_, &QLineEdit::textChanged, page_, [root_label, this](const QString& t) {
        root_label->setVisible(!t.isEmpty());
        root_->setVisible(!t.isEmpty());
    });
    // Comes last because refresh uses the label and both buttons made above.
    refresh();
}

LabSection::~LabSection() {
    // Deleting the page also deletes the widgets in it.
    delete page_;
}

void LabSection::chooseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        page_, QStringLiteral("Папка на лабораторията"), context_.labFolder());
    // A cancelled dialog returns an empty string, and the folder then stays as it was.
    if (!folder.isEmpty()) {
        context_.setLabFolder(folder);
    }
}

void LabSection::refresh() {
    // Read off the window's thread: a student may have filled the folder
    // with files of megabytes.
    const QString folder = context_.labFolder();
    // The background function gets copies, so it does not touch members that the window's thread
    // may change meanwhile.
    const QString code = built_in_code_;
    // The number tells the latest reading from older ones. If a second refresh starts before the
    // first has answered, request_ is 2 when answer 1 arrives, and that answer is dropped.
    const int request = ++request_;
    ++reading_;
    state_->setText(QStringLiteral("Чете се папката „%1“…").arg(oneLine(folder)));
    // Both actions work on shown_, which is out of date until the answer arrives; showFolder
    // decides anew whether they are enabled.
    recover_->setEnabled(false);
    put_->setEnabled(false);
    inBackground(
        page_, [folder, code] { return readLabFolder(folder, code); },
        [this, request](LabFolder read) {
            // Counted down for a dropped answer too, so that the count matches the readings still
            // under way.
            --reading_;
            if (request == request_) {
                showFolder(std::move(read));
            }
        });
}

void LabSection::showFolder(LabFolder folder) {
    shown_ = std::move(folder);
    files_->clear();
    for (const LabItem& item : shown_.items) {
        // Giving the tree as parent adds the row to it, in the order of the listing.
        auto* row = new QTreeWidgetItem(files_, {item.name, item.what, item.details});
        if (item.refused) {
            row->setForeground(DetailsColumn, QColor(0xA3, 0x1E, 0x12));
        }
    }
    for (int c = NameColumn; c < DetailsColumn; ++c) {
        files_->resizeColumnToContents(c);
    }
    QStringList state;
    // A problem means the items were never read, so it stands in place of the counts: "0 files"
    // would be misleading.
    if (!shown_.problem.isEmpty()) {
        state << shown_.problem;
        if (!shown_.root_command.isEmpty()) {
            state << QStringLiteral("Като root изпълнете командата отдолу.");
        }
    } else {
        state << QStringLiteral("В папката: %1.").arg(filesCounted(shown_.items.size()));
        if (shown_.left_out > 0) {
            state << QStringLiteral("Още %1 не са показани.").arg(filesCounted(shown_.left_out));
        }
        int waiting = 0;
        for (const BrokenOffRun& run : shown_.broken_off) {
            // Only runs not marked as running wait for recovery: of three journals, one of them
            // running, two are counted.
            waiting += run.running ? 0 : 1;
        }
        if (waiting > 0) {
            state << (waiting == 1 ? QStringLiteral("Една прекъсната работа чака да бъде "
                                                    "възстановена.")
                                   : QStringLiteral("%1 прекъснати работи чакат да бъдат "
                                                    "възстановени.")
                                         .arg(waiting));
        }
        if (!shown_.writable) {
            state << QStringLiteral("Нямате право да пишете в папката: възстановяването и "
                                    "слагането на конфигурация се правят като root (командата "
                                    "е отдолу, когато потрябва).");
        }
    }
    state_->setText(state.join(u' '));
    root_->setText(shown_.root_command);
    bool recoverable = false;
    for (const BrokenOffRun& run : shown_.broken_off) {
        recoverable = recoverable || !run.running;
    }
    // A folder without the right to write does not turn the button off, because recover then
    // offers the command for root instead.
    recover_->setEnabled(shown_.problem.isEmpty() && recoverable);
    put_->setEnabled(shown_.problem.isEmpty());
}

void LabSection::report(const QStringList& lines, const QString& root_command) {
    for (const QString& line : lines) {
        // Messages may carry text from the folder, so each becomes a single line, with a wider
        // limit than the default 200 because a whole message has to fit.
        output_->appendPlainText(oneLine(line, 1000));
    }
    root_->setText(root_command);
}

void LabSection::recover() {
    // The folder is the one on show, not what may have been typed into the field since.
    const QString folder = shown_.path;
    if (!shown_.writable) {
        report(
            {QStringLiteral("Възстановяването иска право да се пише в „%1“.").arg(oneLine(folder))},
            rootCommand({QStringLiteral("vedalin-results"), QStringLiteral("recover"), folder}));
        return;
    }
    // Turned off before the work starts, so a second click does not start another recovery beside
    // it; the refresh at the end lets showFolder decide again.
    recover_->setEnabled(false);
    report({QStringLiteral("Възстановяват се прекъснатите работи в „%1“…").arg(oneLine(folder))});
    inBackground(
        page_, [folder] { return recoverBrokenOffRuns(folder); },
        [this](tool::Outcome recovered) {
            QStringList lines;
            for (const tool::Message& line : recovered.messages) {
                // Plain information goes out as it is, and any other kind of message gets the
                // prefix for a problem.
                lines << (line.kind == tool::Message::Kind::Info ? QString()
                                                                 : QStringLiteral("Проблем: ")) +
                             line.text;
            }
            report(lines);
            // Recovery may have changed the files, so the listing and the count of waiting runs
            // are read anew.
            refresh();
        });
}

void LabSection::putConfiguration() {
    const QString file = QFileDialog::getOpenFileName(
        page_, QStringLiteral("Конфигурация за папката"), context_.lastFolder(),
        QStringLiteral("Конфигурационни файлове (*.CFG *.cfg);;Всички файлове (*)"));
    if (file.isEmpty()) {
        return;
    }
    // Remembered before the outcome is known, so after a refusal the next dialog opens in the same
    // place.
    context_.setLastFolder(QFileInfo(file).absolutePath());
    // The qualifier is needed: inside this method the bare name would find the method itself and
    // not the free function. The call runs on the window's thread, with the file read limited to
    // 64 KiB.
    const PutConfiguration put = desk::putConfiguration(file, shown_.path);
    report({put.ok() ? put.done : put.refusal}, put.root_command);
    refresh();
}

} // namespace vedalin::desk
