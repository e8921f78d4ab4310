// "Лаборатория" on a folder crafted as a student could leave it: a
// broken-off run (its empty marker and its journal, as the program left
// them), the result file, a link, a huge file, a FIFO and a name with a line
// break and markup, each named and none followed or read whole; the run
// recovered by a click; a configuration put in, the old one kept.
#include "desk_context.h"
#include "desk_input.h"
#include "desk_window.h"
#include "journaled_run.h"
#include "lab_folder.h"
#include "lab_section.h"
#include "platform/windows1251.h"
#include "sections.h"
#include "tool_run.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vedalin;
using namespace vedalin::desk;
using namespace vedalin::testing;

namespace {

// The lab folder as a broken-off run of test ABC left it, and what a
// student put beside it.
class CraftedLab {
public:
    CraftedLab() {
        {
            TestRun run(RunSetup({{Setting::ResultFile, 1}, {Setting::GoingBack, 1}}).in(folder));
            JournaledRun journaled(run);
            journaled.start(QStringLiteral("Петрова, Мария"), QStringLiteral(" 7"),
                            QStringLiteral("10б"));
            journaled.answer(2);
            journaled.forward();
            journaled.answer(1);
            // The program goes without ending the run: its marker stays empty.
        }
        const qint64 huge = qint64(100) * 1024 * 1024;
        QFile file(folder.file(QStringLiteral("HUGE.CSV")));
        if (file.open(QIODevice::WriteOnly)) {
            file.resize(huge); // sparse: no room taken
        }
        QFile::link(QStringLiteral("/etc/passwd"), folder.file(QStringLiteral("LINK.CSV")));
        ::mkfifo(QFile::encodeName(folder.file(QStringLiteral("PIPE.TXT"))).constData(), 0644);
        folder.write(QStringLiteral("<b>x\nline.CSV"), "not a result file\r\n");
    }
    QString path() const { return folder.path(); }
    QString file(const QString& name) const { return folder.file(name); }
    QByteArray read(const QString& name) const { return folder.read(name); }

private:
    ScratchFolder folder;
};

// The row of the listing whose file is shown under that name.
QTreeWidgetItem* rowOf(QTreeWidget* files, const QString& name) {
    for (int i = 0; i < files->topLevelItemCount(); ++i) {
        if (files->topLevelItem(i)->text(0) == name) {
            return files->topLevelItem(i);
        }
    }
    ADD_FAILURE() << "no row for " << name.toStdString();
    return nullptr;
}

QString detailsOf(QTreeWidget* files, const QString& name) {
    QTreeWidgetItem* row = rowOf(files, name);
    return row != nullptr ? row->text(1) + QStringLiteral(" | ") + row->text(2) : QString();
}

class LabDesk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(lab.file(QStringLiteral("ABC.0AJ"))));
        ASSERT_EQ(QFileInfo(lab.file(QStringLiteral("ABC.0AS"))).size(), 0);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // To the section by its tab's key, Alt+Л.
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(u'Л'),
                            QStringLiteral("л"), Qt::AltModifier);
        section = dynamic_cast<LabSection*>(window.currentSection());
        ASSERT_NE(section, nullptr);
        QTRY_VERIFY(!section->reading());
        files = named<QTreeWidget>(&window, QStringLiteral("Файловете в папката"));
    }

    QString output() {
        return named<QPlainTextEdit>(&window, QStringLiteral("Какво беше направено"))
            ->toPlainText();
    }

    CraftedLab lab;
    DeskContext context{lab.path()};
    DeskWindow window{makeSections(context)};
    LabSection* section = nullptr;
    QTreeWidget* files = nullptr;
};

} // namespace

// Each file with what it is and what it holds, or why it is not read; a
// name on one line, its markup as text.
TEST_F(LabDesk, EveryFileIsNamedAndNoneFollowed) {
    EXPECT_EQ(detailsOf(files, QStringLiteral("ABC.CFG")),
              QStringLiteral("Конфигурация | за теста „ABC“ (не за вградения тест IN_OHRA)"));
    EXPECT_TRUE(detailsOf(files, QStringLiteral("ABC00.CSV"))
                    .startsWith(QStringLiteral("Файл с резултати | 1 работа (1 без резултати: "
                                               "прекъсната или още тече), последната "
                                               "започната на ")))
        << detailsOf(files, QStringLiteral("ABC00.CSV")).toStdString();
    EXPECT_EQ(detailsOf(files, QStringLiteral("ABC.0AS")),
              QStringLiteral("Маркер на работа | прекъсната работа: следващото начало се "
                             "отказва, докато маркерът е тук"));
    EXPECT_TRUE(detailsOf(files, QStringLiteral("ABC.0AJ"))
                    .startsWith(QStringLiteral("Дневник на прекъсната работа | Петрова  Мария, "
                                               "№ 7, 10б клас; започната на ")))
        << detailsOf(files, QStringLiteral("ABC.0AJ")).toStdString();
    EXPECT_EQ(detailsOf(files, QStringLiteral("LINK.CSV")),
              QStringLiteral("Файл с резултати | символна връзка към „/etc/passwd“; не се следва"));
    EXPECT_EQ(detailsOf(files, QStringLiteral("HUGE.CSV")),
              QStringLiteral("Файл с резултати | не е прочетен: файлът е по-голям от 64 MiB и не "
                             "се чете (файлът с резултати на една машина е много по-малък)"));
    EXPECT_EQ(detailsOf(files, QStringLiteral("PIPE.TXT")),
              QStringLiteral("Файл с резултати | не е обикновен файл (устройство, FIFO или "
                             "гнездо); не се чете"));
    EXPECT_TRUE(detailsOf(files, QStringLiteral("<b>x?line.CSV"))
                    .startsWith(QStringLiteral("Файл с резултати | 0 работи; 1 реда не се четат")))
        << detailsOf(files, QStringLiteral("<b>x?line.CSV")).toStdString();
    const QString state = shownText(named<QLabel>(&window, QStringLiteral("Състояние на папката")));
    EXPECT_EQ(state, QStringLiteral("В папката: 8 файла. Една прекъсната работа чака да бъде "
                                    "възстановена."));
}

