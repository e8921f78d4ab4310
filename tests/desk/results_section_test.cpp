// "Резултати" driven as a teacher drives it, against an SQLite file and a
// PostgreSQL server the tests start: an import of a folder chosen in the
// file dialog and its report, the runs filtered by typing, the figures and
// the item analysis as the tool's report gives them for the same choice, the
// export as the tool's, a removal confirmed that stays after a re-import, a
// stop mid-import that leaves the archive as it was, an archive refused or
// brought up to date, a server's password asked once and kept nowhere.
#include "postgres_server.h"
#include "results_desk.h"
#include "runs_model.h"
#include "text_folding.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;
using namespace vedalin::desk;

namespace {

enum class Backend { Sqlite, Postgres };

// One server for the suite; the password of one that wants one.
PostgresServer* server = nullptr;
QString server_missing;
const QString guardedPassword = QStringLiteral("Тайна-дума 7");
int databases = 0;

class ResultsFlows : public ::testing::TestWithParam<Backend> {
protected:
    static void SetUpTestSuite() {
        server = new PostgresServer;
        server_missing = server->start();
    }
    static void TearDownTestSuite() {
        server->stop();
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (GetParam() == Backend::Postgres && !server_missing.isEmpty()) {
            GTEST_SKIP() << "no PostgreSQL server: " << server_missing.toStdString();
        }
    }

    // A new, empty archive of the backend.
    QString newArchive() {
        if (GetParam() == Backend::Sqlite) {
            return dir.filePath(QStringLiteral("archive-%1.sqlite").arg(++databases));
        }
        return server->newDatabase(QStringLiteral("desk%1").arg(++databases));
    }
    // An archive with the folder imported by the tool.
    QString archiveOf(const QString& folder) {
        const QString db = newArchive();
        const ToolResult r =
            runTool({QStringLiteral("import"), QStringLiteral("--db"), db, folder});
        EXPECT_NE(r.code, 1) << r.err.toStdString();
        return db;
    }

    QTemporaryDir dir;
};

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// Every run's name the archive's choice holds whose name holds the part, as
// the tool compares names.
QStringList namesHolding(const QList<ResultRun>& runs, const QString& part) {
    QStringList names;
    for (const ResultRun& run : runs) {
        if (foldedForChoice(run.student_name).contains(foldedForChoice(part))) {
            names << run.student_name;
        }
    }
    names.sort();
    return names;
}

} // namespace

// The figures of the whole test per class beside all, and the item
// analysis, for the choices of a teacher, as the tool's report writes them
// for the same choice.
TEST_P(ResultsFlows, TheFiguresAreTheToolsReportsForTheSameChoice) {
    const QString db = archiveOf(fixturePath(QStringLiteral("ctt")));
    ResultsDesk desk(db);
    const struct {
        const char* what;
        QString test;
        QString class_name;
        bool all_attempts;
        QStringList tool_choice;
        QStringList tests;
    } choices[] = {
        {"everything, first attempts",
         {},
         {},
         false,
         {},
         {QStringLiteral("GEO"), QStringLiteral("KRT")}},
        {"a class of one test, every attempt",
         QStringLiteral("GEO"),
         QStringLiteral("8а"),
         true,
         {QStringLiteral("--test"), QStringLiteral("GEO"), QStringLiteral("--class"),
          QStringLiteral("8а"), QStringLiteral("--all-attempts")},
         {QStringLiteral("GEO")}},
        {"the other test",
         QStringLiteral("KRT"),
         {},
         false,
         {QStringLiteral("--test"), QStringLiteral("KRT")},
         {QStringLiteral("KRT")}},
    };
    auto* test = desk.control<QComboBox>(QStringLiteral("Тест"));
    auto* class_box = desk.control<QComboBox>(QStringLiteral("Клас"));
    auto* attempts = desk.control<QCheckBox>(QStringLiteral("Всички опити"));
    auto* figures_test = desk.control<QComboBox>(QStringLiteral("Показатели за тест"));
    auto* figures = desk.control<QTableWidget>(QStringLiteral("Показатели на теста"));
    auto* items = desk.control<QTableWidget>(QStringLiteral("Анализ на въпросите"));
    auto* views = desk.control<QTabWidget>(QStringLiteral("Изгледи"));
    for (const auto& c : choices) {
        SCOPED_TRACE(c.what);
        choose(test, c.test.isEmpty() ? QStringLiteral("всички тестове") : c.test);
        choose(class_box, c.class_name.isEmpty() ? QStringLiteral("всички класове") : c.class_name);
        if (attempts->isChecked() != c.all_attempts) {
            clickAt(onScreen(attempts));
        }
        const QString page = toolReport(db, c.tool_choice);
        ASSERT_TRUE(waitFor([&] {
            QStringList shown;
            for (int i = 0; i < figures_test->count(); ++i) {
                shown << figures_test->itemText(i);
            }
            return shown == c.tests;
        }));
        for (const QString& code : c.tests) {
            SCOPED_TRACE(code.toStdString());
            views->setCurrentIndex(0);
            choose(figures_test, code);
            const QString section = testSection(page, code);
            const QList<QStringList> expected = figuresInReport(section);
            waitFor([&] { return figuresShown(figures) == expected; }, 5000);
            EXPECT_EQ(figuresShown(figures), expected);
            EXPECT_EQ(cellsShown(items), itemsInReport(section));
            EXPECT_FALSE(cellsShown(items).isEmpty());
        }
    }
}

