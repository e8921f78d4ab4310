/*
 * Runs the page where a teacher opens, edits, checks and saves a configuration for a chosen test.
 * document_ holds the configuration and its test, form_ its controls: an edit goes from the form
 * into the document, and recheck() sends the resulting checks back to the form and the labels. A
 * document comes on the page through show(), whether opened, new or given another test. Actions
 * that would replace an edited document ask through mayLeaveDocument(), and say() tells how an
 * action ended. The page must be built before the first document is shown, and document_ is empty
 * until then.
 */
#include "settings_section.h"

#include "background.h"
#include "check_text.h"
#include "desk_context.h"
#include "desk_window.h"
#include "grade_scale_editor.h"
#include "messages/message_catalogue.h"
#include "root_command.h"
#include "settings_form.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace vedalin::desk {

namespace {

const QString fileFilter =
    QStringLiteral("Конфигурационни файлове (*.CFG *.cfg);;Всички файлове (*)");

QLabel* textLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAccessibleName(name);
    return label;
}

// The configuration of the lab folder: the built-in test's, or the one
// configuration file the folder has; empty when there is none of either.
QString labConfiguration(const QString& folder, const QString& code) {
    const QDir dir(folder);
    const QString own = dir.filePath(code + QStringLiteral(".CFG"));
    // exists() follows a link, so a link to a missing file fails it; isSymLink() still takes that
    // link as the test's own file, and opening it then tells what is wrong.
    if (QFileInfo(own).exists() || QFileInfo(own).isSymLink()) {
        return own;
    }
    const QStringList found =
        dir.entryList({QStringLiteral("*.CFG"), QStringLiteral("*.cfg")},
                      QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // One file is an answer, several are a guess: with A.CFG and B.CFG in the folder the result is
    // empty, as with none.
    return found.size() == 1 ? dir.filePath(found.first()) : QString();
}

QString questionCount(int count) {
    return count == 1 ? QStringLiteral("1 въпрос") : QStringLiteral("%1 въпроса").arg(count);
}

} // namespace

SettingsSection::SettingsSection(DeskContext& context) : context_(context), page_(new QWidget) {
    const FoundTarget found = findConfigTarget({ConfigTarget::Kind::BuiltIn, QString()});
    // Without a built-in test an empty target stands in, so the page can be made all the same.
    built_in_ = found.target.value_or(ConfigTarget{});
    buildPage();
    // After buildPage(), since showing a document writes to the form, the list of tests and the
    // labels.
    openLabConfiguration();
    QObject::connect(&context_, &DeskContext::labFolderChanged, page_, [this] {
        // A changed document stays on the page when the lab folder changes; its edits would be
        // lost otherwise.
        if (!document_->modified()) {
            openLabConfiguration();
        }
    });
}

SettingsSection::~SettingsSection() {
    // page_ is the context of the connections made here, so deleting it ends them and their
    // lambdas no longer reach this object.
    delete page_;
}

