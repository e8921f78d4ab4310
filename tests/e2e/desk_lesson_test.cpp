// The teacher's desk, the real vedalin-desk on a real X server under a
// window manager, with a lesson opened by the teacher's keys and real
// vedalin-lab-agent processes on this machine's loopback, fed by students
// who take the test through the engine in each machine's lab folder. The
// table as the desk shows it (the section writes what its table shows to a
// file the test names, and the words on the screen are read too); a
// student's click reaching it; the desk killed mid-lesson and started
// again, rebuilding the table from what it stored and going on; the runs
// in the archive at the lesson's close.
//
// With VEDALIN_LESSON_SCREENSHOT set, the screen during the lesson is
// saved there as a PNG (scripts/screenshot-lesson makes the README's so).
#include "archive.h"
#include "lab_config.h"
#include "lesson_fixture.h"
#include "text_reader.h"
#include "x_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

using namespace vedalin;
using namespace vedalin::e2e;
using vedalin::testing::Seat;
using vedalin::testing::TestLab;
using vedalin::testing::waitFor;

namespace {

constexpr int machines = 6;
// The program asks five questions at least.
constexpr int questions = 5;
constexpr int waitMs = 20000;
const QString deskTitle = QStringLiteral("Ведалин – учител");

enum Column { Machine, Student, Number, Class, State, Used, Left, Activity, Files };

// The desk as the teacher starts it, with its settings and files in a home
// folder of the test's own.
class DeskProgram {
public:
    DeskProgram(const XServer& x, const QString& home, const QString& table) {
        QProcessEnvironment env = x.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("VEDALIN_DESK_LESSON_TABLE"), table);
        process_.setProcessEnvironment(env);
        endWithThisProcess(process_);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(VEDALIN_DESK), {});
        EXPECT_TRUE(process_.waitForStarted(waitMs));
    }
    ~DeskProgram() { kill(); }
    // As a crash or a power cut ends it: nothing saved, nothing closed.
    void kill() {
        if (process_.state() != QProcess::NotRunning) {
            ::kill(pid_t(process_.processId()), SIGKILL);
            process_.waitForFinished(waitMs);
        }
    }

private:
    QProcess process_;
};

// The desk's window once it is on the screen with the keyboard.
std::optional<WindowId> deskWindow(const XServer& x) {
    std::optional<WindowId> found;
    waitFor(
        [&] {
            QProcess search;
            search.setProcessEnvironment(x.environment());
            search.start(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), QStringLiteral("^%1$").arg(deskTitle)});
            search.waitForFinished(waitMs);
            const qulonglong id =
                search.readAllStandardOutput().trimmed().split('\n').first().toULongLong();
            if (id != 0) {
                found = id;
            }
            return found.has_value();
        },
        waitMs);
    if (found && !x.waitForFocus(*found)) {
        return std::nullopt;
    }
    return found;
}

// The table as the desk shows it: its status, its counts, and a row per
// machine of the cells' texts, as the section last wrote them.
struct ShownTable {
    QString status;
    QString counts;
    QMap<QString, QStringList> rows; // by machine
};

ShownTable shownTable(const QString& path) {
    QFile file(path);
    ShownTable table;
    if (!file.open(QIODevice::ReadOnly)) {
        return table;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        if (i == 0) {
            table.status = cells.value(1);
        } else if (i == 1) {
            table.counts = cells.value(1);
        } else if (i > 2) {
            table.rows.insert(cells.value(Machine), cells);
        }
    }
    return table;
}

class DeskOnScreen : public ::testing::Test {
protected:
    DeskOnScreen() : lab(machines) {
        for (int i = 0; i < machines; ++i) {
            lab.folder(i).writeConfig(
                QStringLiteral("ABC.CFG"),
                vedalin::testing::lessonConfig({{Setting::MinutesPerTest, 20}}));
            seats.push_back(std::make_unique<Seat>(lab.folder(i), i, questions));
        }
    }
    void SetUp() override {
        if (!x.failure().isEmpty()) {
            GTEST_SKIP() << "no X server can be started here: " << x.failure().toStdString();
        }
        ASSERT_TRUE(x.startWindowManager());
        // The lab made before, as the desk keeps it: its machines, its keys,
        // its port; the lesson listens on the loopback alone.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
        probe.close();
        const QString keys = home(QStringLiteral("data/vedalin/lab-keys.toml"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(keys).path()));
        ASSERT_TRUE(lab::writeLabKeys(keys, lab.keys(port)).isEmpty());
        QSettings settings(home(QStringLiteral("config/vedalin/vedalin-desk.conf")),
                           QSettings::IniFormat);
        QStringList names;
        for (int i = 0; i < machines; ++i) {
            names << TestLab::name(i);
        }
        settings.setValue(QStringLiteral("lesson/machines"), names);
        settings.setValue(QStringLiteral("lesson/port"), port);
        settings.setValue(QStringLiteral("lesson/listenAddress"), QStringLiteral("127.0.0.1"));
        settings.setValue(QStringLiteral("lesson/deskHost"), QStringLiteral("127.0.0.1"));
    }
    ~DeskOnScreen() override {
        for (auto& agent : agents) {
            agent->kill();
            agent->waitForFinished(waitMs);
        }
    }
    QString home(const QString& name) const { return QDir(home_.path()).filePath(name); }
    QString tablePath() const { return home(QStringLiteral("table.tsv")); }

