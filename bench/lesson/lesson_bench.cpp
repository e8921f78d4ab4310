// The lesson live, measured: a student's click to the desk's table with 30
// machines answering at once (median and 99th percentile), and the
// processor time and memory of the lesson's server and of an agent over a
// 45-minute lesson of 30 machines in compressed time. The agents (and, for
// the lesson, the server) run as the programs they are; the students are
// the engine itself in each machine's lab folder.
//
//     bench_lesson [--quick]      (--quick: a few clicks and a short lesson)
#include "lesson_fixture.h"
#include "lesson_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

constexpr int machines = 30;
constexpr int questions = 20;

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

std::unique_ptr<QProcess> startProgram(const QString& program, const QStringList& args) {
    auto process = std::make_unique<QProcess>();
    process->setStandardErrorFile(QProcess::nullDevice());
    process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process->start(program, args);
    process->waitForStarted();
    return process;
}

void stopAll(std::vector<std::unique_ptr<QProcess>>& processes) {
    for (auto& process : processes) {
        process->kill();
        process->waitForFinished(5000);
    }
}

// Processor time (user and system) in seconds, and the peak resident memory
// in MiB, of a running process.
struct Usage {
    double cpu = 0;
    double peak_mib = 0;
};
Usage usageOf(qint64 pid) {
    Usage usage;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // utime and stime: fields 14 and 15 of the line, 12 and 13 after the name.
        if (fields.size() > 13) {
            usage.cpu = double(fields[11].toLongLong() + fields[12].toLongLong()) /
                        double(::sysconf(_SC_CLK_TCK));
        }
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                usage.peak_mib = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
            }
        }
    }
    return usage;
}

double percentile(QList<double> values, double p) {
    std::sort(values.begin(), values.end());
    if (values.isEmpty()) {
        return 0;
    }
    const qsizetype at =
        std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size())));
    return values[at];
}

RunSetup seatSetup(const ScratchFolder& folder) {
    return RunSetup()
        .questionCount(questions)
        .keyList({QStringLiteral("1"), QStringLiteral("2")})
        .in(folder);
}

// Each of the 30 students answers at the same moment, round after round;
// the time from the answer to the row that shows it.
void clicks(int rounds) {
    TestLab lab(machines);
    lesson::LessonSettings settings;
    settings.port = 0;
    settings.address = QHostAddress::LocalHost;
    lesson::LessonServer server(lab.keys(0), lab.lessonFolder(), settings);
    QString error;
    if (!server.open(&error)) {
        out() << error << Qt::endl;
        return;
    }
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> clicked(machines, -1);
    std::vector<int> expected(machines, -1);
    QList<double> latencies;
    server.onChange([&](const lesson::MachineState& row) {
        const int i = row.machine.mid(2).toInt() - 1;
        if (i >= 0 && i < machines && clicked[size_t(i)] >= 0 &&
            row.answered >= expected[size_t(i)]) {
            latencies << double(clock.nsecsElapsed() - clicked[size_t(i)]) / 1e6;
            clicked[size_t(i)] = -1;
        }
    });
    std::vector<std::unique_ptr<QProcess>> agents;
    std::vector<std::unique_ptr<TestRun>> runs;
    for (int i = 0; i < machines; ++i) {
        lab.folder(i).writeConfig(QStringLiteral("ABC.CFG"), lessonConfig());
        agents.push_back(
            startProgram(QStringLiteral(VEDALIN_LAB_AGENT),
                         {QStringLiteral("--config"), lab.writeAgentConfig(i, server.port())}));
        runs.push_back(std::make_unique<TestRun>(seatSetup(lab.folder(i))));
        runs.back()->start(Seat::studentName(i, 0), QStringLiteral(" %1").arg(i + 1),
                           QStringLiteral("10а"));
    }
    waitFor(
        [&] {
            for (int i = 0; i < machines; ++i) {
                if (server.machine(TestLab::name(i))->status != lesson::MachineStatus::Working) {
                    return false;
                }
            }
            return true;
        },
        30000);
    for (int round = 0; round < rounds; ++round) {
        const int q = round % questions;
        for (int i = 0; i < machines; ++i) {
            expected[size_t(i)] = q + 1 + (round / questions) * 0;
            clicked[size_t(i)] = clock.nsecsElapsed();
            runs[size_t(i)]->answer(1 + (i + round) % 2);
        }
        waitFor(
            [&] {
                return std::all_of(clicked.begin(), clicked.end(), [](qint64 t) { return t < 0; });
            },
            10000);
        for (int i = 0; i < machines; ++i) {
            clicked[size_t(i)] = -1;
            if (q + 1 < questions) {
                runs[size_t(i)]->forward();
            }
        }
        runFor(200);
        if (q + 1 == questions) {
            break;
        }
    }
    stopAll(agents);
    out() << "click to the desk's table, " << machines << " machines answering at once, "
          << latencies.size() << " clicks: median "
          << QString::number(percentile(latencies, 0.5), 'f', 1) << " ms, 99th percentile "
          << QString::number(percentile(latencies, 0.99), 'f', 1) << " ms, slowest "
          << QString::number(percentile(latencies, 1.0), 'f', 1) << " ms (goal: 2000 ms)"
          << Qt::endl;
    if (latencies.size() < machines * std::min(rounds, questions)) {
        out() << "ERROR OCCURRED: " << machines * std::min(rounds, questions) - latencies.size()
              << " clicks never reached the table" << Qt::endl;
    }
}

