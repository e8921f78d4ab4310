// The lab made at the desk by the teacher's keys and clicks: the machines
// listed, each machine's file with its own key, the command that puts it
// in place as root, and no key ever on the screen or in the clipboard.
#include "lab_config.h"
#include "lab_making.h"
#include "lesson_desk.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

// Drives a real desk window through the page titled here and checks each step twice: by what the
// window shows, and by what the desk wrote, read back from disk with readLabKeys and
// readAgentConfig. The machines listed by clicks become the expected files, the keys of the first
// making are the baseline for the second, and the same values are expected once more from a newly
// opened window. So the steps depend on each other and must keep their order. The helpers collect
// names, texts and file modes from the window and the disk, and answer the message box.
const QString labPage = QStringLiteral("Кабинет и настройки");

// The mask drops the file type bits, so a regular file of mode 0100600 gives 0600. A file that
// cannot be examined gives 0, which fails a comparison with 0600.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// If the list is not found, named() has already recorded the failure; the null check in the loop
// then returns no names instead of crashing.
QStringList listed(const QWidget* window) {
    QStringList names;
    const auto* list = named<QListWidget>(window, QStringLiteral("Машините на кабинета"));
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
        names << list->item(i)->text();
    }
    return names;
}

// Every text the window shows or tells: labels, lines, lists, tables, tips.
QStringList everyText(const QWidget* window) {
    QStringList texts;
    // The search goes through all descendants and does not ask whether they are visible, so text
    // on a page now behind another is collected too.
    for (const QWidget* widget : window->findChildren<QWidget*>()) {
        texts << widget->toolTip() << widget->accessibleName();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            texts << label->text();
        } else if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
            texts << line->text();
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts << button->text();
        }
        // List and table widgets are item views as well, so their cells are read through the
        // model, including rows scrolled out of sight.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(widget);
            view != nullptr && view->model() != nullptr) {
            const QAbstractItemModel* model = view->model();
            for (int r = 0; r < model->rowCount(); ++r) {
                for (int c = 0; c < model->columnCount(); ++c) {
                    for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
                        texts << model->index(r, c).data(role).toString();
                    }
                }
            }
        }
    }
    return texts;
}

// Call it before the click that raises the box: the callers read the question right after that
// click returns. The string is written through the pointer later, so it must outlive the box.
void answerTheBox(QMessageBox::StandardButton answer, QString* asked) {
    whenABoxIsUp([answer, asked](QWidget* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr);
        *asked = message->text();
        clickAt(onScreen(message->button(answer)));
    });
}

} // namespace