// Makes the widgets and then connects them. Nothing here reads document_, which is still empty;
// the lambdas read it later, when an action calls them.
void SettingsSection::buildPage() {
    auto* layout = new QVBoxLayout(page_);

    auto* file_row = new QHBoxLayout;
    file_ = textLabel(page_, QStringLiteral("Конфигурационен файл"));
    file_row->addWidget(file_, 1);
    auto* open = new QPushButton(QStringLiteral("&Отвори…"), page_);
    open->setAccessibleName(QStringLiteral("Отвори конфигурационен файл"));
    auto* fresh = new QPushButton(QStringLiteral("Нова &конфигурация"), page_);
    fresh->setAccessibleName(QStringLiteral("Нова конфигурация за избрания тест"));
    save_ = new QPushButton(QStringLiteral("&Запиши"), page_);
    save_->setAccessibleName(QStringLiteral("Запиши конфигурацията"));
    auto* save_as = new QPushButton(QStringLiteral("Запи&ши като…"), page_);
    save_as->setAccessibleName(QStringLiteral("Запиши конфигурацията като друг файл"));
    for (QPushButton* b : {open, fresh, save_, save_as}) {
        file_row->addWidget(b);
    }
    layout->addLayout(file_row);

    auto* target_row = new QHBoxLayout;
    auto* target_label = new QLabel(QStringLiteral("Т&естът:"), page_);
    target_ = new QComboBox(page_);
    target_->setAccessibleName(QStringLiteral("За кой тест е конфигурацията"));
    // show() and chooseTarget() know these four items by their index, so their order must agree
    // with the choices named there: built-in, program, folder, other build.
    target_->addItem(QStringLiteral("Вграденият тест %1 (%2)")
                         .arg(built_in_.test_code, questionCount(built_in_.question_count)));
    target_->addItem(QStringLiteral("Програма, направена с vedalin-pack…"));
    target_->addItem(QStringLiteral("Папка на тест…"));
    target_->addItem(QStringLiteral("Програма с друго съдържание (кой да е код)"));
    target_label->setBuddy(target_);
    target_info_ = textLabel(page_, QStringLiteral("Тестът на конфигурацията"));
    target_row->addWidget(target_label);
    target_row->addWidget(target_);
    target_row->addWidget(target_info_, 1);
    layout->addLayout(target_row);

    code_ = textLabel(page_, QStringLiteral("Код на теста и версия"));
    layout->addWidget(code_);
    code_check_ = textLabel(page_, QStringLiteral("Проверка на кода на теста и версията"));
    QPalette fault = code_check_->palette();
    fault.setColor(QPalette::WindowText, checkTextColour(ConfigCheck::Kind::Fault));
    code_check_->setPalette(fault);
    layout->addWidget(code_check_);
    summary_ = textLabel(page_, QStringLiteral("Проверка на настройките"));
    layout->addWidget(summary_);
    messages_ = textLabel(page_, QStringLiteral("Съобщения"));
    messages_->hide();
    layout->addWidget(messages_);

    auto* body = new QSplitter(page_);
    auto* groups_panel = new QWidget(body);
    auto* groups_layout = new QVBoxLayout(groups_panel);
    groups_layout->setContentsMargins(0, 0, 0, 0);
    auto* groups_label = new QLabel(QStringLiteral("&Групи:"), groups_panel);
    group_list_ = new QListWidget(groups_panel);
    group_list_->setAccessibleName(QStringLiteral("Групи настройки"));
    groups_label->setBuddy(group_list_);
    groups_layout->addWidget(groups_label);
    groups_layout->addWidget(group_list_);
    scroll_ = new QScrollArea(body);
    scroll_->setAccessibleName(QStringLiteral("Настройките"));
    scroll_->setWidgetResizable(true);
    form_ = new SettingsForm;
    scroll_->setWidget(form_);
    // The titles go in the order of groups(), so a row of the list is the index of its group, as
    // the two handlers below take it.
    for (QGroupBox* group : form_->groups()) {
        group_list_->addItem(group->title());
    }
    body->addWidget(groups_panel);
    body->addWidget(scroll_);
    body->setStretchFactor(1, 1);
    // The groups' list as wide as its longest title.
    constexpr int groupsMargin = 40;
    int widest = 0;
    for (QGroupBox* group : form_->groups()) {
        widest = std::max(widest, group_list_->fontMetrics().horizontalAdvance(group->title()));
    }
    // The list gets its longest title plus the margin: a title of 180 pixels asks for 220. The
    // stretch factor gives the form the room gained later.
    body->setSizes({widest + groupsMargin, page_->width()});
    body->setChildrenCollapsible(false);
    layout->addWidget(body, 1);

    QObject::connect(open, &QPushButton::clicked, page_, [this] { chooseFile(); });
    QObject::connect(fresh, &QPushButton::clicked, page_, [this] { newDocument(); });
    QObject::connect(save_, &QPushButton::clicked, page_, [this] { save(); });
    QObject::connect(save_as, &QPushButton::clicked, page_, [this] { saveAs(); });
    // activated comes from a person's choice and not from setCurrentIndex(), so show() can set the
    // list without starting another choice.
    QObject::connect(target_, &QComboBox::activated, page_,
                     [this](int index) { chooseTarget(index); });
    QObject::connect(group_list_, &QListWidget::currentRowChanged, page_, [this](int row) {
        // The row is -1 when the list has no current item.
        if (row >= 0 && row < form_->groups().size()) {
            QGroupBox* group = form_->groups()[row];
            scroll_->verticalScrollBar()->setValue(group->y());
        }
    });
    // Enter on a group takes the keyboard to its first setting.
    QObject::connect(group_list_, &QListWidget::itemActivated, page_,
                     [this](QListWidgetItem* item) {
                         // firstOf() builds the group if it is not there yet; a group without
                         // fields gives null.
                         if (QWidget* first = form_->firstOf(group_list_->row(item))) {
                             scroll_->ensureWidgetVisible(first);
                             first->setFocus(Qt::ShortcutFocusReason);
                         }
                     });
    QObject::connect(form_, &SettingsForm::settingChanged, page_, [this](Setting s, int value) {
        // The document takes the value first, since recheck() asks the document, not the form, for
        // its checks.
        document_->setSetting(s, value);
        recheck();
    });
    QObject::connect(form_, &SettingsForm::gradesChanged, page_, [this] {
        document_->setGrades(form_->scale()->grades());
        recheck();
    });
}

