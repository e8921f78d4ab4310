/*
 * Builds the lab page and keeps its fields, the settings and the made lab in step. The list on
 * screen is the working copy: additions, renames and removals end in machinesEdited, which checks
 * the names, stores them and calls showMadeLab. showMadeLab rereads the store of keys, refills the
 * table together with files_, which the copy buttons read, and tells when the files no longer
 * match the list or the address. makeLab turns the list and the address into new keys and files
 * and then emits labMade. An open lesson, told through setLessonOpen, blocks that making.
 */
#include "lesson_lab_page.h"

#include "lab_config.h"
#include "lesson_settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vedalin::desk {

namespace {

// A lab of a school: a few rooms' machines at most.
constexpr int mostInSeries = 99;
constexpr int usualSeries = 30;
// The least width of the number in a series: a series of 5 gives pc01 to pc05, not pc1 to pc5.
constexpr int seriesDigits = 2;
// The ports a teacher may choose: above those the system keeps for itself.
constexpr int lowestPort = 1024;
// The largest value a quint16 holds, so the casts of the port to quint16 on this page lose
// nothing.
constexpr int highestPort = 65535;
// Rows of a line of text each, a few pixels apart.
constexpr int rowPadding = 6;

// MadeColumns is the number of columns, 3, and sizes the table. A new column goes before it and
// needs its own header label in the constructor.
enum MadeColumn { MadeMachine, MadeFile, MadeCommand, MadeColumns };

// Only the wording of the rule, shared by the messages of addMachine, addSeries and
// machinesEdited. The check itself is lab::isMachineName, so a change to one needs a change to the
// other.
const QString nameRule = QStringLiteral("букви, цифри, „.“, „_“ и „-“, в началото буква или цифра");

// The accessible name is given apart from the text because the text carries a mnemonic's & and may
// be too short to tell buttons apart: two buttons on this page both read „Избери…“.
QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(name);
    return b;
}

// The folder of the store of keys is the teacher's alone.
bool makePrivateFolder(const QString& folder) {
    // mkpath also succeeds for a folder that is already there, so the permissions are set at each
    // making and not just at the first. The owner's execute right is what lets the owner enter the
    // folder.
    return QDir().mkpath(folder) &&
           QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ExeOwner);
}

} // namespace

