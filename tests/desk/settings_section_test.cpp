// "Настройки" as a teacher uses it: settings changed by clicks and keys and
// saved as the configuration tool writes them, the tool's checks shown at
// the field as the teacher types, the examples of what the student will
// see, another test chosen, and hostile files named without harm.
#include "config/settings_index.h"
#include "desk_context.h"
#include "desk_input.h"
#include "desk_window.h"
#include "grade_scale_editor.h"
#include "sections.h"
#include "settings_form.h"
#include "settings_section.h"
#include "tool_run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vedalin;
using namespace vedalin::desk;
using namespace vedalin::testing;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A lab folder with the sample configuration of the built-in test, and the
// desk open on it.
class SettingsDesk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sample_copied);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        section = dynamic_cast<SettingsSection*>(window.sections().front().get());
        ASSERT_NE(section, nullptr);
        // The groups below the first frame are there once it is painted.
        QTRY_VERIFY(section->form()->built());
    }

    QString cfg() const { return lab.filePath(QStringLiteral("IN_OHRA.CFG")); }
    QWidget* editor(Setting s) const { return section->form()->editorOf(s); }
    QString checkAt(Setting s) const { return shownText(section->form()->checkOf(s)); }
    QString messages() { return shownText(named<QLabel>(&window, QStringLiteral("Съобщения"))); }
    void pressSave() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    }

    QTemporaryDir lab;
    // The sample is in the folder before the desk opens it.
    bool sample_copied = QFile::copy(QStringLiteral(VEDALIN_SAMPLE_CONFIG),
                                     lab.filePath(QStringLiteral("IN_OHRA.CFG")));
    DeskContext context{lab.path()};
    DeskWindow window{makeSections(context)};
    SettingsSection* section = nullptr;
};

} // namespace

TEST_F(SettingsDesk, OpensTheLabFoldersConfiguration) {
    EXPECT_EQ(section->document().path(), cfg());
    EXPECT_FALSE(section->hasUnsavedChanges());
    EXPECT_TRUE(qobject_cast<QCheckBox*>(editor(Setting::ShuffledQuestions))->isChecked());
    EXPECT_EQ(qobject_cast<QSpinBox*>(editor(Setting::MinutesPerQuestion))->value(), 2);
    EXPECT_EQ(section->form()->scale()->table()->rowCount(), 4);
    EXPECT_EQ(shownText(named<QLabel>(&window, QStringLiteral("Проверка на настройките"))),
              QStringLiteral("Проверка: няма грешки."));
}