// A click on the button recovers the run as vedalin-results recover does:
// the results in the file, the journal gone, what was done in the window.
TEST_F(LabDesk, ABrokenOffRunIsRecoveredByAClick) {
    const QByteArray before = lab.read(QStringLiteral("ABC00.CSV"));
    auto* recover =
        named<QAbstractButton>(&window, QStringLiteral("Възстанови прекъснатите работи"));
    ASSERT_TRUE(recover->isEnabled());
    clickOn(recover);
    QTRY_VERIFY(!QFileInfo::exists(lab.file(QStringLiteral("ABC.0AJ"))));
    QTRY_VERIFY(!section->reading() && section->shown().broken_off.isEmpty());
    const QByteArray after = lab.read(QStringLiteral("ABC00.CSV"));
    ASSERT_TRUE(after.startsWith(before));
    const QStringList added =
        fromWindows1251(after.mid(before.size())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(added.size(), 2);
    EXPECT_TRUE(added.first().contains(QStringLiteral("прекъснат"))) << added.first().toStdString();
    EXPECT_TRUE(output().contains(QStringLiteral("работата на Петрова  Мария")))
        << output().toStdString();
    EXPECT_TRUE(output().contains(QStringLiteral("Изтрийте маркера"))) << output().toStdString();
    EXPECT_FALSE(recover->isEnabled());
    // Nothing else in the folder was touched.
    EXPECT_EQ(QFileInfo(lab.file(QStringLiteral("HUGE.CSV"))).size(), qint64(100) * 1024 * 1024);
    EXPECT_TRUE(QFileInfo(lab.file(QStringLiteral("LINK.CSV"))).isSymLink());
}

// A configuration put into the folder takes the place of the one there in
// one step; the old one stays beside it.
TEST_F(LabDesk, AConfigurationPutInKeepsTheOldOneBeside) {
    const QByteArray old = lab.read(QStringLiteral("ABC.CFG"));
    QTemporaryDir elsewhere;
    ConfigSource mine = abcConfig({{Setting::ResultFile, 3}});
    const QString file = elsewhere.filePath(QStringLiteral("мой.CFG"));
    writeFile(file, writeConfigFile(mine));
    // The teacher's own folder, where the dialog opens.
    context.setLastFolder(elsewhere.path());
    answerFileDialog(file);
    clickOn(named(&window, QStringLiteral("Сложи конфигурация в папката")));
    EXPECT_EQ(lab.read(QStringLiteral("ABC.CFG")), writeConfigFile(mine));
    EXPECT_EQ(lab.read(QStringLiteral("ABC.CFG.bak")), old);
    EXPECT_TRUE(output().endsWith(QStringLiteral(
        "Конфигурацията е сложена като ABC.CFG; предишната е запазена като ABC.CFG.bak.")))
        << output().toStdString();
    QTRY_VERIFY(!section->reading());
    EXPECT_EQ(detailsOf(files, QStringLiteral("ABC.CFG.bak")).section(u'|', 0, 0).trimmed(),
              QStringLiteral("Предишна конфигурация"));
}

// Another folder typed in and Enter: its files shown, nothing to recover.
TEST_F(LabDesk, AnotherFolderTypedInIsShown) {
    QTemporaryDir other;
    writeFile(other.filePath(QStringLiteral("IN_OHRA.CFG")), QByteArray());
    auto* folder = named<QLineEdit>(&window, QStringLiteral("Папка на лабораторията"));
    typeOver(folder, other.path());
    QTest::keyClick(folder, Qt::Key_Return);
    QTRY_COMPARE(section->shown().path, other.path());
    EXPECT_EQ(detailsOf(files, QStringLiteral("IN_OHRA.CFG")),
              QStringLiteral("Конфигурация | празен: програмата го чете с всяка настройка 0"));
    EXPECT_EQ(shownText(named<QLabel>(&window, QStringLiteral("Състояние на папката"))),
              QStringLiteral("В папката: 1 файл."));
    EXPECT_FALSE(named<QAbstractButton>(&window, QStringLiteral("Възстанови прекъснатите работи"))
                     ->isEnabled());
    EXPECT_EQ(context.labFolder(), other.path());
}

// A folder that is not there: the command that prepares it, to run as root.
TEST(LabFolderRead, AFolderThatIsNotThereIsPreparedAsRoot) {
    const LabFolder lab =
        readLabFolder(QStringLiteral("/nonexistent/lab folder"), QStringLiteral("IN_OHRA"));
    EXPECT_EQ(lab.problem, QStringLiteral("Папката „/nonexistent/lab folder“ я няма."));
    EXPECT_TRUE(lab.root_command.startsWith(QStringLiteral("sudo ")));
    EXPECT_TRUE(
        lab.root_command.endsWith(QStringLiteral("/prepare-lab-folder '/nonexistent/lab folder'")))
        << lab.root_command.toStdString();
}
