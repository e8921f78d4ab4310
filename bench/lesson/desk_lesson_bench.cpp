// A student's click to the desk's own table, with 30 machines answering at
// once: the desk's window (offscreen) with the section "Урок" and its
// lesson opened by its button, the lesson's server on the desk's thread for
// it, 30 agents as the programs they are, and the students the engine
// itself in each machine's lab folder. The time from the answer to the row
// of the table the teacher sees that shows it, median and 99th percentile;
// and the longest the window's thread was kept from its events meanwhile.
//
//     bench_desk_lesson [--quick]      (--quick: three rounds of clicks)
#include "desk_context.h"
#include "desk_window.h"
#include "lab_config.h"
#include "lesson/lesson_settings.h"
#include "lesson_fixture.h"
#include "sections.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <signal.h>
#include <sys/prctl.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

constexpr int machines = 30;
constexpr int questions = 20;
constexpr int goalMs = 2000;
constexpr int stateColumn = 4;

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

double percentile(QList<double> values, double p) {
    std::sort(values.begin(), values.end());
    if (values.isEmpty()) {
        return 0;
    }
    return values[std::min<qsizetype>(values.size() - 1, qsizetype(p * double(values.size())))];
}

template <class Widget> Widget* named(const QWidget* root, const QString& name) {
    for (Widget* widget : root->findChildren<Widget*>()) {
        if (widget->accessibleName() == name) {
            return widget;
        }
    }
    return nullptr;
}

