// The teacher's desk, vedalin-desk, on a real X server under openbox, its
// "Резултати" driven with the keyboard alone (the section's and its
// buttons' underlined letters, Qt's own file dialogs typed into), against
// an SQLite file and a PostgreSQL server the test starts: a lab folder
// imported from the dialog, the runs filtered by typing and copied out of
// the table, the report the system's browser is handed and the export, as
// the tool writes them; a removal confirmed that stays after a re-import;
// a stop mid-import that leaves the archive as it was. What the desk did is
// read where a teacher finds it: in the archive, the clipboard, the files.
#include "postgres_server.h"
#include "report_page.h"
#include "text_folding.h"
#include "tool.h"
#include "x_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::e2e;
using namespace vedalin::testing;

namespace {

enum class Backend { Sqlite, Postgres };

const QString deskTitle = QStringLiteral("Ведалин – учител");
// The section's underlined letter, "Резулт&ати", and its controls'.
const QString toResults = QStringLiteral("alt+Cyrillic_a");
const QString importFolder = QStringLiteral("alt+Cyrillic_ve");
const QString nameBox = QStringLiteral("alt+Cyrillic_em");
const QString allAttempts = QStringLiteral("alt+Cyrillic_che");
const QString openReport = QStringLiteral("alt+Cyrillic_i");
const QString exportCsv = QStringLiteral("alt+Cyrillic_ka");
const QString removeChosen = QStringLiteral("alt+Cyrillic_be");
const QString confirmRemoval = QStringLiteral("alt+Cyrillic_i");

// The archive's work over a lab's files, however slow the machine.
constexpr int workMs = 60000;
constexpr int pollMs = 50;

// Qt's SQL needs an application object; the suite has none of its own.
void needApplication() {
    static int argc = 1;
    static char name[] = "vedalin_e2e_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

template <typename Condition> bool waitUntil(Condition condition, int ms = workMs) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(pollMs);
    }
    return true;
}

PostgresServer* server = nullptr;
QString server_missing;
int databases = 0;

