// A lab of 30 machines and one desk on this machine: the lesson's server
// and each machine's agent as the programs they are, the students taking
// the test through the engine in each machine's lab folder at their pace.
// Every run arrives whole and once, through a link cut for 30 seconds and
// through a desk killed and started again, and the archive imports each
// run once, from the desk's copies and from a USB stick's alike.
#include "archive.h"
#include "lesson_fixture.h"
#include "protocol.h"
#include "tcp_cut.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

constexpr int machines = 30;
constexpr int studentsPerMachine = 2;
constexpr int questions = 6;
constexpr int heartbeatMs = 500;

// A program the test starts ends with the test, however the test ends.
void endsWithTheTest(QProcess& process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lesson's server as a program: started, killed, started again on the
// same folder and port.
class ServerProcess {
public:
    ServerProcess(const TestLab& lab, quint16 port) : lab_(lab) { start(port); }
    ~ServerProcess() { kill(); }

    void start(quint16 port) {
        process_ = std::make_unique<QProcess>();
        process_->setProcessChannelMode(QProcess::SeparateChannels);
        endsWithTheTest(*process_);
        process_->start(QStringLiteral(VEDALIN_LESSON_SERVER),
                        {QStringLiteral("--keys"), lab_.writeKeys(lab::defaultDeskPort),
                         QStringLiteral("--folder"), lab_.lessonFolder(), QStringLiteral("--port"),
                         QString::number(port), QStringLiteral("--listen"),
                         QStringLiteral("127.0.0.1"), QStringLiteral("--heartbeat-ms"),
                         QString::number(heartbeatMs), QStringLiteral("--table"), table()});
        ASSERT_TRUE(waitFor([&] { return process_->canReadLine(); }, 10000))
            << process_->readAllStandardError().toStdString();
        const QByteArray line = process_->readLine().trimmed();
        ASSERT_TRUE(line.startsWith("port ")) << line.toStdString();
        port_ = quint16(line.mid(5).toUInt());
    }
    // As a power cut or a crash ends it: at once, nothing flushed.
    void kill() {
        if (process_ && process_->state() != QProcess::NotRunning) {
            ::kill(pid_t(process_->processId()), SIGKILL);
            process_->waitForFinished(5000);
        }
    }
    quint16 port() const { return port_; }
    QString table() const { return lab_.deskFile(QStringLiteral("table.json")); }
    // The machines' rows as the server last wrote them.
    QList<QJsonObject> rows() const {
        QList<QJsonObject> out;
        for (const QJsonValue& v : QJsonDocument::fromJson(bytesOf(table()))
                                       .object()
                                       .value(QStringLiteral("machines"))
                                       .toArray()) {
            out << v.toObject();
        }
        return out;
    }
    int finished() const {
        return QJsonDocument::fromJson(bytesOf(table()))
            .object()
            .value(QStringLiteral("finished"))
            .toInt(-1);
    }
    // How many rows' state begins with text.
    int statesLike(const QString& text) const {
        int n = 0;
        for (const QJsonObject& row : rows()) {
            n += row.value(QStringLiteral("state")).toString().startsWith(text) ? 1 : 0;
        }
        return n;
    }

private:
    const TestLab& lab_;
    std::unique_ptr<QProcess> process_;
    quint16 port_ = 0;
};

class LabOf30 : public ::testing::Test {
protected:
    LabOf30() : lab(machines) {
        for (int i = 0; i < machines; ++i) {
            lab.folder(i).writeConfig(QStringLiteral("ABC.CFG"), lessonConfig());
            seats.push_back(std::make_unique<Seat>(lab.folder(i), i, questions));
        }
    }
    ~LabOf30() override {
        for (auto& agent : agents) {
            agent->kill();
            agent->waitForFinished(5000);
        }
    }
    void startAgents(quint16 port) {
        for (int i = 0; i < machines; ++i) {
            auto agent = std::make_unique<QProcess>();
            agent->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            endsWithTheTest(*agent);
            agent->start(QStringLiteral(VEDALIN_LAB_AGENT),
                         {QStringLiteral("--config"), lab.writeAgentConfig(i, port),
                          QStringLiteral("--rescan-ms"), QStringLiteral("500"),
                          QStringLiteral("--retry-ms"), QStringLiteral("1000")});
            agents.push_back(std::move(agent));
        }
    }
    // The students take a step each, every interval, until all are done.
    void lesson(int interval_ms, const std::function<void(int step)>& meanwhile) {
        for (int step = 0;; ++step) {
            bool any = false;
            for (auto& seat : seats) {
                any = seat->step(studentsPerMachine) || any;
            }
            meanwhile(step);
            if (!any) {
                return;
            }
            runFor(interval_ms);
        }
    }
    // What the desk holds of each machine is what its folder holds; the
    // archive takes each run once, from the desk's copies and together with
    // a USB stick's copies of the lab folders.
    void checkEverythingArrivedOnce(const ServerProcess& server) {
        ASSERT_TRUE(waitFor(
            [&] {
                return server.finished() == machines * studentsPerMachine &&
                       server.statesLike(QStringLiteral("готов: ")) == machines;
            },
            20000))
            << "finished " << server.finished();
        const QString mirrors = QDir(lab.lessonFolder()).filePath(QStringLiteral("machines"));
        for (int i = 0; i < machines; ++i) {
            const QByteArray results = lab.folder(i).read(QStringLiteral("ABC00.CSV"));
            ASSERT_TRUE(waitFor(
                [&] {
                    return bytesOf(QDir(mirrors).filePath(TestLab::name(i) +
                                                          QStringLiteral("/ABC00.CSV"))) == results;
                },
                10000))
                << TestLab::name(i).toStdString();
            EXPECT_FALSE(QFile::exists(
                QDir(mirrors).filePath(TestLab::name(i) + QStringLiteral("/ABC.0AJ"))));
            // Nothing came twice: no stream of a file was begun again (no
            // copy kept aside), and each run's journal ended once.
            EXPECT_TRUE(QDir(QDir(mirrors).filePath(TestLab::name(i) + QStringLiteral("/kept")))
                            .entryList(QDir::Files)
                            .isEmpty());
            const QStringList journals =
                QDir(QDir(lab.lessonFolder()).filePath(QStringLiteral("ended/") + TestLab::name(i)))
                    .entryList({QStringLiteral("*-ABC.0AJ")}, QDir::Files);
            EXPECT_EQ(journals.size(), studentsPerMachine) << TestLab::name(i).toStdString();
        }
        const QString archive = lab.deskFile(QStringLiteral("archive.sqlite"));
        const auto runs = [&] {
            QString error;
            std::unique_ptr<Archive> a =
                Archive::open(archive, &error, Archive::Opening::ExistingOnly);
            QList<ResultRun> out;
            EXPECT_TRUE(a && a->runs(RunFilter{}, &out, &error)) << error.toStdString();
            return out;
        };
        const auto import = [&](const QString& folder) {
            QProcess tool;
            tool.start(QStringLiteral(VEDALIN_RESULTS_TOOL),
                       {QStringLiteral("import"), QStringLiteral("--db"), archive, folder});
            EXPECT_TRUE(tool.waitForFinished(60000));
            EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        };
        import(mirrors);
        QList<ResultRun> imported = runs();
        ASSERT_EQ(imported.size(), machines * studentsPerMachine);
        QSet<QString> students;
        for (const ResultRun& run : imported) {
            EXPECT_TRUE(run.has_header && run.has_results) << run.student_name.toStdString();
            EXPECT_EQ(run.answers.size(), questions) << run.student_name.toStdString();
            students.insert(run.student_name);
        }
        EXPECT_EQ(students.size(), machines * studentsPerMachine);
        // The same runs carried on a USB stick, each machine's folder copied.
        QTemporaryDir usb;
        for (int i = 0; i < machines; ++i) {
            QDir(usb.path()).mkdir(TestLab::name(i));
            QFile::copy(lab.folder(i).file(QStringLiteral("ABC00.CSV")),
                        QDir(usb.path()).filePath(TestLab::name(i) + QStringLiteral("/ABC00.CSV")));
        }
        import(usb.path());
        EXPECT_EQ(runs().size(), machines * studentsPerMachine);
    }

    TestLab lab;
    std::vector<std::unique_ptr<Seat>> seats;
    std::vector<std::unique_ptr<QProcess>> agents;
};

} // namespace