bool SettingsSection::hasUnsavedChanges() const {
    // document_ has no value while the first one is being opened.
    return document_ && document_->modified();
}

void SettingsSection::say(const QString& text, bool problem) {
    messages_->setText(text);
    // The label is used for news and for problems in turn, so its colour is set both ways. An
    // empty text hides the label and frees its line.
    QPalette palette = messages_->palette();
    palette.setColor(QPalette::WindowText, problem ? checkTextColour(ConfigCheck::Kind::Fault)
                                                   : page_->palette().color(QPalette::WindowText));
    messages_->setPalette(palette);
    messages_->setVisible(!text.isEmpty());
}

void SettingsSection::openLabConfiguration() {
    const QString path = labConfiguration(context_.labFolder(), built_in_.test_code);
    if (path.isEmpty() || !openFile(path)) {
        // newDocument() clears the message, so the reason openFile() gave is kept and said again
        // over the new document. Both callers come here with no document or an unchanged one, so
        // newDocument() has nothing to ask about.
        const QString why = messages_->text();
        newDocument();
        if (!path.isEmpty()) {
            say(why, true);
        }
    }
}

// Opens a file for the test already chosen, or for the built-in one before there is a document.
// When the file is refused the document on the page stays as it is. Unsaved changes are the
// caller's to ask about.
bool SettingsSection::openFile(const QString& path) {
    const ConfigFor wanted = document_ ? document_->wanted() : ConfigFor{};
    const ConfigTarget target = document_ ? document_->target() : built_in_;
    ConfigDocument::Opened opened = ConfigDocument::open(path, wanted, target);
    if (!opened.document) {
        say(QStringLiteral("„%1“ не е отворен: %2")
                .arg(QDir::toNativeSeparators(path), opened.refusal),
            true);
        return false;
    }
    show(std::move(*opened.document));
    // What the reader noted goes one to a line; without notes this clears the last message.
    say(opened.notes.join(u'\n'));
    return true;
}