class DeskResults : public ::testing::TestWithParam<Backend> {
protected:
    static void SetUpTestSuite() {
        needApplication();
        server = new PostgresServer;
        server_missing = server->start();
    }
    static void TearDownTestSuite() {
        server->stop();
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!x.failure().isEmpty()) {
            GTEST_SKIP() << "no X server: " << x.failure().toStdString();
        }
        if (GetParam() == Backend::Postgres && !server_missing.isEmpty()) {
            GTEST_SKIP() << "no PostgreSQL server: " << server_missing.toStdString();
        }
        ASSERT_TRUE(x.startWindowManager());
        ASSERT_TRUE(QDir().mkpath(home()));
        // The browser the desk hands its report to: it notes what it got.
        ASSERT_TRUE(QDir().mkpath(work.filePath(QStringLiteral("bin"))));
        writeFile(work.filePath(QStringLiteral("bin/xdg-open")),
                  "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$VEDALIN_TEST_OPENED\"\n");
        QFile::setPermissions(work.filePath(QStringLiteral("bin/xdg-open")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        copyFixture(QStringLiteral("lab"), labs(QStringLiteral("лаб")));
        copyFixture(QStringLiteral("ctt/pc04"), labs(QStringLiteral("малък")));
    }
    void TearDown() override {
        if (desk.state() == QProcess::Running) {
            desk.kill();
            desk.waitForFinished(workMs);
        }
    }

    QString home() const { return work.filePath(QStringLiteral("home")); }
    // A folder of the lab, as the dialog names it.
    QString labs(const QString& name) const {
        return work.filePath(QStringLiteral("labs/") + name);
    }
    QString opened() const { return work.filePath(QStringLiteral("opened")); }

    // An archive of the backend with the tables made and the folder in it.
    QString archiveOf(const QString& folder) {
        const QString db = GetParam() == Backend::Sqlite
                               ? work.filePath(QStringLiteral("archive-%1.sqlite").arg(++databases))
                               : server->newDatabase(QStringLiteral("e2e%1").arg(++databases));
        const ToolResult r =
            runTool({QStringLiteral("import"), QStringLiteral("--db"), db, folder});
        EXPECT_NE(r.code, 1) << r.err.toStdString();
        return db;
    }

    // The desk started as the teacher starts it, its last archive that one,
    // its lab folder the test's; its "Резултати" in front.
    void startDesk(const QString& archive) {
        const QString config = home() + QStringLiteral("/.config");
        QSettings settings(config + QStringLiteral("/vedalin/vedalin-desk.conf"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("archive/file"), archive);
        settings.sync();
        QProcessEnvironment env = x.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("PATH"),
                   work.filePath(QStringLiteral("bin")) + u':' + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("VEDALIN_TEST_OPENED"), opened());
        desk.setProcessEnvironment(env);
        desk.setProcessChannelMode(QProcess::ForwardedChannels);
        endWithThisProcess(desk);
        desk.start(QStringLiteral(VEDALIN_DESK),
                   {QStringLiteral("--lab"), work.filePath(QStringLiteral("labs"))});
        ASSERT_TRUE(desk.waitForStarted(workMs));
        ASSERT_TRUE(waitUntil([&] {
            return !quietly({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QStringLiteral("^") + deskTitle + u'$'})
                        .isEmpty();
        }));
        // The window has the keyboard once the window manager gave it.
        ASSERT_TRUE(waitForFocus(deskTitle));
        x.keys({toResults});
    }

    // What xdotool says, or nothing when it finds nothing (yet).
    QString quietly(const QStringList& arguments) const {
        QProcess tool;
        tool.setProcessEnvironment(x.environment());
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(workMs);
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // Alt+В, the folder's name typed into Qt's dialog, Enter.
    void importFromTheDialog(const QString& folder) {
        x.keys({importFolder});
        ASSERT_TRUE(waitForFocus(QStringLiteral("Внеси папка")));
        x.type(folder);
        x.keys({QStringLiteral("Return")});
        ASSERT_TRUE(waitForFocus(deskTitle));
    }

    // Until the window of that title has the keyboard, and a moment more:
    // the window system says so a little before Qt has taken the window for
    // the active one, and a key before that would reach none of its
    // shortcuts (a teacher's hand is never that quick).
    bool waitForFocus(const QString& title) const {
        const bool focused = waitUntil([&] {
            return quietly({QStringLiteral("getwindowfocus"), QStringLiteral("getwindowname")}) ==
                   title;
        });
        QThread::msleep(settleMs);
        return focused;
    }
    // The table's rows the keyboard chose, as Ctrl+C copies them (the
    // columns' names first); nothing while the table has not the keyboard.
    QStringList copiedRows() {
        x.keys({QStringLiteral("ctrl+c")});
        QThread::msleep(copyMs);
        QProcess xclip;
        xclip.setProcessEnvironment(x.environment());
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-t"),
                                              QStringLiteral("UTF8_STRING")});
        xclip.waitForFinished(workMs);
        QStringList lines =
            QString::fromUtf8(xclip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        if (lines.isEmpty() || !lines.first().startsWith(QStringLiteral("Тест\tКлас\t№\tИме"))) {
            return {};
        }
        lines.removeFirst();
        return lines;
    }

    // The rows the keys choose in the table, copied, once they are what the
    // condition waits for: the table is filled off the window's thread, a
    // little after the archive holds the runs.
    QStringList chosenOnceShown(const QStringList& keys,
                                const std::function<bool(const QStringList&)>& shown) {
        QStringList rows;
        waitUntil([&] {
            x.keys(keys);
            rows = copiedRows();
            return shown(rows);
        });
        return rows;
    }

    // Until the archive holds a run of that name.
    bool waitForRunOf(const QString& db, const QString& name) {
        return waitUntil([&] { return findRun(archiveRuns(db), name) != nullptr; });
    }

    static constexpr int copyMs = 500;
    static constexpr int settleMs = 300;

    XServer x;
    QTemporaryDir work;
    QProcess desk;
};

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

QStringList namesOf(const QStringList& rows) {
    QStringList names;
    for (const QString& row : rows) {
        names << row.split(u'\t').value(3);
    }
    names.sort();
    return names;
}

} // namespace