// Lays out the machines on the left and the desk, files and archive on the right, in a width of 1
// to 2. The fields get their values from the settings before any signal is connected, so filling
// them stores nothing back. The call of showMadeLab comes last, since it reads the list, the
// address fields and the note and table it writes to.
LessonLabPage::LessonLabPage(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Кабинет и настройки"));
    auto* columns = new QHBoxLayout(this);

    // The machines.
    auto* machines_box = new QGroupBox(QStringLiteral("Машините на кабинета"), this);
    auto* machines_layout = new QVBoxLayout(machines_box);
    machines_ = new QListWidget(machines_box);
    machines_->setAccessibleName(QStringLiteral("Машините на кабинета"));
    // Several machines can be chosen for removeMachines; renameMachine works on the current one
    // alone.
    machines_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    machines_->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::EditKeyPressed);
    machines_layout->addWidget(machines_, 1);
    auto* name_row = new QHBoxLayout;
    auto* name_label = new QLabel(QStringLiteral("Им&е:"), machines_box);
    name_ = new QLineEdit(machines_box);
    name_->setAccessibleName(QStringLiteral("Име на машината"));
    name_->setPlaceholderText(QStringLiteral("pc01"));
    name_label->setBuddy(name_);
    add_ = button(QStringLiteral("&Добави"), QStringLiteral("Добави машината"), machines_box);
    name_row->addWidget(name_label);
    name_row->addWidget(name_, 1);
    name_row->addWidget(add_);
    machines_layout->addLayout(name_row);
    auto* series_row = new QHBoxLayout;
    series_ = new QSpinBox(machines_box);
    series_->setRange(1, mostInSeries);
    series_->setValue(usualSeries);
    series_->setAccessibleName(QStringLiteral("Брой машини в поредицата"));
    add_series_ = button(QStringLiteral("Добави пореди&ца"),
                         QStringLiteral("Добави поредица от машини"), machines_box);
    add_series_->setToolTip(QStringLiteral("Машини с името отгоре и номер след него: pc01, "
                                           "pc02, …"));
    series_row->addWidget(add_series_);
    series_row->addWidget(series_);
    series_row->addStretch();
    machines_layout->addLayout(series_row);
    auto* edit_row = new QHBoxLayout;
    rename_ = button(QStringLiteral("Преи&менувай"), QStringLiteral("Преименувай машината"),
                     machines_box);
    remove_ =
        button(QStringLiteral("Премахн&и"), QStringLiteral("Премахни машините"), machines_box);
    edit_row->addWidget(rename_);
    edit_row->addWidget(remove_);
    edit_row->addStretch();
    machines_layout->addLayout(edit_row);
    list_note_ = new QLabel(machines_box);
    list_note_->setWordWrap(true);
    list_note_->setAccessibleName(QStringLiteral("Бележка за машините"));
    machines_layout->addWidget(list_note_);
    columns->addWidget(machines_box, 1);

    auto* right = new QVBoxLayout;
    columns->addLayout(right, 2);

    // The desk as the machines reach it.
    auto* desk_box = new QGroupBox(QStringLiteral("Учителският компютър"), this);
    auto* desk_form = new QFormLayout(desk_box);
    host_ = new QLineEdit(lesson_settings::deskHost(), desk_box);
    host_->setAccessibleName(QStringLiteral("Адрес на учителския компютър"));
    host_->setToolTip(QStringLiteral("Името или адресът, на който машините на кабинета "
                                     "намират този компютър"));
    desk_form->addRow(QStringLiteral("Адре&с:"), host_);
    port_ = new QSpinBox(desk_box);
    // The range has to be set before the value: a spin box starts out as 0 to 99 and would cut a
    // port such as 8080 down to 99.
    port_->setRange(lowestPort, highestPort);
    port_->setValue(lesson_settings::port());
    port_->setAccessibleName(QStringLiteral("Порт на урока"));
    // Wide enough for a port and the spin box's arrows.
    port_->setMaximumWidth(port_->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    desk_form->addRow(QStringLiteral("П&орт:"), port_);
    beyond_ = new QCheckBox(QStringLiteral("слуша и извън локалната мре&жа"), desk_box);
    beyond_->setChecked(lesson_settings::beyondLocalNetwork());
    beyond_->setAccessibleName(QStringLiteral("Слуша и извън локалната мрежа"));
    beyond_->setToolTip(QStringLiteral("Без отметка урокът приема само машини от мрежите на "
                                       "този компютър"));
    desk_form->addRow(QString(), beyond_);
    right->addWidget(desk_box);

    // The machines' files.
    auto* files_box = new QGroupBox(QStringLiteral("Файловете на машините"), this);
    auto* files_layout = new QVBoxLayout(files_box);
    auto* folder_row = new QHBoxLayout;
    auto* folder_label = new QLabel(QStringLiteral("Папка:"), files_box);
    files_folder_ = new QLineEdit(lesson_settings::labFilesFolder(), files_box);
    files_folder_->setAccessibleName(QStringLiteral("Папка за файловете на машините"));
    folder_label->setBuddy(files_folder_);
    choose_folder_ = button(QStringLiteral("Избери…"),
                            QStringLiteral("Избери папка за файловете на машините"), files_box);
    folder_row->addWidget(folder_label);
    folder_row->addWidget(files_folder_, 1);
    folder_row->addWidget(choose_folder_);
    files_layout->addLayout(folder_row);
    auto* make_row = new QHBoxLayout;
    make_ = button(QStringLiteral("Направи файловете на ка&бинета"),
                   QStringLiteral("Направи файловете на кабинета"), files_box);
    make_row->addWidget(make_);
    make_row->addStretch();
    files_layout->addLayout(make_row);
    made_note_ = new QLabel(files_box);
    made_note_->setWordWrap(true);
    made_note_->setAccessibleName(QStringLiteral("Бележка за файловете"));
    made_note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    files_layout->addWidget(made_note_);
    made_ = new QTableWidget(0, MadeColumns, files_box);
    made_->setAccessibleName(QStringLiteral("Файловете на машините"));
    made_->setHorizontalHeaderLabels({QStringLiteral("Машина"), QStringLiteral("Файл"),
                                      QStringLiteral("Команда като root на машината")});
    made_->horizontalHeader()->setStretchLastSection(true);
    made_->verticalHeader()->hide();
    // The table only shows what the store of keys gives; it is refilled by showMadeLab and an edit
    // in it would be lost. Whole single rows are chosen because copyCommand takes the current row
    // as the machine.
    made_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    made_->setSelectionBehavior(QAbstractItemView::SelectRows);
    made_->setSelectionMode(QAbstractItemView::SingleSelection);
    made_->setWordWrap(false);
    made_->verticalHeader()->setDefaultSectionSize(made_->fontMetrics().height() + rowPadding);
    files_layout->addWidget(made_, 1);
    auto* copy_row = new QHBoxLayout;
    copy_one_ = button(QStringLiteral("Копира&й командата"),
                       QStringLiteral("Копирай командата на машината"), files_box);
    copy_all_ = button(QStringLiteral("Копирай вси&чки команди"),
                       QStringLiteral("Копирай командите на всички машини"), files_box);
    copy_row->addWidget(copy_one_);
    copy_row->addWidget(copy_all_);
    copy_row->addStretch();
    files_layout->addLayout(copy_row);
    auto* how = new QLabel(
        QStringLiteral("Копирайте файла на всяка машина (например с флашка) и в папката, в "
                       "която е, изпълнете като root командата ѝ: тя слага файла на мястото му "
                       "(%1), четим само от службата на кабинета, и я пуска. Всеки файл носи "
                       "ключа на своята машина: не го оставяйте там, където учениците го "
                       "виждат.")
            .arg(lab::agentConfigPath),
        files_box);
    how->setWordWrap(true);
    files_layout->addWidget(how);
    right->addWidget(files_box, 1);

    // Where the lesson's runs go.
    auto* archive_box = new QGroupBox(QStringLiteral("Резултатите"), this);
    auto* archive_row = new QHBoxLayout(archive_box);
    auto* archive_label = new QLabel(QStringLiteral("Архи&в:"), archive_box);
    archive_ = new QLineEdit(lesson_settings::archiveFile(), archive_box);
    archive_->setAccessibleName(QStringLiteral("Архив на резултатите"));
    archive_->setToolTip(QStringLiteral("Опитите на урока влизат в този архив, когато урокът "
                                        "се затвори"));
    archive_label->setBuddy(archive_);
    choose_archive_ = button(QStringLiteral("Избери…"),
                             QStringLiteral("Избери архив на резултатите"), archive_box);
    archive_row->addWidget(archive_label);
    archive_row->addWidget(archive_, 1);
    archive_row->addWidget(choose_archive_);
    right->addWidget(archive_box);

    QStringList names = lesson_settings::machines();
    // With no machines in the settings the list starts from the names that already have keys, so
    // that it agrees with the lab made from them.
    if (names.isEmpty()) {
        const lab::LabKeysReading made = lab::readLabKeys(lesson_settings::keyStore());
        if (made.lab) {
            names = made.lab->keys.keys();
        }
    }
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, machines_);
        // List items are not editable by default. Without this flag neither the edit triggers nor
        // editItem would open the name for editing, so each place that makes an item sets it.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }

    connect(add_, &QPushButton::clicked, this, &LessonLabPage::addMachine);
    connect(name_, &QLineEdit::returnPressed, this, &LessonLabPage::addMachine);
    connect(add_series_, &QPushButton::clicked, this, &LessonLabPage::addSeries);
    connect(rename_, &QPushButton::clicked, this, &LessonLabPage::renameMachine);
    connect(remove_, &QPushButton::clicked, this, &LessonLabPage::removeMachines);
    // Delete in the list removes the chosen machines, as the button does.
    auto* remove_key = new QAction(machines_);
    remove_key->setShortcut(QKeySequence::Delete);
    // The shortcut works only while the list itself has the focus. During an edit of a name the
    // focus is in the editor inside the list, so Delete there removes a character and not the
    // machine.
    remove_key->setShortcutContext(Qt::WidgetShortcut);
    machines_->addAction(remove_key);
    connect(remove_key, &QAction::triggered, this, &LessonLabPage::removeMachines);
    // Connected after the list is filled, because setFlags on an item that is already in the list
    // emits itemChanged too and would run machinesEdited for every name.
    connect(machines_, &QListWidget::itemChanged, this, &LessonLabPage::machinesEdited);
    // The address is part of what the made files were made for, so each change of it is compared
    // anew with the store by showMadeLab; the port below is treated alike, but at each step of the
    // spin box.
    connect(host_, &QLineEdit::editingFinished, this, [this] {
        lesson_settings::setDeskHost(host_->text());
        showMadeLab();
    });
    connect(port_, &QSpinBox::valueChanged, this, [this](int port) {
        lesson_settings::setPort(quint16(port));
        showMadeLab();
    });
    connect(beyond_, &QCheckBox::toggled, this,
            [](bool beyond) { lesson_settings::setBeyondLocalNetwork(beyond); });
    connect(files_folder_, &QLineEdit::editingFinished, this, [this] {
        lesson_settings::setLabFilesFolder(files_folder_->text());
        showMadeLab();
    });
    connect(choose_folder_, &QPushButton::clicked, this, &LessonLabPage::chooseFilesFolder);
    connect(make_, &QPushButton::clicked, this, &LessonLabPage::makeLab);
    connect(copy_one_, &QPushButton::clicked, this, &LessonLabPage::copyCommand);
    connect(copy_all_, &QPushButton::clicked, this, &LessonLabPage::copyAllCommands);
    // No showMadeLab here: the archive has no part in the machines' files.
    connect(archive_, &QLineEdit::editingFinished, this,
            [this] { lesson_settings::setArchiveFile(archive_->text()); });
    connect(choose_archive_, &QPushButton::clicked, this, &LessonLabPage::chooseArchive);
    showMadeLab();
}