// Typing in the name's box narrows the table at once, whatever the capitals
// and blanks; the count follows.
TEST_P(ResultsFlows, TypingANameFiltersTheRuns) {
    const QString db = archiveOf(fixturePath(QStringLiteral("ctt")));
    ResultsDesk desk(db);
    auto* attempts = desk.control<QCheckBox>(QStringLiteral("Всички опити"));
    clickAt(onScreen(attempts));
    const QList<ResultRun> all = archiveRuns(db);
    ASSERT_TRUE(desk.waitForRows(int(all.size())));
    auto* name = desk.control<QLineEdit>(QStringLiteral("Име"));
    const QStringList typed[] = {
        {QStringLiteral("ан")},
        {QStringLiteral("АН")},
        {QStringLiteral("  александър   ангелов ")},
        {QStringLiteral("ИВАН")},
        {QStringLiteral("няма такъв")},
    };
    for (const QStringList& text : typed) {
        SCOPED_TRACE(text.first().toStdString());
        clickAt(onScreen(name));
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        typeText(name, text.first());
        const QStringList expected = namesHolding(all, text.first());
        QStringList shown = desk.names();
        shown.sort();
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(desk.count()->text(), QStringLiteral("%1 работи").arg(expected.size()));
    }
    EXPECT_EQ(desk.names().size(), 0);
}

// A new archive made in the dialog, a lab folder chosen in the folder
// dialog: the archive holds what the tool's import of the folder holds, and
// the import's report is the tool's lines, in their order, to copy and save.
TEST_P(ResultsFlows, AnImportOfAFolderChosenInTheDialog) {
    // As the dialog gives it back.
    const QString lab = QDir::cleanPath(fixturePath(QStringLiteral("lab")));
    const QString by_tool = archiveOf(lab);
    const QString db =
        GetParam() == Backend::Sqlite ? dir.filePath(QStringLiteral("new.sqlite")) : newArchive();
    ResultsDesk desk;
    if (GetParam() == Backend::Sqlite) {
        answerWithLine(db);
        desk.click(QStringLiteral("Нов архив"));
    } else {
        answerWithLine(db);
        desk.click(QStringLiteral("Архив на сървър"));
    }
    ASSERT_TRUE(waitFor([&] {
        return desk.pushButton(QStringLiteral("Внеси папка"))->isEnabled();
    })) << desk.status()->text().toStdString();
    EXPECT_EQ(desk.control<QLineEdit>(QStringLiteral("Архив"))->text(), db);

    answerWithLine(lab);
    desk.click(QStringLiteral("Внеси папка"));
    ASSERT_TRUE(waitFor([&] { return desk.status()->text().startsWith(QStringLiteral("Общо:")); }))
        << desk.status()->text().toStdString();
    EXPECT_EQ(describeRuns(archiveRuns(db)), describeRuns(archiveRuns(by_tool)));
    EXPECT_TRUE(waitFor([&] { return desk.table()->model()->rowCount() > 0; }));

    auto* report = desk.control<QListWidget>(QStringLiteral("Доклад от внасянето"));
    QStringList lines;
    for (int i = 1; i < report->count(); ++i) {
        lines << report->item(i)->text();
    }
    const QString terminal = toolTerminal(QStringLiteral(VEDALIN_RESULTS_TOOL),
                                          {QStringLiteral("import"), QStringLiteral("--db"),
                                           dir.filePath(QStringLiteral("t.sqlite")), lab});
    EXPECT_EQ(lines.join(u'\n') + u'\n', terminal);
    EXPECT_TRUE(report->item(0)->text().startsWith(QStringLiteral("Внасяне на ") + lab));
    EXPECT_TRUE(desk.status()->text().startsWith(QStringLiteral("Общо: 6 файла, 9 нови работи")))
        << desk.status()->text().toStdString();

    desk.click(QStringLiteral("Копирай доклада"));
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.endsWith(terminal)) << copied.toStdString();
    const QString saved = dir.filePath(QStringLiteral("внасяне.txt"));
    answerWithLine(saved);
    desk.click(QStringLiteral("Запиши доклада"));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(saved); }, 5000));
    EXPECT_EQ(QString::fromUtf8(readFile(saved)), copied);
}