TEST_P(DeskResults, ALabImportedFromTheDialogThenFilteredReportedAndExported) {
    const QString db = archiveOf(labs(QStringLiteral("малък")));
    startDesk(db);
    importFromTheDialog(QStringLiteral("лаб"));
    ASSERT_TRUE(waitForRunOf(db, QStringLiteral("Здравко Тодоров")));
    const QString by_tool = archiveOf(labs(QStringLiteral("малък")));
    ASSERT_NE(runTool({QStringLiteral("import"), QStringLiteral("--db"), by_tool,
                       labs(QStringLiteral("лаб"))})
                  .code,
              1);
    ASSERT_TRUE(waitUntil(
        [&] { return describeRuns(archiveRuns(db)) == describeRuns(archiveRuns(by_tool)); }));

    // Every attempt, a name typed, the table's rows copied.
    x.keys({allAttempts, nameBox});
    x.type(QStringLiteral("ан"));
    x.keys({QStringLiteral("Tab"), QStringLiteral("Tab")});
    QStringList expected;
    for (const ResultRun& run : archiveRuns(db)) {
        if (foldedForChoice(run.student_name).contains(QStringLiteral("ан"))) {
            expected << run.student_name;
        }
    }
    expected.sort();
    ASSERT_GE(expected.size(), 3);
    EXPECT_EQ(namesOf(chosenOnceShown(
                  {QStringLiteral("ctrl+a")},
                  [&](const QStringList& rows) { return rows.size() == expected.size(); })),
              expected);

    // The report of every run, as the tool's with every attempt.
    x.keys({nameBox, QStringLiteral("ctrl+a"), QStringLiteral("BackSpace"), openReport});
    ASSERT_TRUE(waitUntil([&] { return !readFile(opened()).isEmpty(); }));
    const QUrl url(QString::fromUtf8(readFile(opened())).trimmed());
    ASSERT_TRUE(url.isLocalFile()) << url.toString().toStdString();
    const QString page = QString::fromUtf8(readFile(url.toLocalFile()));
    QTemporaryDir tool_out;
    const ToolResult report =
        runTool({QStringLiteral("report"), QStringLiteral("--db"), db,
                 QStringLiteral("--all-attempts"), QStringLiteral("--out"), tool_out.path()});
    ASSERT_EQ(report.code, 0) << report.err.toStdString();
    const QString tool_page =
        QString::fromUtf8(readFile(tool_out.filePath(QStringLiteral("report.html"))));
    for (const QString& code : {QStringLiteral("ABC"), QStringLiteral("KRT")}) {
        SCOPED_TRACE(code.toStdString());
        const QString mine = testSection(page, code);
        const QString theirs = testSection(tool_page, code);
        EXPECT_EQ(tableRows(mine, QStringLiteral("figures")),
                  tableRows(theirs, QStringLiteral("figures")));
        EXPECT_EQ(tableRows(mine, QStringLiteral("items")),
                  tableRows(theirs, QStringLiteral("items")));
        EXPECT_EQ(tableRows(mine, QStringLiteral("students")),
                  tableRows(theirs, QStringLiteral("students")));
    }

    // The export, into the file the dialog offers in the home folder.
    x.keys({exportCsv});
    ASSERT_TRUE(waitForFocus(QStringLiteral("Експорт в CSV")));
    x.keys({QStringLiteral("Return")});
    const QString csv = home() + QStringLiteral("/резултати.csv");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(csv).size() > 0; }));
    const QString tool_csv = work.filePath(QStringLiteral("tool.csv"));
    ASSERT_EQ(runTool({QStringLiteral("export"), QStringLiteral("--db"), db,
                       QStringLiteral("--csv"), tool_csv})
                  .code,
              0);
    EXPECT_TRUE(waitUntil([&] { return readFile(csv) == readFile(tool_csv); }, 5000));
}

TEST_P(DeskResults, ARemovalConfirmedStaysRemovedAfterAReimport) {
    const QString db = archiveOf(labs(QStringLiteral("лаб")));
    const qsizetype before = archiveRuns(db).size();
    startDesk(db);
    // Every attempt; the table's first two rows chosen with the keys.
    x.keys({allAttempts, nameBox, QStringLiteral("Tab"), QStringLiteral("Tab")});
    const QStringList chosen =
        namesOf(chosenOnceShown({QStringLiteral("ctrl+Home"), QStringLiteral("shift+Down")},
                                [](const QStringList& rows) { return rows.size() == 2; }));
    ASSERT_EQ(chosen.size(), 2);
    x.keys({removeChosen});
    ASSERT_TRUE(waitForFocus(QStringLiteral("Изтриване на работи")));
    x.keys({confirmRemoval});
    ASSERT_TRUE(waitForFocus(deskTitle));
    ASSERT_TRUE(waitUntil([&] { return archiveRuns(db).size() == before - 2; }));
    for (const QString& name : chosen) {
        EXPECT_EQ(findRun(archiveRuns(db), name), nullptr) << name.toStdString();
    }

    // The lab again, then another folder: the imports take their turns, so
    // once the second's runs are in, the first has ended.
    importFromTheDialog(QStringLiteral("лаб"));
    importFromTheDialog(QStringLiteral("малък"));
    ASSERT_TRUE(waitForRunOf(db, QStringLiteral("Ученик А")))
        << describeRuns(archiveRuns(db)).join(u'\n').toStdString();
    for (const QString& name : chosen) {
        EXPECT_EQ(findRun(archiveRuns(db), name), nullptr) << name.toStdString();
    }
}

TEST_P(DeskResults, AStopMidImportLeavesTheArchiveAsItWas) {
    SyntheticLab big;
    big.machines = 1;
    big.runs_per_machine = 20000;
    ASSERT_TRUE(big.write(labs(QStringLiteral("голям"))));
    const QString db = archiveOf(fixturePath(QStringLiteral("one_run")));
    const QStringList before = describeRuns(archiveRuns(db));
    startDesk(db);
    importFromTheDialog(QStringLiteral("голям"));
    QThread::msleep(copyMs);
    x.keys({QStringLiteral("Escape")});
    // The next import comes after the stopped one has ended.
    importFromTheDialog(QStringLiteral("малък"));
    ASSERT_TRUE(waitForRunOf(db, QStringLiteral("Ученик А")));
    QStringList now = describeRuns(archiveRuns(db));
    QStringList small = describeRuns(archiveRuns(archiveOf(labs(QStringLiteral("малък")))));
    QStringList expected = before + small;
    expected.sort();
    EXPECT_EQ(now.size(), expected.size());
    EXPECT_EQ(now, expected);
}

INSTANTIATE_TEST_SUITE_P(Archives, DeskResults,
                         ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);