TEST_F(DeskLesson, TheTeacherMakesTheLabsFilesAndNoKeyIsEverShown) {
    auto window = openDesk(labPage);
    // These pointers belong to the window and die with it, which is why the controls are looked up
    // again after the restart below.
    auto* name = named<QLineEdit>(window.get(), QStringLiteral("Име на машината"));
    auto* note = named<QLabel>(window.get(), QStringLiteral("Бележка за машините"));

    // One machine by its name and Enter, one by the button, a wrong name
    // refused with why, a series of three by its prefix.
    typeInto(name, QStringLiteral("pc01"));
    QTest::keyClick(name, Qt::Key_Return);
    // The space makes this name invalid. The list compared below has no such entry, so the refusal
    // is checked there as well as in the note.
    typeInto(name, QStringLiteral("pc 2"));
    click(named(window.get(), QStringLiteral("Добави машината")));
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("„pc 2“ не е име на машина")))
        << note->text().toStdString();
    typeInto(name, QStringLiteral("pc02"));
    click(named(window.get(), QStringLiteral("Добави машината")));
    auto* series = named<QSpinBox>(window.get(), QStringLiteral("Брой машини в поредицата"));
    click(series);
    // Selecting everything first makes the typed digit replace the old count instead of joining
    // it.
    QTest::keyClick(series, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(series, QStringLiteral("3"));
    // The series takes its prefix from the same line as a single name: "lab" with a count of 3
    // gives lab01, lab02 and lab03.
    typeInto(name, QStringLiteral("lab"));
    click(named(window.get(), QStringLiteral("Добави поредица от машини")));
    EXPECT_EQ(listed(window.get()),
              (QStringList{QStringLiteral("pc01"), QStringLiteral("pc02"), QStringLiteral("lab01"),
                           QStringLiteral("lab02"), QStringLiteral("lab03")}));

    // Renamed in its place, and removed.
    auto* list = named<QListWidget>(window.get(), QStringLiteral("Машините на кабинета"));
    // Item rectangles are in the viewport's coordinates, so the mapping to the screen starts from
    // the viewport, not from the list. Row 1 is pc02.
    clickAt(list->viewport()->mapToGlobal(list->visualItemRect(list->item(1)).center()));
    click(named(window.get(), QStringLiteral("Преименувай машината")));
    // Renaming opens an editor inside the list, which is reached as the widget that has the focus.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, QStringLiteral("pc09"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The list takes the name in its own time, as a person waits for it.
    QTest::qWait(20);
    // Row 3 is lab02, as the rename left the rows in their places. Its removal leaves a gap: lab03
    // keeps its number.
    clickAt(list->viewport()->mapToGlobal(list->visualItemRect(list->item(3)).center()));
    click(named(window.get(), QStringLiteral("Премахни машините")));
    const QStringList machines{QStringLiteral("pc01"), QStringLiteral("pc09"),
                               QStringLiteral("lab01"), QStringLiteral("lab03")};
    ASSERT_EQ(listed(window.get()), machines);

    // The desk as the machines reach it, and its listening.
    typeInto(named<QLineEdit>(window.get(), QStringLiteral("Адрес на учителския компютър")),
             QStringLiteral("192.168.1.10"));
    auto* port = named<QSpinBox>(window.get(), QStringLiteral("Порт на урока"));
    click(port);
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(port, QStringLiteral("47100"));
    auto* beyond = named<QCheckBox>(window.get(), QStringLiteral("Слуша и извън локалната мрежа"));
    // The ampersand only marks the shortcut key. text() returns a copy, so removing it leaves the
    // check box as it was.
    EXPECT_EQ(beyond->text().remove(u'&'), QStringLiteral("слуша и извън локалната мрежа"));
    click(beyond);
    ASSERT_TRUE(beyond->isChecked());

    click(named(window.get(), QStringLiteral("Направи файловете на кабинета")));
    const QString store = file(QStringLiteral("lab-keys.toml"));
    const lab::LabKeysReading keys = lab::readLabKeys(store);
    ASSERT_TRUE(keys.lab) << keys.error.toStdString();
    // The store holds the keys of all the machines, so only its owner may read or write it.
    EXPECT_EQ(modeOf(store), 0600u);
    EXPECT_EQ(lab::deskAddressText(keys.lab->desk), QStringLiteral("192.168.1.10:47100"));
    EXPECT_EQ(keys.lab->keys.size(), machines.size());

    // A file per machine with its name and its key alone, as the agent
    // reads it; the command that installs it, for the machine's row.
    auto* made = named<QTableWidget>(window.get(), QStringLiteral("Файловете на машините"));
    ASSERT_EQ(made->rowCount(), machines.size());
    QStringList commands;
    for (int row = 0; row < made->rowCount(); ++row) {
        // The machine is taken from the row itself, so the checks hold whatever order the table
        // has.
        const QString machine = made->item(row, 0)->text();
        const QString path = file(QStringLiteral("usb/") + machine + QStringLiteral(".lab.toml"));
        EXPECT_EQ(made->item(row, 1)->text(), path);
        const lab::AgentConfigReading config = lab::readAgentConfig(path);
        ASSERT_TRUE(config.config) << config.error.toStdString();
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_EQ(config.config->machine, machine);
        EXPECT_EQ(config.config->key, keys.lab->keys.value(machine));
        EXPECT_EQ(lab::deskAddressText(config.config->desk), QStringLiteral("192.168.1.10:47100"));
        // The command is built from the bare file name, not from the path in the desk's folder.
        EXPECT_EQ(made->item(row, 2)->text(),
                  lab::installCommand(machine + QStringLiteral(".lab.toml")));
        commands << made->item(row, 2)->text();
    }
    // Commands were gathered row by row, so the index found here is also the table row to click. A
    // missing command gives -1 and stops the test.
    const int pc09 = int(commands.indexOf(lab::installCommand(QStringLiteral("pc09.lab.toml"))));
    ASSERT_GE(pc09, 0);
    clickAt(made->viewport()->mapToGlobal(made->visualItemRect(made->item(pc09, 0)).center()));
    click(named(window.get(), QStringLiteral("Копирай командата на машината")));
    EXPECT_EQ(QApplication::clipboard()->text(), commands[pc09]);
    click(named(window.get(), QStringLiteral("Копирай командите на всички машини")));
    for (const QString& command : commands) {
        EXPECT_TRUE(QApplication::clipboard()->text().contains(command));
    }

    // Takes the keys as a parameter and reads the window and clipboard afresh at each call, so it
    // serves both the first keys and the remade ones. Keys are looked for as hex digits in either
    // case.
    const auto noKeyShown = [&](const lab::LabKeys& lab) {
        const QStringList texts = everyText(window.get()) << QApplication::clipboard()->text();
        for (const QByteArray& key : lab.keys) {
            for (const QString& text : texts) {
                EXPECT_FALSE(text.contains(QString::fromLatin1(key.toHex()), Qt::CaseInsensitive))
                    << text.toStdString();
            }
        }
    };
    noKeyShown(*keys.lab);

    // Making it again asks first: new keys make every file anew.
    QString asked;
    answerTheBox(QMessageBox::No, &asked);
    click(named(window.get(), QStringLiteral("Направи файловете на кабинета")));
    EXPECT_EQ(asked, QStringLiteral("Кабинетът вече е направен."));
    // After No, the whole set of keys must equal the one read before the question.
    EXPECT_EQ(lab::readLabKeys(store).lab->keys, keys.lab->keys);
    // The box comes up again for the second click, so its answer is set up again.
    answerTheBox(QMessageBox::Yes, &asked);
    click(named(window.get(), QStringLiteral("Направи файловете на кабинета")));
    const lab::LabKeysReading remade = lab::readLabKeys(store);
    ASSERT_TRUE(remade.lab);
    // The same machines must remain while the keys change; pc01 stands as the sample for the
    // change.
    EXPECT_EQ(remade.lab->keys.keys(), keys.lab->keys.keys());
    EXPECT_NE(remade.lab->keys.value(QStringLiteral("pc01")),
              keys.lab->keys.value(QStringLiteral("pc01")));
    noKeyShown(*remade.lab);

    // The desk started again has all of it as it was left.
    window.reset();
    window = openDesk(labPage);
    EXPECT_EQ(listed(window.get()), machines);
    EXPECT_EQ(
        named<QLineEdit>(window.get(), QStringLiteral("Адрес на учителския компютър"))->text(),
        QStringLiteral("192.168.1.10"));
    EXPECT_EQ(named<QSpinBox>(window.get(), QStringLiteral("Порт на урока"))->value(), 47100);
    EXPECT_TRUE(named<QCheckBox>(window.get(), QStringLiteral("Слуша и извън локалната мрежа"))
                    ->isChecked());
    // Nothing was made in this window, so these rows must come from what the earlier one left
    // behind.
    EXPECT_EQ(
        named<QTableWidget>(window.get(), QStringLiteral("Файловете на машините"))->rowCount(),
        machines.size());
}