    // The desk started, its section "Урок" in front by its key.
    std::unique_ptr<DeskProgram> startDesk() {
        QFile::remove(tablePath());
        auto desk = std::make_unique<DeskProgram>(x, home_.path(), tablePath());
        window = deskWindow(x);
        EXPECT_TRUE(window) << "no window of the desk";
        x.keys({QStringLiteral("alt+Cyrillic_u")});
        return desk;
    }
    void startAgents() {
        for (int i = 0; i < machines; ++i) {
            auto agent = std::make_unique<QProcess>();
            agent->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            vedalin::e2e::endWithThisProcess(*agent);
            agent->start(QStringLiteral(VEDALIN_LAB_AGENT),
                         {QStringLiteral("--config"), lab.writeAgentConfig(i, port),
                          QStringLiteral("--rescan-ms"), QStringLiteral("300"),
                          QStringLiteral("--retry-ms"), QStringLiteral("500")});
            agents.push_back(std::move(agent));
        }
    }
    // Until every machine's state, as shown, is what holds says.
    bool waitForStates(const std::function<bool(int machine, const QString& state)>& holds) {
        const bool shown = waitFor(
            [&] {
                const ShownTable table = shownTable(tablePath());
                for (int i = 0; i < machines; ++i) {
                    if (!holds(i, table.rows.value(TestLab::name(i)).value(State))) {
                        return false;
                    }
                }
                return true;
            },
            waitMs);
        if (!shown) {
            QFile file(tablePath());
            ADD_FAILURE() << "the table shows:\n"
                          << (file.open(QIODevice::ReadOnly) ? file.readAll().toStdString()
                                                             : "nothing");
        }
        return shown;
    }
    // The student at the machine goes on to the end of the test, a step
    // at a time as a person answers, not all at once.
    void finish(int machine) {
        constexpr int stepMs = 30;
        while (seats[size_t(machine)]->step(1)) {
            vedalin::testing::runFor(stepMs);
        }
    }
    QString state(int machine) const {
        return shownTable(tablePath()).rows.value(TestLab::name(machine)).value(State);
    }

    XServer x;
    QTemporaryDir home_;
    TestLab lab;
    quint16 port = 0;
    std::optional<WindowId> window;
    std::vector<std::unique_ptr<Seat>> seats;
    std::vector<std::unique_ptr<QProcess>> agents;
};

} // namespace

