// Scripted test runs, one after the other, in one test folder, until the
// process is killed (or a given number of runs is done). The driver script
// `run` kills it at random moments and checks that the result file kept
// every earlier run.
//
//     reliability_result_writer_probe FOLDER PROCESS [RUNS]
//     reliability_result_writer_probe --kill-in-finish FOLDER PROCESS
//     reliability_result_writer_probe --hold FOLDER PROCESS
//
// Each run registers the student "Ученик PROCESS/RUN", answers all 23
// questions, and leaves through the exit menu, so the file gets a header line
// at the start and the summary and question lines at the end. After a run has
// ended the probe writes "PROCESS RUN" and a line break to standard output in
// one unbuffered write: a run listed there had its lines on disk. Before each
// start it deletes the run marker a killed run leaves, as the teacher would.
//
// --kill-in-finish: two runs; the probe times the exit of the first, and kills
// itself (SIGKILL) at a random moment, 1 µs to one and a half times as long
// after the second one's exit has begun, drawn evenly on a log scale: before
// or while its results are written, or while its journal and marker are
// deleted.
//
// --hold: one start that leaves the marker alone; when the start is refused
// with message 10 the probe ends with status 3. Otherwise it writes "PROCESS
// started" to standard output, registers, answers half the questions and
// waits to be killed, its run in progress: a second probe started beside it
// must be refused.
#include "content_fixtures.h"
#include "presentation/controls.h"
#include "scratch_folder.h"
#include "scripted_host.h"
#include "window/main_form.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <random>
#include <thread>
#include <unistd.h>

using namespace vedalin;

namespace {

constexpr int questionCount = 23;
// The exit status of a start refused by the run marker.
constexpr int refusedStatus = 3;

enum class Mode { Runs, KillInFinish, Hold };

// How one run goes.
struct RunPlan {
    Mode mode = Mode::Runs;
    // KillInFinish: SIGKILL this long after the exit has begun (none: zero).
    std::chrono::microseconds kill_after{0};
};

enum class Outcome { Ended, Refused, Failed };

bool say(const QByteArray& line) {
    return ::write(STDOUT_FILENO, line.constData(), size_t(line.size())) == line.size();
}

int process_number = 0;

int fail(const QString& text) {
    std::fprintf(stderr, "reliability_result_writer_probe: %s\n", qPrintable(text));
    return 2;
}

// Replaced in one rename, so that a kill while writing it cannot leave the
// next start a broken configuration.
bool writeConfig(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Result file on, appended to; no going back, no skipping.
    file.write(writeConfigFile(vedalin::testing::abcConfig({{Setting::ResultFile, 1},
                                                            {Setting::Help, 1},
                                                            {Setting::GoingBack, 0},
                                                            {Setting::MaySkip, 0}})));
    return file.commit();
}

// One student from registration to the exit menu. Failed with the reason when
// the program said anything but the exit question.
Outcome oneRun(const TestContent& content, const QString& folder, const QString& student,
               const RunPlan& plan, std::chrono::microseconds* exit_took, QString* reason) {
    if (plan.mode != Mode::Hold) {
        // The run marker of a killed run refuses the next start; the teacher
        // deletes it, and so does the probe.
        QFile::remove(QDir(folder).filePath(QStringLiteral("ABC.0AS")));
    }

    vedalin::testing::ScriptedHost host;
    host.fallback_folders = {QDir(folder).filePath(QStringLiteral("fallback"))};
    Test_Nach window(content, host, folder);
    window.Form_Load();
    if (window.ended()) {
        const bool refused =
            plan.mode == Mode::Hold && host.shown.size() == 1 &&
            host.shown[0].text.startsWith(QStringLiteral("Opitwate se neregllamentirano"));
        if (refused) {
            return Outcome::Refused;
        }
        *reason = QStringLiteral("the start of %1 ended: %2")
                      .arg(student, host.shown.empty() ? QString() : host.shown[0].text);
        return Outcome::Failed;
    }
    if (plan.mode == Mode::Hold && !say(QByteArray::number(process_number) + " started\n")) {
        *reason = QStringLiteral("cannot write to standard output");
        return Outcome::Failed;
    }
    window.screen().Text_Dru[NameBox].text = student;
    window.screen().klas[NumberBox].text = QStringLiteral(" 5");
    window.screen().klas[ClassNameBox].text = QStringLiteral("10а");
    window.cmdTest_Click(StartHelpButton);
    const int answered = plan.mode == Mode::Hold ? questionCount / 2 : questionCount;
    for (int p = 1; p <= answered && !window.ended(); ++p) {
        // Keys run 1, 2, 3 and the options keep their order: every fourth
        // answer is wrong.
        const int key = 1 + (p - 1) % 3;
        window.Otgowor_Click(p % 4 == 0 ? 1 + key % 3 : key);
        if (p < questionCount) {
            window.cmdTest_Click(ForwardButton);
        }
    }
    if (plan.mode == Mode::Hold) {
        // The run goes on until the kill.
        for (;;) {
            ::pause();
        }
    }
    // The killer is ready before the exit begins and spins to its moment: a
    // thread started, or a sleep ended, by the kernel would come too late
    // for an exit that takes a few hundred microseconds.
    std::atomic<bool> began{false};
    std::atomic<std::chrono::steady_clock::time_point> exit_began{};
    if (plan.kill_after.count() > 0) {
        std::thread([&began, &exit_began, after = plan.kill_after] {
            while (!began.load()) {
            }
            const auto at = exit_began.load() + after;
            while (std::chrono::steady_clock::now() < at) {
            }
            std::raise(SIGKILL);
        }).detach();
    }
    host.answers = {MessageButton::Yes};
    exit_began.store(std::chrono::steady_clock::now());
    began.store(true);
    window.mnuKrajtest_Click();
    *exit_took = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - exit_began.load());
    if (plan.kill_after.count() > 0) {
        // The exit was quicker than the kill: it comes all the same, and the
        // killer must not outlive the variables it reads.
        for (;;) {
            ::pause();
        }
    }