bool SettingsSection::mayLeaveDocument() {
    if (!hasUnsavedChanges()) {
        return true;
    }
    switch (askAboutUnsaved(page_, QStringLiteral("Конфигурацията"),
                            QStringLiteral("преди да бъде оставена"))) {
    case QMessageBox::Save:
        // Leaving depends on the save: if it is refused, or its file dialog is closed, the answer
        // is false and the edited document stays.
        return save();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void SettingsSection::chooseFile() {
    if (!mayLeaveDocument()) {
        return;
    }
    // The dialog starts at the open file, or in the lab folder for a document without one.
    const QString start =
        document_ && !document_->path().isEmpty() ? document_->path() : context_.labFolder();
    const QString path = QFileDialog::getOpenFileName(
        page_, QStringLiteral("Отвори конфигурационен файл"), start, fileFilter);
    if (!path.isEmpty()) {
        openFile(path);
    }
}

void SettingsSection::newDocument() {
    if (document_ && !mayLeaveDocument()) {
        return;
    }
    // The new configuration is for the test chosen before it, so pressing the button does not
    // change the test.
    const ConfigFor wanted = document_ ? document_->wanted() : ConfigFor{};
    const ConfigTarget target = document_ ? document_->target() : built_in_;
    show(ConfigDocument::fresh(wanted, target));
    say(QString());
}

// Puts a document on the page and brings the controls in line with it. The document is taken by
// value, so callers may pass *document_ itself: it is moved out into the parameter and back, and
// the page is drawn anew.
void SettingsSection::show(ConfigDocument document) {
    document_ = std::move(document);
    // load() sends no signals, so filling the form does not mark the document as changed.
    form_->load(document_->source());
    const ConfigTarget::Kind kind = document_->wanted().kind;
    // The list follows what the document is for, which also puts it back after a choice that was
    // given up or failed.
    target_->setCurrentIndex(kind == ConfigTarget::Kind::Program      ? ProgramChoice
                             : kind == ConfigTarget::Kind::Folder     ? FolderChoice
                             : kind == ConfigTarget::Kind::OtherBuild ? OtherBuildChoice
                                                                      : BuiltInChoice);
    recheck();
}

// Asks the document for its checks and spreads them: the form shows those of its fields, the label
// above those of the test code and the version. The summary counts both, so 2 faults and 1 warning
// read “Проверка: 2 грешки, 1 предупреждение.” and then that saving is stopped.
void SettingsSection::recheck() {
    const QList<ConfigCheck> checks = document_->checks();
    form_->showChecks(checks);
    QStringList code_lines;
    int faults = 0;
    int warnings = 0;
    for (const ConfigCheck& c : checks) {
        (c.kind == ConfigCheck::Kind::Fault ? faults : warnings) += 1;
        // The form shows the rest; these two have no field in it.
        if (c.part != ConfigCheck::Part::TestCode && c.part != ConfigCheck::Part::Version) {
            continue;
        }
        const ConfigTarget& target = document_->target();
        if (c.part == ConfigCheck::Part::TestCode &&
            !isTargetTest(target, document_->source().test_code)) {
            // Said as the desk chooses the test, not as the command line does.
            code_lines << QStringLiteral("Грешка: файлът е за теста „%1“, а избраният тест е "
                                         "„%2“; изберете в „Тестът“ програмата или папката на "
                                         "теста „%1“ (или „Програма с друго съдържание“).")
                              .arg(visibleText(document_->source().test_code), target.test_code);
        } else {
            code_lines << checkLine(c);
        }
    }
    code_check_->setText(code_lines.join(u'\n'));
    code_check_->setVisible(!code_lines.isEmpty());
    if (faults == 0 && warnings == 0) {
        summary_->setText(QStringLiteral("Проверка: няма грешки."));
    } else {
        summary_->setText(
            QStringLiteral("Проверка: %1, %2.%3")
                .arg(faults == 1 ? QStringLiteral("1 грешка")
                                 : QStringLiteral("%1 грешки").arg(faults),
                     warnings == 1 ? QStringLiteral("1 предупреждение")
                                   : QStringLiteral("%1 предупреждения").arg(warnings),
                     faults > 0 ? QStringLiteral(" Записът е спрян, докато има грешки.")
                                : QString()));
    }
    // An edit can change whether the document counts as modified, which the file's line shows.
    updateHeader();
}

void SettingsSection::updateHeader() {
    const QString path = document_->path();
    file_->setText(path.isEmpty() ? QStringLiteral("Нова конфигурация, още незаписана")
                                  : QStringLiteral("Файл: %1%2")
                                        .arg(QDir::toNativeSeparators(path),
                                             document_->modified() ? QStringLiteral(" (променен)")
                                                                   : QString()));
    const ConfigTarget& target = document_->target();
    // Blank for the built-in test, whose code and count of questions stand in the list's own item.
    target_info_->setText(
        target.test_code.isEmpty() || document_->wanted().kind == ConfigTarget::Kind::BuiltIn
            ? QString()
            : QStringLiteral("%1, %2").arg(target.test_code, questionCount(target.question_count)));
    // Taken from the file's source, not from the target: when the two codes differ, this line and
    // the one before it show both.
    code_->setText(QStringLiteral("Код на теста във файла: %1 · версия: %2")
                       .arg(visibleText(document_->source().test_code),
                            visibleText(document_->source().version)));
}

QString SettingsSection::backupFor(const QString& path) const {
    // A configuration put into the lab folder keeps the one before it
    // beside it; a teacher's own file elsewhere is simply replaced.
    const QString folder = QFileInfo(path).absolutePath();
    // The paths are compared as cleaned text, so a lab folder given as /srv/lab/ matches the file
    // /srv/lab/T1.CFG, and its backup is /srv/lab/T1.CFG.bak. Links are not resolved. An empty
    // result means that no backup is asked for.
    return QDir::cleanPath(folder) ==
                   QDir::cleanPath(QFileInfo(context_.labFolder()).absoluteFilePath())
               ? path + QStringLiteral(".bak")
               : QString();
}

// Writes the document to path and tells how it went; true means that it was written, which
// mayLeaveDocument() relies on. Faults stop it before the disk is touched, warnings do not.
bool SettingsSection::saveTo(const QString& path) {
    const QList<ConfigCheck> checks = document_->checks();
    if (hasFaults(checks)) {
        say(QStringLiteral("Не е записано: настройките имат грешки, отбелязани до полетата си; "
                           "поправете ги и запишете отново."),
            true);
        for (const ConfigCheck& c : checks) {
            if (c.kind == ConfigCheck::Kind::Fault) {
                // The keyboard goes to the first fault; the others stay marked at their fields.
                form_->focusCheck(c);
                break;
            }
        }
        return false;
    }
    const ConfigDocument::Saved saved = document_->save(path, backupFor(path));
    if (!saved.ok()) {
        QString text = saved.refusal;
        // For want of rights the refusal is followed by a way round it: save elsewhere, then run
        // the command shown. For /srv/lab/T1.CFG it reads sudo install -m 0644 'ФАЙЛ.CFG'
        // /srv/lab/T1.CFG, where the quoted name, in quotes for its Cyrillic letters, is for the
        // teacher to replace.
        if (wantsRights(saved.error)) {
            text +=
                QStringLiteral("\nНямате право да пишете в папката „%1“. Запишете "
                               "конфигурацията другаде („Запиши като…“) и я сложете там като "
                               "root:\n%2")
                    .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()),
                         rootCommand({QStringLiteral("install"), QStringLiteral("-m"),
                                      QStringLiteral("0644"), QStringLiteral("ФАЙЛ.CFG"), path}));
        }
        say(text, true);
        return false;
    }
    say(QStringLiteral("Записано: %1%2")
            .arg(QDir::toNativeSeparators(path),
                 backupFor(path).isEmpty() ? QString()
                                           : QStringLiteral(" (предишният файл е запазен като %1)")
                                                 .arg(QFileInfo(backupFor(path)).fileName())));
    // The settings are the same as before the save, so the checks need not run again; the path and
    // the mark of a change may differ.
    updateHeader();
    return true;
}