int run(int rounds) {
    TestLab lab(machines);
    QTemporaryDir desk_home;
    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    const QString keys = QDir(desk_home.path()).filePath(QStringLiteral("lab-keys.toml"));
    lab::writeLabKeys(keys, lab.keys(port));
    {
        desk::DeskSettings settings;
        settings.clear();
        settings.setValue(QStringLiteral("lesson/keyStore"), keys);
        settings.setValue(QStringLiteral("lesson/lessonsFolder"),
                          QDir(desk_home.path()).filePath(QStringLiteral("lessons")));
        settings.setValue(QStringLiteral("lesson/listenAddress"), QStringLiteral("127.0.0.1"));
        settings.setValue(QStringLiteral("archive/file"),
                          QDir(desk_home.path()).filePath(QStringLiteral("archive.sqlite")));
    }
    desk::lesson_settings::setPort(port);

    desk::DeskContext context(desk_home.path());
    desk::DeskWindow window(desk::makeSections(context));
    window.show();
    window.showSection(QStringLiteral("Урок"));
    if (!QTest::qWaitForWindowExposed(&window)) {
        out() << "ERROR OCCURRED: the desk's window is not shown" << Qt::endl;
        return 1;
    }
    auto* open = named<QPushButton>(&window, QStringLiteral("Отвори урока"));
    auto* view = named<QTableView>(&window, QStringLiteral("Машините в урока"));
    if (open == nullptr || view == nullptr) {
        out() << "ERROR OCCURRED: the section has no button or table" << Qt::endl;
        return 1;
    }
    QTest::mouseClick(open, Qt::LeftButton);

    std::vector<std::unique_ptr<QProcess>> agents;
    std::vector<std::unique_ptr<TestRun>> runs;
    for (int i = 0; i < machines; ++i) {
        lab.folder(i).writeConfig(QStringLiteral("ABC.CFG"), lessonConfig());
        auto agent = std::make_unique<QProcess>();
        agent->setStandardErrorFile(QProcess::nullDevice());
        agent->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        agent->start(QStringLiteral(VEDALIN_LAB_AGENT),
                     {QStringLiteral("--config"), lab.writeAgentConfig(i, port)});
        agents.push_back(std::move(agent));
        runs.push_back(
            std::make_unique<TestRun>(RunSetup()
                                          .questionCount(questions)
                                          .keyList({QStringLiteral("1"), QStringLiteral("2")})
                                          .in(lab.folder(i))));
        runs.back()->start(Seat::studentName(i, 0), QStringLiteral(" %1").arg(i + 1),
                           QStringLiteral("10а"));
    }
    // What the table shows of each machine, by its name.
    const QAbstractItemModel* shown = view->model();
    const auto stateOf = [&](int row) { return shown->index(row, stateColumn).data().toString(); };
    const auto machineOf = [&](int row) {
        return shown->index(row, 0).data().toString().mid(2).toInt() - 1;
    };
    const bool working = waitFor(
        [&] {
            int n = 0;
            for (int r = 0; r < shown->rowCount(); ++r) {
                n += stateOf(r).startsWith(QStringLiteral("работи: ")) ? 1 : 0;
            }
            return n == machines;
        },
        60000);
    if (!working) {
        out() << "ERROR OCCURRED: the table never showed every machine at work" << Qt::endl;
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    std::vector<std::atomic<qint64>> clicked(machines);
    for (auto& t : clicked) {
        t = -1;
    }
    std::vector<QString> expected(machines);
    QList<double> latencies;
    QObject::connect(shown, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         for (int r = from.row(); r <= to.row(); ++r) {
                             const int i = machineOf(r);
                             if (i >= 0 && i < machines && clicked[size_t(i)] >= 0 &&
                                 stateOf(r) == expected[size_t(i)]) {
                                 latencies
                                     << double(clock.nsecsElapsed() - clicked[size_t(i)]) / 1e6;
                                 clicked[size_t(i)] = -1;
                             }
                         }
                     });
    // The window stays responsive: the longest wait of a timer of its
    // thread beyond its interval while the clicks come.
    constexpr int beatMs = 10;
    QTimer beat;
    QElapsedTimer since_beat;
    double longest_pause = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longest_pause = std::max(longest_pause, double(since_beat.nsecsElapsed()) / 1e6 - beatMs);
        since_beat.restart();
    });
    since_beat.start();
    beat.start(beatMs);
    // The students answer on a thread of their own, as on their machines:
    // what the window's thread does meanwhile is the desk's alone.
    int clicks = 0;
    for (int round = 0; round < std::min(rounds, questions); ++round) {
        for (int i = 0; i < machines; ++i) {
            expected[size_t(i)] = QStringLiteral("работи: въпрос %1 от %2, отговорени %3")
                                      .arg(round + 1)
                                      .arg(questions)
                                      .arg(round + 1);
            // Awaited from now; the time itself is taken at the click.
            clicked[size_t(i)] = clock.nsecsElapsed();
        }
        std::unique_ptr<QThread> answering(QThread::create([&] {
            for (int i = 0; i < machines; ++i) {
                clicked[size_t(i)] = clock.nsecsElapsed();
                runs[size_t(i)]->answer(1 + (i + round) % 2);
            }
        }));
        answering->start();
        clicks += machines;
        waitFor(
            [&] {
                return std::all_of(clicked.begin(), clicked.end(),
                                   [](const std::atomic<qint64>& t) { return t < 0; });
            },
            10000);
        answering->wait();
        for (int i = 0; i < machines; ++i) {
            clicked[size_t(i)] = -1;
        }
        if (round + 1 < questions) {
            std::unique_ptr<QThread> going_on(QThread::create([&] {
                for (int i = 0; i < machines; ++i) {
                    runs[size_t(i)]->forward();
                }
            }));
            going_on->start();
            waitFor([&] { return going_on->isFinished(); }, 10000);
            going_on->wait();
        }
        runFor(300);
    }
    beat.stop();
    for (auto& agent : agents) {
        agent->kill();
        agent->waitForFinished(5000);
    }
    out() << "click to the desk's table (its section \"Урок\"), " << machines
          << " machines answering at once, " << latencies.size() << " clicks: median "
          << QString::number(percentile(latencies, 0.5), 'f', 1) << " ms, 99th percentile "
          << QString::number(percentile(latencies, 0.99), 'f', 1) << " ms, slowest "
          << QString::number(percentile(latencies, 1.0), 'f', 1) << " ms (goal: " << goalMs
          << " ms)" << Qt::endl;
    out() << "the window's longest pause meanwhile: " << QString::number(longest_pause, 'f', 1)
          << " ms beyond its " << beatMs << " ms timer" << Qt::endl;
    if (latencies.size() < clicks) {
        out() << "ERROR OCCURRED: " << clicks - latencies.size()
              << " clicks never reached the table" << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The desk's settings and files of the benchmark stay in a folder of its own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick")) ||
                       qEnvironmentVariableIsSet("VEDALIN_BENCH_ONCE");
    return run(quick ? 3 : questions);
}