// Locks the making of files, the port and the reach of the network while a lesson runs. On
// closing, showMadeLab puts the state of the files back in place of the note about the open
// lesson.
void LessonLabPage::setLessonOpen(bool open) {
    lesson_open_ = open;
    make_->setEnabled(!open);
    port_->setEnabled(!open);
    beyond_->setEnabled(!open);
    if (open) {
        say(made_note_,
            QStringLiteral("Докато урокът е отворен, кабинетът и портът му не се "
                           "променят."),
            false);
    } else {
        showMadeLab();
    }
}

// An empty style sheet takes away the red that an earlier problem left on the same label.
void LessonLabPage::say(QLabel* label, const QString& text, bool problem) {
    label->setText(text);
    label->setStyleSheet(problem ? QStringLiteral("color: #c8281e;") : QString());
}

QStringList LessonLabPage::listed() const {
    QStringList names;
    for (int i = 0; i < machines_->count(); ++i) {
        names << machines_->item(i)->text();
    }
    return names;
}

// Reads the fields and not the settings, so the text is that of the address now on screen. makeLab
// writes it into the files and showMadeLab compares it with the one in the store.
QString LessonLabPage::deskAddress() const {
    return lab::deskAddressText(lab::DeskAddress{host_->text().trimmed(), quint16(port_->value())});
}