// The export of a choice is the tool's export of the same choice, byte for
// byte, whatever the table's sorting.
TEST_P(ResultsFlows, TheExportIsTheTools) {
    const QString db = archiveOf(fixturePath(QStringLiteral("ctt")));
    ResultsDesk desk(db);
    choose(desk.control<QComboBox>(QStringLiteral("Тест")), QStringLiteral("GEO"));
    choose(desk.control<QComboBox>(QStringLiteral("Клас")), QStringLiteral("8б"));
    ASSERT_TRUE(waitFor([&] {
        const QList<QStringList> rows = shownRows(desk.table());
        return !rows.isEmpty() && std::all_of(rows.cbegin(), rows.cend(), [](const QStringList& r) {
            return r.value(RunsModel::Class) == QStringLiteral("8б");
        });
    })) << desk.count()->text().toStdString();
    // Sorted by name, backwards.
    QHeaderView* head = desk.table()->horizontalHeader();
    const QPoint name_head(head->sectionViewportPosition(RunsModel::Name) + 10, head->height() / 2);
    clickAt(head->viewport()->mapToGlobal(name_head));
    clickAt(head->viewport()->mapToGlobal(name_head));
    const QString csv = dir.filePath(QStringLiteral("desk.csv"));
    answerWithLine(csv);
    desk.click(QStringLiteral("Експорт в CSV"));
    ASSERT_TRUE(waitFor([&] { return desk.status()->text().contains(csv); }))
        << desk.status()->text().toStdString();
    const QString tool_csv = dir.filePath(QStringLiteral("tool.csv"));
    const ToolResult r =
        runTool({QStringLiteral("export"), QStringLiteral("--db"), db, QStringLiteral("--test"),
                 QStringLiteral("GEO"), QStringLiteral("--class"), QStringLiteral("8б"),
                 QStringLiteral("--csv"), tool_csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(readFile(tool_csv).isEmpty());
    EXPECT_EQ(readFile(csv), readFile(tool_csv));
    EXPECT_EQ(desk.status()->text(), r.out.trimmed().replace(tool_csv, csv));
}

// Two runs chosen in the table and removed after the question that lists
// them; "Отказ" first removes nothing. They stay removed when the same
// folder is imported again.
TEST_P(ResultsFlows, ARemovalConfirmedStaysAfterAReimport) {
    const QString lab = fixturePath(QStringLiteral("lab"));
    const QString db = archiveOf(lab);
    ResultsDesk desk(db);
    clickAt(onScreen(desk.control<QCheckBox>(QStringLiteral("Всички опити"))));
    const QList<ResultRun> before = archiveRuns(db);
    ASSERT_TRUE(desk.waitForRows(int(before.size())));
    QTableView* table = desk.table();
    const auto rowPoint = [table](int row) {
        return table->viewport()->mapToGlobal(
            table->visualRect(table->model()->index(row, RunsModel::Name)).center());
    };
    const QStringList chosen{desk.names().value(1), desk.names().value(3)};
    clickAt(rowPoint(1));
    QTest::mouseClick(table->viewport()->window()->windowHandle(), Qt::LeftButton,
                      Qt::ControlModifier, table->viewport()->window()->mapFromGlobal(rowPoint(3)));
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 2);

    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        QString listed;
        whenABoxOfItsKindIsUp<QDialog>([&](QDialog* box) {
            listed = box->findChild<QPlainTextEdit*>()->toPlainText();
            clickAt(onScreen(named<QPushButton>(box, confirm ? QStringLiteral("Изтрий")
                                                             : QStringLiteral("Отказ"))));
        });
        desk.click(QStringLiteral("Изтрий избраните"));
        for (const QString& name : chosen) {
            EXPECT_TRUE(listed.contains(name)) << listed.toStdString();
        }
        EXPECT_EQ(listed.count(u'\n'), 1);
        if (!confirm) {
            QTest::qWait(200);
            EXPECT_EQ(archiveRuns(db).size(), before.size());
        }
    }
    ASSERT_TRUE(desk.waitForRows(int(before.size()) - 2)) << desk.status()->text().toStdString();
    EXPECT_TRUE(desk.status()->text().startsWith(QStringLiteral("Изтрити: 2 работи.")))
        << desk.status()->text().toStdString();
    const auto left = [&db] {
        QStringList names;
        for (const ResultRun& run : archiveRuns(db)) {
            names << run.student_name;
        }
        return names;
    };
    EXPECT_FALSE(left().contains(chosen[0]));
    EXPECT_FALSE(left().contains(chosen[1]));

    answerWithLine(lab);
    desk.click(QStringLiteral("Внеси папка"));
    ASSERT_TRUE(waitFor([&] { return desk.status()->text().startsWith(QStringLiteral("Общо:")); }))
        << desk.status()->text().toStdString();
    EXPECT_EQ(left().size(), before.size() - 2);
    EXPECT_FALSE(left().contains(chosen[0]));
    EXPECT_FALSE(left().contains(chosen[1]));
    EXPECT_TRUE(desk.waitForRows(int(before.size()) - 2));
}