TEST_F(DeskOnScreen, ALessonFollowedLiveThroughTheDesksCrash) {
    auto desk = startDesk();
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor(
        [&] {
            return shownTable(tablePath()).status.startsWith(QStringLiteral("Няма отворен урок"));
        },
        waitMs));
    x.keys({QStringLiteral("alt+Cyrillic_o")});
    ASSERT_TRUE(waitFor(
        [&] {
            return shownTable(tablePath()).status.startsWith(QStringLiteral("Урокът е отворен"));
        },
        waitMs))
        << shownTable(tablePath()).status.toStdString();
    startAgents();
    ASSERT_TRUE(
        waitForStates([](int, const QString& s) { return s == QStringLiteral("свободна"); }));

    // Every student starts the program and registers, but the last, who
    // has not yet.
    constexpr int last = machines - 1;
    constexpr int cutOff = 3;
    for (int i = 0; i < machines; ++i) {
        seats[size_t(i)]->step(1);
        if (i != last) {
            seats[size_t(i)]->step(1);
        }
    }
    ASSERT_TRUE(waitForStates([](int i, const QString& s) {
        return s == (i == last ? QStringLiteral("регистрация")
                               : QStringLiteral("работи: въпрос 1 от 5, отговорени 0"));
    }));
    EXPECT_EQ(shownTable(tablePath()).rows.value(QStringLiteral("pc02")).value(Student),
              Seat::studentName(1, 0));

    // A click at pc01 reaches the desk's table.
    seats[0]->step(1);
    ASSERT_TRUE(waitFor(
        [&] { return state(0) == QStringLiteral("работи: въпрос 1 от 5, отговорени 1"); }, waitMs))
        << state(0).toStdString();

    // The screen shows the table, its words read off it.
    const QRect frame = x.geometry(*window);
    const QList<QStringList> readings = readWords(x.screenshot(), frame);
    EXPECT_TRUE(oneReadingHolds(readings, {QStringLiteral("Ученик"), QStringLiteral("работи"),
                                           QStringLiteral("отговорени")}))
        << readings.value(0).join(u' ').toStdString();

    // The desk goes down; the students go on meanwhile, each at a pace of
    // their own, and one machine's program is cut off.
    desk->kill();
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < last; ++i) {
            if (round % (i + 1) == 0) {
                seats[size_t(i)]->step(1);
            }
        }
    }
    seats[cutOff]->breakOff();
    desk = startDesk();
    ASSERT_TRUE(window);
    // The table as it stored it, every machine without its link yet.
    ASSERT_TRUE(
        waitForStates([](int, const QString& s) { return s == QStringLiteral("без връзка"); }));
    const ShownTable stored = shownTable(tablePath());
    EXPECT_TRUE(stored.status.contains(QStringLiteral("не е затворен")))
        << stored.status.toStdString();
    for (int i = 0; i < last; ++i) {
        EXPECT_EQ(stored.rows.value(TestLab::name(i)).value(Student), Seat::studentName(i, 0));
    }

    // The teacher goes on with it: the agents come back and bring what
    // their students did while the desk was down.
    x.keys({QStringLiteral("alt+Cyrillic_o")});
    const auto atWork = [](int i, const QString& s) {
        return i == cutOff ? s == QStringLiteral("прекъснат")
               : i == last ? s == QStringLiteral("регистрация")
                           : s.startsWith(QStringLiteral("работи: "));
    };
    ASSERT_TRUE(waitForStates(atWork));
    EXPECT_EQ(state(0), QStringLiteral("работи: въпрос 3 от 5, отговорени 3"));

    // Two finish; then a student rewrites pc03's result file: the desk
    // keeps what it received and says that the file no longer matches.
    for (const int i : {0, 2}) {
        finish(i);
    }
    ASSERT_TRUE(waitForStates([&](int i, const QString& s) {
        return i == 0 || i == 2 ? s.startsWith(QStringLiteral("готов: ")) : atWork(i, s);
    }));
    lab.folder(2).write(QStringLiteral("ABC00.CSV"), "forged\r\n");
    ASSERT_TRUE(waitFor(
        [&] {
            return shownTable(tablePath()).rows.value(QStringLiteral("pc03")).value(Files) ==
                   QStringLiteral("не съвпада с полученото: ABC00.CSV");
        },
        waitMs));
    if (const QString shot = qEnvironmentVariable("VEDALIN_LESSON_SCREENSHOT"); !shot.isEmpty()) {
        QThread::msleep(500);
        x.run(QStringLiteral("import"),
              {QStringLiteral("-window"), QString::number(*window), shot});
    }

    // Everyone else finishes, but the one cut off; the teacher closes the
    // lesson, and the runs received are in the archive, pc03's too.
    for (int i = 0; i < machines; ++i) {
        if (i != cutOff) {
            finish(i);
        }
    }
    ASSERT_TRUE(waitForStates([](int i, const QString& s) {
        return i == cutOff ? s == QStringLiteral("прекъснат")
                           : s.startsWith(QStringLiteral("готов: "));
    }));
    EXPECT_TRUE(
        shownTable(tablePath())
            .counts.startsWith(QStringLiteral("Готови: 5 от 6 машини · завършени опити: 5")))
        << shownTable(tablePath()).counts.toStdString();
    x.keys({QStringLiteral("alt+Cyrillic_ze")});
    ASSERT_TRUE(waitFor(
        [&] {
            return shownTable(tablePath())
                .status.startsWith(QStringLiteral("Опитите на урока са в архива"));
        },
        waitMs))
        << shownTable(tablePath()).status.toStdString();
    QString error;
    const std::unique_ptr<Archive> archive =
        Archive::open(home(QStringLiteral("data/vedalin/archive.sqlite")), &error,
                      Archive::Opening::ExistingOnly);
    ASSERT_TRUE(archive) << error.toStdString();
    QList<ResultRun> runs;
    ASSERT_TRUE(archive->runs(RunFilter{}, &runs, &error)) << error.toStdString();
    QStringList finished;
    for (const ResultRun& run : runs) {
        if (run.has_results) {
            finished << run.student_name.trimmed();
        }
    }
    finished.sort();
    QStringList expected;
    for (int i = 0; i < machines; ++i) {
        if (i != cutOff) {
            expected << Seat::studentName(i, 0);
        }
    }
    EXPECT_EQ(finished, expected);
}