// Takes the name without the spaces around it and refuses one that is not a machine's or is
// already listed. A refused name stays in the field to be corrected, an accepted one clears it.
void LessonLabPage::addMachine() {
    const QString name = name_->text().trimmed();
    if (!lab::isMachineName(name)) {
        say(list_note_,
            QStringLiteral("„%1“ не е име на машина: %2, до 63 знака.").arg(name, nameRule), true);
        return;
    }
    if (listed().contains(name)) {
        say(list_note_, QStringLiteral("%1 вече е в списъка.").arg(name), true);
        return;
    }
    // Made without a parent so that setting its flags happens outside the list and emits no
    // itemChanged; machinesEdited then runs once, called below.
    auto* item = new QListWidgetItem(name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    machines_->addItem(item);
    machines_->setCurrentItem(item);
    name_->clear();
    machinesEdited();
}

// Adds the prefix with the numbers 1 to count after it, each padded with zeros to one width. Names
// already listed are skipped: with pc01 and pc02 there, a series of 4 adds just pc03 and pc04. An
// empty field stands for the prefix pc.
void LessonLabPage::addSeries() {
    QString prefix = name_->text().trimmed();
    if (prefix.isEmpty()) {
        prefix = QStringLiteral("pc");
    }
    const int count = series_->value();
    // For 30 machines this is max(2, 2) and for 5 it is max(2, 1), both 2. The width follows the
    // count, so a larger mostInSeries would need no change here: 120 would give pc001 to pc120.
    const int digits = std::max(seriesDigits, int(QString::number(count).size()));
    // The prefix is tried with as many zeros as the numbers have digits, for example pc00. All
    // names of the series have that length, so one check also covers a prefix that fits alone but
    // is too long with its number.
    if (!lab::isMachineName(prefix + QString(digits, u'0'))) {
        say(list_note_,
            QStringLiteral("„%1“ не е начало на име на машина: %2.").arg(prefix, nameRule), true);
        return;
    }
    const QStringList there = listed();
    // The items are made inside the list, where setFlags emits itemChanged. Without the blocker
    // machinesEdited would check and store the list after each machine; so it runs once, at the
    // end.
    const QSignalBlocker quiet(machines_);
    for (int i = 1; i <= count; ++i) {
        // With digits 2, i = 7 becomes 07 and the name pc07.
        const QString name = prefix + QStringLiteral("%1").arg(i, digits, 10, QLatin1Char('0'));
        if (!there.contains(name)) {
            auto* item = new QListWidgetItem(name, machines_);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
    }
    name_->clear();
    machinesEdited();
}

// Only opens the editor in the list. The new name arrives later through itemChanged, and
// machinesEdited accepts it or puts the list back.
void LessonLabPage::renameMachine() {
    if (QListWidgetItem* item = machines_->currentItem()) {
        machines_->editItem(item);
    }
}

void LessonLabPage::removeMachines() {
    const QList<QListWidgetItem*> chosen = machines_->selectedItems();
    if (chosen.isEmpty()) {
        return;
    }
    // Deleting an item also takes it out of its list widget. The loop runs over a copy of the
    // selection, so the list may change meanwhile.
    for (QListWidgetItem* item : chosen) {
        delete item;
    }
    // Taking an item out emits no itemChanged, so the new list has to be checked and stored by
    // this call.
    machinesEdited();
}

// The common end of each change to the list, by button, key or edit in place. The whole list is
// checked, not the changed item alone, and is stored only when every name in it passes.
void LessonLabPage::machinesEdited() {
    const QStringList names = listed();
    // A name edited in the list into one that is not a machine's, or that
    // another machine has, goes back to what it was.
    QString wrong;
    // indexOf finds the first place of a name, so a repeat shows at its later place: in pc01,
    // pc02, pc01 the third has i = 2 but indexOf 0. With several wrong names the message is about
    // the last of them.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!lab::isMachineName(names[i])) {
            wrong = QStringLiteral("„%1“ не е име на машина: %2.").arg(names[i], nameRule);
        } else if (names.indexOf(names[i]) != i) {
            wrong = QStringLiteral("%1 вече е в списъка.").arg(names[i]);
        }
    }
    if (!wrong.isEmpty()) {
        // Clearing and refilling must not emit itemChanged, which would enter this method again
        // while the list is half filled.
        const QSignalBlocker quiet(machines_);
        machines_->clear();
        for (const QString& name : lesson_settings::machines()) {
            auto* item = new QListWidgetItem(name, machines_);
            item->setFlags(item->flags() | Qt::ItemIsEditable);
        }
        say(list_note_, wrong, true);
        return;
    }
    lesson_settings::setMachines(names);
    say(list_note_, QStringLiteral("%1 машини в списъка.").arg(names.size()), false);
    showMadeLab();
}