// A lesson of 45 minutes: every student's clock ticks each second (the
// journal's time lines), answers a question a minute, two students a
// machine; a simulated second lasts 1/compression of a real one.
void lessonLoad(int compression, int lesson_seconds) {
    TestLab lab(machines);
    const QString keys = lab.writeKeys(lab::defaultDeskPort);
    auto server = startProgram(QStringLiteral(VEDALIN_LESSON_SERVER),
                               {QStringLiteral("--keys"), keys, QStringLiteral("--folder"),
                                lab.lessonFolder(), QStringLiteral("--port"), QStringLiteral("0"),
                                QStringLiteral("--listen"), QStringLiteral("127.0.0.1")});
    server->setReadChannel(QProcess::StandardOutput);
    waitFor([&] { return server->canReadLine(); }, 10000);
    const quint16 port = quint16(server->readLine().trimmed().mid(5).toUInt());
    std::vector<std::unique_ptr<QProcess>> agents;
    for (int i = 0; i < machines; ++i) {
        lab.folder(i).writeConfig(QStringLiteral("ABC.CFG"), lessonConfig());
        agents.push_back(startProgram(QStringLiteral(VEDALIN_LAB_AGENT),
                                      {QStringLiteral("--config"), lab.writeAgentConfig(i, port)}));
    }
    runFor(2000);
    // What they use doing nothing, per real second: the periodic looks and
    // heartbeats, which compressed time runs fewer of.
    const Usage server_before = usageOf(server->processId());
    const Usage agent_before = usageOf(agents[0]->processId());
    constexpr int idleMs = 5000;
    runFor(idleMs);
    const double server_idle =
        (usageOf(server->processId()).cpu - server_before.cpu) / (idleMs / 1000.0);
    const double agent_idle =
        (usageOf(agents[0]->processId()).cpu - agent_before.cpu) / (idleMs / 1000.0);

    const Usage server_start = usageOf(server->processId());
    const Usage agent_start = usageOf(agents[0]->processId());
    constexpr int secondsPerQuestion = 60;
    const int seconds_per_run = questions * secondsPerQuestion;
    std::vector<std::unique_ptr<TestRun>> runs(machines);
    QElapsedTimer real;
    real.start();
    for (int second = 0; second < lesson_seconds; ++second) {
        const int in_run = second % (seconds_per_run + secondsPerQuestion);
        for (int i = 0; i < machines; ++i) {
            auto& run = runs[size_t(i)];
            if (in_run == 0 && !run) {
                run = std::make_unique<TestRun>(seatSetup(lab.folder(i)));
                run->start(Seat::studentName(i, second / seconds_per_run),
                           QStringLiteral(" %1").arg(i + 1), QStringLiteral("10а"));
            } else if (run && in_run >= seconds_per_run) {
                run->leave();
                run.reset();
            } else if (run) {
                run->tick(1);
                if (in_run % secondsPerQuestion == secondsPerQuestion / 2) {
                    run->answer(1 + i % 2);
                } else if (in_run % secondsPerQuestion == secondsPerQuestion - 1) {
                    run->forward();
                }
            }
        }
        const qint64 due = qint64(second + 1) * 1000 / compression;
        runFor(int(std::max<qint64>(0, due - real.elapsed())));
    }
    for (auto& run : runs) {
        if (run) {
            run->leave();
        }
    }
    runFor(3000);
    const Usage server_end = usageOf(server->processId());
    const Usage agent_end = usageOf(agents[0]->processId());
    const double wall = double(real.elapsed()) / 1000.0;
    // The least processor time /proc tells, spread over the idle seconds.
    const double resolution = 1.0 / double(::sysconf(_SC_CLK_TCK)) / (idleMs / 1000.0);
    const auto line = [&](const char* who, const Usage& start, const Usage& end, double idle) {
        const double work = end.cpu - start.cpu;
        // The lesson's own work, plus what the periodic work costs over the
        // real length of the lesson rather than the compressed one.
        const double real_lesson = work + idle * (double(lesson_seconds) - wall);
        out() << "  " << who << ": " << QString::number(work, 'f', 2) << " s of processor over "
              << QString::number(wall, 'f', 1) << " s (" << compression << "x), idle "
              << (idle > 0 ? QString::number(idle * 1000, 'f', 2)
                           : QStringLiteral("under %1").arg(resolution * 1000, 0, 'f', 0))
              << " ms/s; over a real " << lesson_seconds / 60 << "-minute lesson about "
              << QString::number(real_lesson, 'f', 1) << " s ("
              << QString::number(100.0 * real_lesson / lesson_seconds, 'f', 3)
              << " % of one core); peak memory " << QString::number(end.peak_mib, 'f', 1) << " MiB"
              << Qt::endl;
    };
    stopAll(agents);
    server->kill();
    server->waitForFinished(5000);
    out() << "a " << lesson_seconds / 60 << "-minute lesson of " << machines
          << " machines:" << Qt::endl;
    line("lesson server", server_start, server_end, server_idle);
    line("one agent    ", agent_start, agent_end, agent_idle);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick")) ||
                       qEnvironmentVariableIsSet("VEDALIN_BENCH_ONCE");
    clicks(quick ? 3 : questions);
    lessonLoad(quick ? 300 : 30, quick ? 5 * 60 : 45 * 60);
    return 0;
}