    if (!window.ended() || host.shown.size() != 1) {
        QStringList texts;
        for (const auto& shown : host.shown) {
            texts << shown.text;
        }
        *reason = QStringLiteral("run of %1 did not end as scripted; messages: %2")
                      .arg(student, texts.join(QStringLiteral(" | ")));
        return Outcome::Failed;
    }
    return Outcome::Ended;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    Mode mode = Mode::Runs;
    if (!args.isEmpty() && args[0] == QStringLiteral("--kill-in-finish")) {
        mode = Mode::KillInFinish;
        args.removeFirst();
    } else if (!args.isEmpty() && args[0] == QStringLiteral("--hold")) {
        mode = Mode::Hold;
        args.removeFirst();
    }
    if (args.size() < 2 || args.size() > (mode == Mode::Runs ? 3 : 2)) {
        std::fprintf(stderr,
                     "usage: reliability_result_writer_probe FOLDER PROCESS [RUNS]\n"
                     "       reliability_result_writer_probe --kill-in-finish FOLDER PROCESS\n"
                     "       reliability_result_writer_probe --hold FOLDER PROCESS\n");
        return 2;
    }
    const QString folder = QDir(args[0]).absolutePath();
    bool ok = false;
    const int process = args[1].toInt(&ok);
    if (!ok || process < 1) {
        return fail(QStringLiteral("PROCESS must be a number from 1"));
    }
    process_number = process;
    int runs = 0; // without a limit: until killed
    if (args.size() == 3) {
        runs = args[2].toInt(&ok);
        if (!ok || runs < 1) {
            return fail(QStringLiteral("RUNS must be a number from 1"));
        }
    }
    if (mode == Mode::KillInFinish) {
        runs = 2;
    } else if (mode == Mode::Hold) {
        runs = 1;
    }
    if (!QDir(folder).exists()) {
        return fail(QStringLiteral("no folder ") + folder);
    }
    if (!writeConfig(QDir(folder).filePath(QStringLiteral("ABC.CFG")))) {
        return fail(QStringLiteral("cannot write the configuration in ") + folder);
    }

    const TestContent content = vedalin::testing::makeContent(
        QString::number(questionCount), QStringLiteral("3"), 36,
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    std::mt19937 random{unsigned(process)};
    std::chrono::microseconds exit_took{0};
    for (int run = 1; runs == 0 || run <= runs; ++run) {
        RunPlan plan{mode, {}};
        if (mode == Mode::KillInFinish && run == 2) {
            // Anywhere in an exit as long as the first one, and a little
            // past, drawn evenly on a log scale: the results reach the file
            // in the first tenth of the exit, the flushes and deletions
            // take the rest.
            const double span = std::max(double(exit_took.count()) * 1.5, 2.0);
            const double at =
                std::exp(std::uniform_real_distribution<double>(0.0, std::log(span))(random));
            plan.kill_after = std::chrono::microseconds(std::max<int64_t>(1, int64_t(at)));
        }
        QString reason;
        const QString student = QStringLiteral("Ученик %1/%2").arg(process).arg(run);
        switch (oneRun(content, folder, student, plan, &exit_took, &reason)) {
        case Outcome::Refused:
            return refusedStatus;
        case Outcome::Failed:
            return fail(reason);
        case Outcome::Ended:
            break;
        }
        if (!say(QByteArray::number(process) + ' ' + QByteArray::number(run) + '\n')) {
            return fail(QStringLiteral("cannot write to standard output"));
        }
    }
    return 0;
}