TEST_F(LabOf30, EveryRunArrivesOnceThroughALinkCutFor30Seconds) {
    ServerProcess server(lab, 0);
    TcpCut link(server.port());
    startAgents(link.port());
    ASSERT_TRUE(
        waitFor([&] { return server.statesLike(QStringLiteral("свободна")) == machines; }, 20000));

    // The link goes down a few steps into the lesson; the students go on.
    constexpr int cutAtStep = 6;
    constexpr int cutMs = 30000;
    lesson(300, [&](int step) {
        if (step == cutAtStep) {
            link.cut();
            // The table shows every machine without a connection.
            EXPECT_TRUE(waitFor(
                [&] { return server.statesLike(QStringLiteral("без връзка от ")) == machines; },
                3 * 3 * heartbeatMs + 2000));
        }
    });
    runFor(cutMs - 3 * 3 * heartbeatMs);
    EXPECT_EQ(server.statesLike(QStringLiteral("без връзка от ")), machines);
    link.restore();
    checkEverythingArrivedOnce(server);
}

TEST_F(LabOf30, TheDeskKilledMidLessonRebuildsItAndLosesNothing) {
    ServerProcess server(lab, 0);
    const quint16 port = server.port();
    startAgents(port);
    ASSERT_TRUE(
        waitFor([&] { return server.statesLike(QStringLiteral("свободна")) == machines; }, 20000));
    constexpr int killAtStep = 8;
    constexpr int backAtStep = 12;
    lesson(200, [&](int step) {
        if (step == killAtStep) {
            server.kill();
        } else if (step == backAtStep) {
            server.start(port);
        }
    });
    checkEverythingArrivedOnce(server);
}