bool SettingsSection::save() {
    // A document without a path has not been in a file yet, so the name is asked for first.
    if (document_->path().isEmpty()) {
        return saveAs();
    }
    return saveTo(document_->path());
}

bool SettingsSection::saveAs() {
    // The name offered is the chosen test's code, or the code in the document when the target has
    // none: T1 gives T1.CFG, the name labConfiguration() looks for first.
    const QString code = document_->target().test_code.isEmpty() ? document_->source().test_code
                                                                 : document_->target().test_code;
    const QString start =
        QDir(document_->path().isEmpty() ? context_.labFolder()
                                         : QFileInfo(document_->path()).absolutePath())
            .filePath(code + QStringLiteral(".CFG"));
    const QString path = QFileDialog::getSaveFileName(
        page_, QStringLiteral("Запиши конфигурацията като"), start, fileFilter);
    // A closed dialog gives an empty path and counts as not saved, so an action waiting on the
    // save stops too.
    return !path.isEmpty() && saveTo(path);
}

// Turns an item of the list into what the configuration is for, then finds that test. The document
// keeps its old test until takeTarget() gets a new one.
void SettingsSection::chooseTarget(int choice) {
    ConfigFor wanted;
    switch (choice) {
    case ProgramChoice: {
        const QString program = QFileDialog::getOpenFileName(
            page_, QStringLiteral("Програма, направена с vedalin-pack"), context_.lastFolder());
        if (program.isEmpty()) {
            // The list already shows the item picked; showing the same document again sets it back
            // to the test in force.
            show(std::move(*document_));
            return;
        }
        context_.setLastFolder(QFileInfo(program).absolutePath());
        wanted = {ConfigTarget::Kind::Program, program};
        break;
    }
    case FolderChoice: {
        const QString folder = QFileDialog::getExistingDirectory(
            page_, QStringLiteral("Папка на тест"), context_.lastFolder());
        if (folder.isEmpty()) {
            show(std::move(*document_));
            return;
        }
        // absolutePath() of a folder is the folder that holds it, so the next dialog opens where
        // the neighbouring tests are.
        context_.setLastFolder(QFileInfo(folder).absolutePath());
        wanted = {ConfigTarget::Kind::Folder, folder};
        break;
    }
    case OtherBuildChoice:
        wanted = {ConfigTarget::Kind::OtherBuild, QString()};
        break;
    default:
        wanted = {ConfigTarget::Kind::BuiltIn, QString()};
        break;
    }
    if (wanted.kind == ConfigTarget::Kind::BuiltIn ||
        wanted.kind == ConfigTarget::Kind::OtherBuild) {
        FoundTarget found;
        found.target = built_in_;
        // Nothing has to be read for these two: both carry the built-in test's data, and the kind
        // tells them apart.
        found.target->kind = wanted.kind;
        takeTarget(wanted, found);
        return;
    }
    // A program's pack or a folder's test is read and checked off the
    // window's thread: a program is megabytes, a folder's pictures more.
    const int request = ++target_request_;
    // Another test cannot be picked while this one is read; the list opens again when the result
    // is taken.
    target_->setEnabled(false);
    say(QStringLiteral("Чете се тестът на „%1“…").arg(QDir::toNativeSeparators(wanted.source)));
    inBackground(
        page_, [wanted] { return findConfigTarget(wanted); },
        [this, wanted, request](FoundTarget found) {
            if (request != target_request_) {
                return;
            }
            target_->setEnabled(true);
            takeTarget(wanted, found);
        });
}