// "Спри" mid-import: the file being read is not in the archive, which is as
// it was; the report says so; the bar showed the file and its lines.
TEST_P(ResultsFlows, AStopMidImportLeavesTheArchiveAsItWas) {
    const QString db = archiveOf(fixturePath(QStringLiteral("one_run")));
    const QStringList before = describeRuns(archiveRuns(db));
    ASSERT_EQ(before.size(), 1);
    SyntheticLab lab;
    lab.machines = 1;
    lab.runs_per_machine = 8000;
    const QString big = dir.filePath(QStringLiteral("big"));
    ASSERT_TRUE(lab.write(big));
    ResultsDesk desk(db);
    auto* text = desk.control<QLabel>(QStringLiteral("Внася се"));
    QPushButton* stop = desk.pushButton(QStringLiteral("Спри внасянето"));
    answerWithLine(big);
    desk.click(QStringLiteral("Внеси папка"));
    ASSERT_TRUE(waitFor([&] {
        return text->text().contains(QStringLiteral(" реда (файл 1 от 1)"));
    })) << text->text().toStdString();
    EXPECT_TRUE(text->text().contains(QStringLiteral("ABC00.CSV"))) << text->text().toStdString();
    ASSERT_TRUE(stop->isEnabled());
    clickAt(onScreen(stop));
    ASSERT_TRUE(waitFor([&] { return text->text() == QStringLiteral("Внасянето е спряно."); }))
        << text->text().toStdString();
    EXPECT_EQ(describeRuns(archiveRuns(db)), before);
    auto* report = desk.control<QListWidget>(QStringLiteral("Доклад от внасянето"));
    QStringList lines;
    for (int i = 0; i < report->count(); ++i) {
        lines << report->item(i)->text();
    }
    EXPECT_TRUE(
        lines.join(u'\n').contains(QStringLiteral("не е внесен в архива: внасянето е спряно")))
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(stop->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Archives, ResultsFlows,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

// What is not an archive is refused in a message, and the archive stays
// closed; an archive of the tool's first version is brought up to date and
// shows its runs.
TEST(ResultsArchive, AFileThatIsNoArchiveIsRefusedAnOldOneBroughtUpToDate) {
    QTemporaryDir dir;
    const QString text = writeFileIn(dir, QStringLiteral("notes.sqlite"), "не е архив\n");
    const QString other = dir.filePath(QStringLiteral("other.sqlite"));
    {
        QSqlDatabase sql =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        sql.setDatabaseName(other);
        ASSERT_TRUE(sql.open());
        QSqlQuery(sql).exec(QStringLiteral("CREATE TABLE books (title TEXT)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    const struct {
        QString path;
        QString says;
    } refused[] = {
        {text, QStringLiteral("архивът не може да бъде отворен")},
        {other, QStringLiteral("това не е архив на vedalin-results: няма таблица runs")},
    };
    ResultsDesk desk;
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        QString said;
        answerWithLine(c.path);
        // The refusal's box, once the file dialog has gone.
        whenABoxOfItsKindIsUp<QMessageBox>([&said](QMessageBox* box) {
            said = box->text();
            clickAt(onScreen(box->button(QMessageBox::Ok)));
        });
        desk.click(QStringLiteral("Отвори архив"));
        ASSERT_TRUE(waitFor([&] { return !said.isEmpty(); }));
        EXPECT_TRUE(said.contains(c.says)) << said.toStdString();
        EXPECT_TRUE(desk.control<QLineEdit>(QStringLiteral("Архив"))->text().isEmpty());
        EXPECT_FALSE(desk.pushButton(QStringLiteral("Внеси папка"))->isEnabled());
    }
    // Nothing was made of them.
    EXPECT_EQ(readFile(text), QByteArray("не е архив\n"));

    const QString old = dir.filePath(QStringLiteral("old.sqlite"));
    makeFirstVersionArchive([&old](const QString& name) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(old);
        return db;
    });
    answerWithLine(old);
    desk.click(QStringLiteral("Отвори архив"));
    ASSERT_TRUE(desk.waitForRows(2)) << desk.status()->text().toStdString();
    QStringList names = desk.names();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ана Петрова"), QStringLiteral("Борис Иванов")}));
}

// A school's archive on a server that wants a password: asked once in a
// field that never shows it, then every call has it; the desk remembers the
// address and nothing else, and says the password nowhere.
TEST(ResultsArchive, AServersPasswordIsAskedOnceAndKeptNowhere) {
    PostgresServer guarded_server;
    const QString missing = guarded_server.start(guardedPassword);
    if (!missing.isEmpty()) {
        GTEST_SKIP() << "no PostgreSQL server: " << missing.toStdString();
    }
    const QString db = guarded_server.newDatabase(QStringLiteral("school"));
    ResultsDesk desk;
    int asked = 0;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    answerWithLine(db);
    // Then, once the server has said it wants one, the password's box.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || box->accessibleName() != QStringLiteral("Парола")) {
            return;
        }
        poll.stop();
        auto* line = box->findChild<QLineEdit*>();
        ++asked;
        echo = line->echoMode();
        clickAt(onScreen(line));
        typeText(line, guardedPassword);
        QTest::keyClick(line, Qt::Key_Return);
    });
    poll.start(20);
    desk.click(QStringLiteral("Архив на сървър"));
    ASSERT_TRUE(waitFor([&] {
        return desk.pushButton(QStringLiteral("Внеси папка"))->isEnabled();
    })) << desk.status()->text().toStdString();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(echo, QLineEdit::Password);

    const QString lab = fixturePath(QStringLiteral("lab"));
    answerWithLine(lab);
    desk.click(QStringLiteral("Внеси папка"));
    ASSERT_TRUE(waitFor([&] {
        return desk.status()->text().startsWith(QStringLiteral("Общо:")) &&
               desk.table()->model()->rowCount() > 0;
    })) << desk.status()->text().toStdString();
    QUrl with_password(db);
    with_password.setPassword(guardedPassword);
    EXPECT_EQ(archiveRuns(with_password.toString()).size(), 9);
    EXPECT_EQ(asked, 1);

    QSettings settings(QStringLiteral("vedalin"), QStringLiteral("vedalin-desk"));
    settings.sync();
    EXPECT_EQ(settings.value(ResultsSection::archiveKey).toString(), db);
    EXPECT_FALSE(readFile(settings.fileName()).contains(guardedPassword.toUtf8()));
    QStringList texts;
    for (QWidget* w : desk.window->findChildren<QWidget*>()) {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            texts << l->text();
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            texts << e->text();
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i) {
                texts << list->item(i)->text();
            }
        }
    }
    EXPECT_FALSE(texts.join(u'\n').contains(guardedPassword));
    guarded_server.stop();
}