void LessonLabPage::chooseFilesFolder() {
    // An empty result means the dialog was cancelled, and the folder stays as it was.
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Папка за файловете на машините"), files_folder_->text());
    if (!folder.isEmpty()) {
        // setText does not emit editingFinished, so the choice is stored and the table refreshed
        // here.
        files_folder_->setText(folder);
        lesson_settings::setLabFilesFolder(folder);
        showMadeLab();
    }
}

void LessonLabPage::chooseArchive() {
    // Choosing an archive that already exists is normal, because an import adds to it; hence no
    // question about overwriting. The dialog itself writes nothing to the file.
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Архив на резултатите"), archive_->text(),
        QStringLiteral("Архив (*.sqlite)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (!file.isEmpty()) {
        archive_->setText(file);
        lesson_settings::setArchiveFile(file);
    }
}

// Makes new keys and files for the listed machines. The order matters: the fields are stored, an
// existing lab is replaced only after a question, the private folder is made ready, and only then
// are the keys written. Each early return comes before the store is touched.
void LessonLabPage::makeLab() {
    if (lesson_open_) {
        return;
    }
    // The folder is read back from the settings further down, so text typed but not yet reported
    // by editingFinished is stored first.
    lesson_settings::setDeskHost(host_->text());
    lesson_settings::setLabFilesFolder(files_folder_->text());
    const QStringList names = listed();
    if (names.isEmpty()) {
        say(made_note_, QStringLiteral("Добавете машините на кабинета."), true);
        return;
    }
    const QString store = lesson_settings::keyStore();
    if (QFileInfo::exists(store)) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Файловете на кабинета"),
                        QStringLiteral("Кабинетът вече е направен."),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setInformativeText(QStringLiteral(
            "Новите файлове дават на всяка машина нов ключ: старите файлове вече няма да "
            "отварят урок и трябва да бъдат сменени на всяка машина. Да бъдат ли направени "
            "наново?"));
        // No is the default, so that Enter pressed in haste does not replace keys the machines are
        // using. Any end of the box other than Yes leaves the lab as it is.
        box.setDefaultButton(QMessageBox::No);
        box.setAccessibleName(QStringLiteral("Нови ключове"));
        if (box.exec() != QMessageBox::Yes) {
            return;
        }
    }
    if (!makePrivateFolder(QFileInfo(store).absolutePath())) {
        say(made_note_,
            QStringLiteral("Папката на ключовете (%1) не може да бъде направена.")
                .arg(QFileInfo(store).absolutePath()),
            true);
        return;
    }
    const lab::MadeLab made =
        lab::makeLab(names, deskAddress(), store, lesson_settings::labFilesFolder());
    if (!made.error.isEmpty()) {
        // showMadeLab writes its own text into made_note_, so it runs first and the error is put
        // over it; the other way round the error would be lost.
        showMadeLab();
        say(made_note_, QStringLiteral("Файловете не са направени: %1").arg(made.error), true);
        return;
    }
    showMadeLab();
    // Sent only after a making without error, when the page already shows the new store.
    Q_EMIT labMade();
}