// Ends a choice of test, found at once or in the background. Without a target it says why, keeps
// the document's test and sets the list back.
void SettingsSection::takeTarget(const ConfigFor& wanted, const FoundTarget& found) {
    if (!found.target) {
        QStringList lines;
        if (wanted.kind == ConfigTarget::Kind::Program) {
            // Said as the desk chooses a program, not as the command line.
            lines << QStringLiteral("„%1“ не носи тест, пакетиран с vedalin-pack (или пакетът "
                                    "му е повреден); изберете програмата, която vedalin-pack "
                                    "направи, или папката на теста ѝ.")
                         .arg(QDir::toNativeSeparators(wanted.source));
        } else {
            for (const tool::Message& m : found.messages) {
                lines << m.text;
            }
        }
        say(QStringLiteral("Тестът не е сменен: %1").arg(lines.join(u'\n')), true);
        show(std::move(*document_));
        return;
    }
    // The target is set before show(), whose recheck() judges the document against it: settings
    // that suited the old test may be faults for the new one.
    document_->setTarget(wanted, *found.target);
    show(std::move(*document_));
    // Said last, in place of the message that the test is being read.
    say(QStringLiteral("Конфигурацията е за теста %1 (%2).")
            .arg(found.target->test_code, questionCount(found.target->question_count)));
}

} // namespace vedalin::desk