// Clicks and keys on the form, Ctrl+S, and the file is byte for byte what
// vedalin-cfg write makes of the same settings; the file before stays
// beside it as IN_OHRA.CFG.bak.
TEST_F(SettingsDesk, WhatTheTeacherChangesIsSavedAsTheConfigurationToolWritesIt) {
    const QByteArray before = readAll(cfg());
    clickCheckBox(qobject_cast<QCheckBox*>(editor(Setting::ShuffledQuestions)));
    typeOver(editor(Setting::MinutesPerQuestion), QStringLiteral("5"));
    typeOver(editor(Setting::ResultFileNumber), QStringLiteral("3"));
    chooseInList(qobject_cast<QComboBox*>(editor(Setting::OptionLabels)), -1);
    auto* add = named<QAbstractButton>(&window, QStringLiteral("Добави ред на скалата"));
    clickOn(add);
    typeToFocus(QStringLiteral("Отличен с похвала"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(section->hasUnsavedChanges());
    pressSave();
    EXPECT_FALSE(section->hasUnsavedChanges())
        << messages().toStdString() << " | "
        << shownText(named<QLabel>(&window, QStringLiteral("Проверка на скалата"))).toStdString();

    // The same settings in the readable form, written by the tool.
    QString toml = QString::fromUtf8(readAll(QStringLiteral(VEDALIN_SAMPLE_CONFIG_SOURCE)));
    for (const auto& [from, to] : {
             std::pair{"shuffled_questions = 1", "shuffled_questions = 0"},
             std::pair{"minutes_per_question = 2", "minutes_per_question = 5"},
             std::pair{"result_file_number = 0", "result_file_number = 3"},
             std::pair{"option_labels = 7", "option_labels = 6"},
         }) {
        ASSERT_EQ(toml.count(QLatin1String(from)), 1) << from;
        toml.replace(QLatin1String(from), QLatin1String(to));
    }
    toml += QStringLiteral("\n[[grade]]\nlimit = 99\nwords = \"Отличен с похвала\"\n");
    QTemporaryDir scratch;
    const QString source = scratch.filePath(QStringLiteral("IN_OHRA.cfg.toml"));
    writeFile(source, toml.toUtf8());
    const QString expected = scratch.filePath(QStringLiteral("IN_OHRA.CFG"));
    const ToolResult tool =
        runTool(QStringLiteral(VEDALIN_CFG_TOOL), {QStringLiteral("write"), source, expected});
    ASSERT_EQ(tool.code, 0) << tool.err.toStdString();
    EXPECT_EQ(readAll(cfg()), readAll(expected));
    EXPECT_EQ(readAll(cfg() + QStringLiteral(".bak")), before);
}

// Each check at its field as the keys go in; saving refused while a fault
// remains (the file untouched, the keyboard at the fault), a warning said
// and the file saved.
TEST_F(SettingsDesk, TheToolsChecksFollowTheTypingAndAFaultStopsTheSave) {
    const QByteArray before = readAll(cfg());
    // 23 questions at 1500 s a question are more seconds than the program counts.
    typeOver(editor(Setting::PaceSeconds), QStringLiteral("1500"));
    EXPECT_EQ(checkAt(Setting::PaceSeconds),
              QStringLiteral("Грешка: 1500 s на въпрос за 23 въпроса са повече от 32767 s, които "
                             "програмата може да брои"));
    pressSave();
    EXPECT_EQ(readAll(cfg()), before);
    EXPECT_TRUE(messages().startsWith(QStringLiteral("Не е записано: настройките имат грешки")))
        << messages().toStdString();
    EXPECT_TRUE(editor(Setting::PaceSeconds)->isAncestorOf(QApplication::focusWidget()));
    // One key less and the fault is gone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(checkAt(Setting::PaceSeconds), QString());

    // Both time limits: a warning at the test's limit; the file is saved.
    typeOver(editor(Setting::MinutesPerTest), QStringLiteral("40"));
    EXPECT_TRUE(checkAt(Setting::MinutesPerTest)
                    .startsWith(QStringLiteral("Внимание: с „Време за въпрос“")))
        << checkAt(Setting::MinutesPerTest).toStdString();
    pressSave();
    EXPECT_NE(readAll(cfg()), before);
    EXPECT_FALSE(section->hasUnsavedChanges());
}

// The scale's words as typed into their cell: a comma would split a column
// of the result file.
TEST_F(SettingsDesk, TheScalesChecksAreShownAtTheirRow) {
    QTableWidget* table = section->form()->scale()->table();
    bringIntoView(table);
    const QRect cell = table->visualRect(table->model()->index(1, 1));
    clickAt(table->viewport()->mapToGlobal(cell.center()));
    QTest::keyClick(table, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    typeToFocus(QStringLiteral(", браво"));
    const QString shown = shownText(named<QLabel>(&window, QStringLiteral("Проверка на скалата")));
    EXPECT_EQ(shown, QStringLiteral("Ред 2, думи: Грешка: „Добър (4.00), браво“ има „,“, който би "
                                    "разделил колона на файла с резултатите"));
    EXPECT_FALSE(table->item(1, 1)->toolTip().isEmpty());
    const QByteArray before = readAll(cfg());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    pressSave();
    EXPECT_EQ(readAll(cfg()), before);
}

// The answer labels as the student reads them, the result file's name as
// it will be.
TEST_F(SettingsDesk, TheChoicesShowWhatTheStudentWillSee) {
    auto* labels = qobject_cast<QComboBox*>(editor(Setting::OptionLabels));
    EXPECT_EQ(labels->currentText(), QStringLiteral("7 – А. Б. В."));
    EXPECT_EQ(labels->itemText(9), QStringLiteral("9 – I. II. III."));
    QLabel* name = section->form()->exampleOf(Setting::ResultFileNumber);
    EXPECT_EQ(name->text(), QStringLiteral("IN_OHRA00.CSV"));
    typeOver(editor(Setting::ResultFileNumber), QStringLiteral("12"));
    EXPECT_EQ(name->text(), QStringLiteral("IN_OHRA012.CSV"));
    auto* format = qobject_cast<QComboBox*>(editor(Setting::ResultFile));
    chooseInList(format, 2);
    EXPECT_EQ(name->text(), QStringLiteral("IN_OHRA012.TXT"));
    chooseInList(format, -3);
    EXPECT_EQ(name->text(), QStringLiteral("(няма файл с резултати)"));
}

// A file for another test is shown with the fault at its code until the
// teacher chooses the test it is for: a test folder, read off the window's
// thread.
TEST_F(SettingsDesk, AFileForAnotherTestWaitsForItsTest) {
    ConfigSource other = section->document().source();
    other.test_code = QStringLiteral("ПРОБА");
    const QString path = lab.filePath(QStringLiteral("ПРОБА.CFG"));
    writeFile(path, writeConfigFile(other));
    answerFileDialog(path);
    clickOn(named(&window, QStringLiteral("Отвори конфигурационен файл")));
    ASSERT_EQ(section->document().path(), path) << messages().toStdString();
    const auto* code_check =
        named<QLabel>(&window, QStringLiteral("Проверка на кода на теста и версията"));
    EXPECT_TRUE(shownText(code_check)
                    .startsWith(QStringLiteral(
                        "Грешка: файлът е за теста „ПРОБА“, а избраният тест е „IN_OHRA“")))
        << shownText(code_check).toStdString();

    auto* target = named<QComboBox>(&window, QStringLiteral("За кой тест е конфигурацията"));
    answerFileDialog(QStringLiteral(VEDALIN_FIXTURES "/pack/PROBA"));
    // The third choice: a test folder.
    chooseInList(target, 2);
    QTRY_COMPARE(section->document().target().test_code, QStringLiteral("ПРОБА"));
    EXPECT_EQ(section->document().target().question_count, 5);
    EXPECT_EQ(shownText(code_check), QString());
}

// Whatever stands in the lab folder under a configuration's name: each is
// named with what it is, in the window; the configuration open stays as it
// was, and nothing on the disk changes.
TEST_F(SettingsDesk, AHostileFileIsNamedAndNothingChanges) {
    QTemporaryDir elsewhere;
    const QString teachers = elsewhere.filePath(QStringLiteral("mine.CFG"));
    ASSERT_TRUE(QFile::copy(cfg(), teachers));
    const QString damaged = lab.filePath(QStringLiteral("DAMAGED.CFG"));
    writeFile(damaged, QByteArray(100, 'x'));
    const QString huge = lab.filePath(QStringLiteral("HUGE.CFG"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(200) * 1024 * 1024)); // sparse: no room taken
    }
    const QString link = lab.filePath(QStringLiteral("LINK.CFG"));
    ASSERT_TRUE(QFile::link(teachers, link));
    const QString fifo = lab.filePath(QStringLiteral("FIFO.CFG"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);

    const struct {
        QString path;
        QString why;
    } cases[] = {
        {damaged, QStringLiteral("това не е конфигурационен файл: 100 байта не са цял брой "
                                 "записи по 48 байта, и програмата би го отказала")},
        {huge, QStringLiteral("файлът е 200 MiB, а такъв файл е най-много 64 KiB; не се отваря")},
        {link, QStringLiteral("това е символна връзка към друг файл; връзки не се отварят")},
        {fifo, QStringLiteral("не е обикновен файл (папка, устройство или FIFO)")},
    };
    const QByteArray sample = readAll(cfg());
    const QByteArray mine = readAll(teachers);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        answerFileDialog(c.path);
        clickOn(named(&window, QStringLiteral("Отвори конфигурационен файл")));
        EXPECT_EQ(messages(), QStringLiteral("„%1“ не е отворен: %2").arg(c.path, c.why));
        EXPECT_EQ(section->document().path(), cfg());
        EXPECT_FALSE(section->hasUnsavedChanges());
    }
    EXPECT_EQ(readAll(cfg()), sample);
    EXPECT_EQ(readAll(teachers), mine);
    EXPECT_EQ(QFileInfo(huge).size(), qint64(200) * 1024 * 1024);
    EXPECT_EQ(QDir(lab.path()).entryList(QDir::Files | QDir::System).size(), 5);
}

// Enter on the first group, then Tab: the keyboard goes through every
// setting in the order the groups show them, those built after the first
// frame too.
TEST_F(SettingsDesk, TheKeyboardGoesThroughEverySettingInItsOrder) {
    auto* groups = named<QListWidget>(&window, QStringLiteral("Групи настройки"));
    clickOn(groups);
    QTest::keyClick(groups, Qt::Key_Home);
    QTest::keyClick(groups, Qt::Key_Return);
    QStringList expected;
    for (const SettingGroupInfo& group : settingGroups()) {
        for (const SettingInfo& info : settingsIndex()) {
            if (info.group == group.group) {
                expected << QString::fromUtf8(info.label);
            }
        }
    }
    QStringList visited;
    constexpr int mostTabs = 100;
    for (int i = 0; i < mostTabs && visited.size() < expected.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // A spin box's line holds the keyboard for its box.
        QWidget* control = qobject_cast<QAbstractSpinBox*>(focused->parentWidget()) != nullptr
                               ? focused->parentWidget()
                               : focused;
        if (expected.contains(control->accessibleName()) &&
            (visited.isEmpty() || visited.last() != control->accessibleName())) {
            visited << control->accessibleName();
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
}

// The scale's rows moved and removed by their buttons, the settings
// following each click.
TEST_F(SettingsDesk, TheScalesRowsAreMovedAndRemoved) {
    QTableWidget* table = section->form()->scale()->table();
    bringIntoView(table);
    const QRect second = table->visualRect(table->model()->index(1, 0));
    clickAt(table->viewport()->mapToGlobal(second.center()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // no editing: just the row
    clickOn(named(&window, QStringLiteral("Премести избрания ред нагоре")));
    const auto words = [&] {
        QStringList all;
        for (const ConfigSource::Grade& g : section->document().source().grades) {
            all << QStringLiteral("%1 %2").arg(g.limit).arg(g.words);
        }
        return all;
    };
    EXPECT_EQ(words(),
              (QStringList{QStringLiteral("65 Добър (4.00)"), QStringLiteral("50 Среден (3.00)"),
                           QStringLiteral("80 Много добър (5.00)"),
                           QStringLiteral("90 Отличен (6.00)")}));
    // Limits that do not rise: a warning at the row, the file still saved.
    EXPECT_TRUE(shownText(named<QLabel>(&window, QStringLiteral("Проверка на скалата")))
                    .startsWith(QStringLiteral("Ред 2, граница: Внимание: 50 не е над границата")));
    clickOn(named(&window, QStringLiteral("Премести избрания ред надолу")));
    clickOn(named(&window, QStringLiteral("Махни избрания ред на скалата")));
    EXPECT_EQ(words(), (QStringList{QStringLiteral("50 Среден (3.00)"),
                                    QStringLiteral("80 Много добър (5.00)"),
                                    QStringLiteral("90 Отличен (6.00)")}));
    EXPECT_EQ(shownText(named<QLabel>(&window, QStringLiteral("Проверка на скалата"))), QString());
}

// A packed program chosen as the test: its code and count from its pack,
// read off the window's thread; a program without one is named, and the
// test stays as it was.
TEST_F(SettingsDesk, APackedProgramGivesItsTestAndAnotherFileIsRefused) {
    QTemporaryDir programs;
    const QString packed = programs.filePath(QStringLiteral("proba-test"));
    const ToolResult pack =
        runTool(QStringLiteral(VEDALIN_PACK_TOOL),
                {QStringLiteral(VEDALIN_FIXTURES "/pack/PROBA"), QStringLiteral("-o"), packed});
    ASSERT_TRUE(pack.code == 0 || pack.code == 3) << pack.err.toStdString();
    const QString plain = programs.filePath(QStringLiteral("plain-program"));
    writeFile(plain, QByteArray("#!/bin/sh\n"));
    context.setLastFolder(programs.path());
    auto* target = named<QComboBox>(&window, QStringLiteral("За кой тест е конфигурацията"));

    answerFileDialog(plain);
    chooseInList(target, 1);
    QTRY_VERIFY(target->isEnabled());
    EXPECT_EQ(messages(), QStringLiteral("Тестът не е сменен: „%1“ не носи тест, пакетиран с "
                                         "vedalin-pack (или пакетът му е повреден); изберете "
                                         "програмата, която vedalin-pack направи, или папката "
                                         "на теста ѝ.")
                              .arg(plain));
    EXPECT_EQ(section->document().target().test_code, QStringLiteral("IN_OHRA"));

    answerFileDialog(packed);
    chooseInList(target, 1);
    QTRY_COMPARE(section->document().target().test_code, QStringLiteral("ПРОБА"));
    EXPECT_EQ(section->document().target().question_count, 5);
    EXPECT_EQ(section->document().source().test_code, QStringLiteral("ПРОБА"));
}
