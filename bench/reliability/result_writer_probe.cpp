// Scripted test runs, one after the other, in one test folder, until the
// process is killed (or a given number of runs is done). The driver script
// `run` kills it at random moments and checks that the result file kept
// every earlier run.
//
//     bench_result_writer_probe FOLDER PROCESS [RUNS]
//
// Each run registers the student "Ученик PROCESS/RUN", answers all 23
// questions, and leaves through the exit menu, so the file gets a header line
// at the start and the summary and question lines at the end. After a run has
// ended the probe writes "PROCESS RUN" and a line break to standard output in
// one unbuffered write: a run listed there had its lines on disk.
#include "app/test_nach.h"
#include "content_fixtures.h"
#include "scripted_host.h"
#include "test_folder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <unistd.h>

using namespace vedalin;

namespace {

constexpr int questionCount = 23;

int fail(const QString& text) {
    std::fprintf(stderr, "bench_result_writer_probe: %s\n", qPrintable(text));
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

// One student from registration to the exit menu. False with the reason when
// the program said anything but the exit question.
bool oneRun(const TestContent& content, const QString& folder, const QString& student,
            QString* reason) {
    // The run marker of a killed run refuses the next start; the teacher
    // deletes it, and so does the probe.
    QFile::remove(QDir(folder).filePath(QStringLiteral("ABC.0AS")));

    vedalin::testing::ScriptedHost host;
    host.fallback_folders = {QDir(folder).filePath(QStringLiteral("fallback"))};
    Test_Nach window(content, host, folder);
    window.Form_Load();
    window.screen().Text_Dru[0].text = student;
    window.screen().klas[0].text = QStringLiteral(" 5");
    window.screen().klas[1].text = QStringLiteral("10а");
    window.cmdTest_Click(0);
    for (int p = 1; p <= questionCount && !window.ended(); ++p) {
        // Keys run 1, 2, 3 and the options keep their order: every fourth
        // answer is wrong.
        const int key = 1 + (p - 1) % 3;
        window.Otgowor_Click(p % 4 == 0 ? 1 + key % 3 : key);
        if (p < questionCount) {
            window.cmdTest_Click(4);
        }
    }
    host.answers = {MessageButton::Yes};
    window.mnuKrajtest_Click();

    if (!window.ended() || host.shown.size() != 1) {
        QStringList texts;
        for (const auto& shown : host.shown) {
            texts << shown.text;
        }
        *reason = QStringLiteral("run of %1 did not end as scripted; messages: %2")
                      .arg(student, texts.join(QStringLiteral(" | ")));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: bench_result_writer_probe FOLDER PROCESS [RUNS]\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    bool ok = false;
    const int process = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    if (!ok || process < 1) {
        return fail(QStringLiteral("PROCESS must be a number from 1"));
    }
    int runs = 0; // without a limit: until killed
    if (argc == 4) {
        runs = QString::fromLocal8Bit(argv[3]).toInt(&ok);
        if (!ok || runs < 1) {
            return fail(QStringLiteral("RUNS must be a number from 1"));
        }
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
    for (int run = 1; runs == 0 || run <= runs; ++run) {
        QString reason;
        const QString student = QStringLiteral("Ученик %1/%2").arg(process).arg(run);
        if (!oneRun(content, folder, student, &reason)) {
            return fail(reason);
        }
        const QByteArray done = QByteArray::number(process) + ' ' + QByteArray::number(run) + '\n';
        if (::write(STDOUT_FILENO, done.constData(), size_t(done.size())) != done.size()) {
            return fail(QStringLiteral("cannot write to standard output"));
        }
    }
    return 0;
}