// Rebuilds the table from the store of keys, not from the list on screen. The table and files_ are
// emptied first, so the early returns, for no store and for one that cannot be read, leave no
// commands of an earlier lab to copy.
void LessonLabPage::showMadeLab() {
    files_.clear();
    made_->setRowCount(0);
    const QString store = lesson_settings::keyStore();
    if (!QFileInfo::exists(store)) {
        say(made_note_,
            QStringLiteral("Кабинетът още не е направен: добавете машините и направете "
                           "файловете им."),
            false);
        return;
    }
    const lab::LabKeysReading reading = lab::readLabKeys(store);
    if (!reading.lab) {
        say(made_note_, QStringLiteral("Ключовете на кабинета не се четат: %1").arg(reading.error),
            true);
        return;
    }
    const QDir folder(lesson_settings::labFilesFolder());
    for (const QString& machine : reading.lab->keys.keys()) {
        const QString file_name = machine + QStringLiteral(".lab.toml");
        // files_ and the table grow together, so row n of the table is files_[n]; copyCommand
        // relies on this. The command gets the bare file name because it is run in the folder
        // where the file lies on the machine.
        files_ << lab::LabMachineFile{machine, file_name, lab::installCommand(file_name)};
        const int row = made_->rowCount();
        made_->insertRow(row);
        const QString path = folder.filePath(file_name);
        made_->setItem(row, MadeMachine, new QTableWidgetItem(machine));
        // A file that was moved away keeps its row and its command, and only the path is marked.
        made_->setItem(row, MadeFile,
                       new QTableWidgetItem(QFileInfo::exists(path)
                                                ? path
                                                : path + QStringLiteral(" (няма го вече)")));
        auto* command = new QTableWidgetItem(files_.last().command);
        command->setToolTip(files_.last().command);
        made_->setItem(row, MadeCommand, command);
    }
    made_->resizeColumnsToContents();
    QStringList made_names = reading.lab->keys.keys();
    QStringList names = listed();
    // Both lists are sorted because only the set of names counts: pc02, pc01 matches pc01, pc02,
    // while a pc03 added to the list makes the files out of date. A changed host or port does so
    // too.
    made_names.sort();
    names.sort();
    const QString made_for = lab::deskAddressText(reading.lab->desk);
    if (names != made_names || made_for != deskAddress()) {
        say(made_note_,
            QStringLiteral("Файловете са за %1 и машините в таблицата, а списъкът или адресът "
                           "вече са други: направете файловете наново, за да влязат промените.")
                .arg(made_for),
            true);
    } else {
        // The two paths go in with a single arg call, so a folder whose name holds a % and a digit
        // is not taken for a place to fill.
        say(made_note_,
            QStringLiteral("Файловете на %1 машини са в %2; ключовете им са и в %3, четими "
                           "само от вас.")
                .arg(files_.size())
                .arg(QDir::toNativeSeparators(folder.path()), QDir::toNativeSeparators(store)),
            false);
    }
}

void LessonLabPage::copyCommand() {
    const int row = made_->currentRow();
    // currentRow is -1 while no row is current, as after the table has been refilled.
    if (row < 0 || row >= files_.size()) {
        say(made_note_, QStringLiteral("Изберете машина в таблицата."), true);
        return;
    }
    QApplication::clipboard()->setText(files_[row].command);
    say(made_note_, QStringLiteral("Командата на %1 е копирана.").arg(files_[row].machine), false);
}

void LessonLabPage::copyAllCommands() {
    QStringList lines;
    for (const lab::LabMachineFile& file : std::as_const(files_)) {
        // Each entry is two lines, the machine's name as a shell comment and its command below.
        // Two machines give four lines of text but two entries, so lines.size() is the number of
        // machines.
        lines << QStringLiteral("# %1\n%2").arg(file.machine, file.command);
    }
    if (lines.isEmpty()) {
        return;
    }
    QApplication::clipboard()->setText(lines.join(u'\n') + u'\n');
    say(made_note_, QStringLiteral("Командите на %1 машини са копирани.").arg(lines.size()), false);
}

} // namespace vedalin::desk
