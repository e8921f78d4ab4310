// A student clicking through a test as fast as a hand can, every click in
// the answer journal, until the process is killed. The driver script
// `run-journal` kills it at random moments and then checks, with --check,
// that every click the probe had reported is in the journal.
//
//     reliability_journal_probe FOLDER PROCESS          clicks until killed
//     reliability_journal_probe --check FOLDER PROCESS  checks FOLDER/ABC.0AJ
//
// The clicks are a script drawn from a generator seeded by PROCESS, so the
// check can make the same script again. After each journal call returns,
// the probe writes the click's number and a line break to standard output in
// one unbuffered write: a number there is a click the program had taken.
// The check reads that ledger from standard input.
#include "journal_registration.h"
#include "messages/message_catalogue.h"
#include "platform/durable_file.h"
#include "platform/windows1251.h"
#include "results/answer_journal.h"
#include "results/answer_journal_reader.h"
#include "results/result_lines.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>

using namespace vedalin;

namespace {

constexpr int questionCount = 23;
const QString optionOrder = QStringLiteral("231");

int keyOf(int question) {
    return 1 + question % 3;
}

// The slot on screen that shows the key.
int correctSlot(int question) {
    return int(optionOrder.indexOf(QChar(u'0' + keyOf(question)))) + 1;
}
constexpr int clicks = 20000;
// Between two clicks: fast, so that a kill lands among many of them.
constexpr auto pause = std::chrono::microseconds(100);

int fail(const QString& text) {
    std::fprintf(stderr, "reliability_journal_probe: %s\n", qPrintable(text));
    return 2;
}

JournalRegistration registration(const QString& folder, int process) {
    QStringList keys;
    for (int q = 1; q <= questionCount; ++q) {
        keys << QString::number(keyOf(q));
    }
    JournalRegistration r =
        vedalin::testing::journalRegistration(keys, QStringList(questionCount, QStringLiteral("1")),
                                              QDir(folder).filePath(QStringLiteral("ABC00.CSV")));
    r.student_name = QStringLiteral("Ученик %1").arg(process);
    r.option_order = optionOrder;
    r.hint_penalty = 50;
    return r;
}

// The clicks of one student: moves back and forth, answers, help, ticks.
void script(AnswerJournal& journal, int process, const std::function<void(int)>& done) {
    std::mt19937 random{unsigned(process)};
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    int position = 1;
    std::array<int, questionCount + 1> attempts{};
    std::array<int, questionCount + 1> seconds{};
    for (int click = 1; click <= clicks; ++click) {
        const int q = position;
        switch (pick(0, 5)) {
        case 0:
            position = std::clamp(position + (pick(0, 3) == 0 ? -1 : 1), 1, questionCount);
            journal.questionShown(position, position, correctSlot(position),
                                  QStringLiteral("10001"));
            break;
        case 1: {
            const int slot = pick(1, 3);
            attempts[q] = std::min(attempts[q] + 1, 255);
            journal.answer(q, slot, optionOrder.mid(slot - 1, 1).toInt(), attempts[q]);
            break;
        }
        case 2:
            journal.hint(q, pick(1, 3));
            break;
        case 3:
            journal.helpUsed(
                q, HelpKind(pick(int(HelpKind::QuestionHelp), int(HelpKind::GeneralHelp))));
            break;
        case 4:
            journal.explanation(q);
            break;
        default:
            seconds[q] = std::min(seconds[q] + 1, 32767);
            journal.questionTime(q, seconds[q]);
        }
        done(click);
    }
}

int runClicks(const QString& folder, int process) {
    // The header line the program writes when the student starts.
    const JournalRegistration r = registration(folder, process);
    const QStringList who{r.test_code, r.class_name, r.class_number, r.student_name};
    const QDateTime when =
        QDateTime::fromString(r.date + u' ' + r.time, QStringLiteral("MM-dd-yyyy HH:mm:ss"));
    if (const int failure = appendDurably(
            r.result_path, resultLine(headerFields(who, when, r.option_order), r.separator));
        failure != 0) {
        return fail(systemErrorText(failure));
    }
    QString error;
    AnswerJournal journal(QDir(folder).filePath(QStringLiteral("ABC.0AJ")));
    if (!journal.open(&error)) {
        return fail(error);
    }
    journal.registration(r);
    journal.questionShown(1, 1, correctSlot(1), QStringLiteral("10001"));
    script(journal, process, [](int click) {
        const std::string line = std::to_string(click) + '\n';
        if (::write(STDOUT_FILENO, line.data(), line.size()) != ssize_t(line.size())) {
            std::_Exit(2);
        }
        std::this_thread::sleep_for(pause);
    });
    return 0;
}

// The journal must be the script's lines up to at least the last click in
// the ledger, and at most one click further (written, killed before it was
// reported). Prints the clicks reported, the clicks in the journal and its
// lines.
int check(const QString& folder, int process) {
    int reported = 0;
    for (std::string line; std::getline(std::cin, line);) {
        reported = std::stoi(line);
    }
    QFile file(QDir(folder).filePath(QStringLiteral("ABC.0AJ")));
    const QByteArray journal = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const int lines = int(journal.count('\n'));
    if (lines < 2 && reported == 0) {
        // Killed before the first question was on screen: nothing to lose.
        std::printf("0 0 %d\n", lines);
        return 0;
    }

    // The same clicks, written without a kill.
    QTemporaryDir dir;
    QByteArray reference;
    {
        AnswerJournal whole(dir.filePath(QStringLiteral("ABC.0AJ")));
        QString error;
        if (!whole.open(&error)) {
            return fail(error);
        }
        whole.registration(registration(folder, process));
        whole.questionShown(1, 1, correctSlot(1), QStringLiteral("10001"));
        script(whole, process, [](int) {});
    }
    QFile reference_file(dir.filePath(QStringLiteral("ABC.0AJ")));
    if (!reference_file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("no reference journal"));
    }
    reference = reference_file.readAll();

    if (!reference.startsWith(journal) || (!journal.isEmpty() && !journal.endsWith('\n'))) {
        return fail(QStringLiteral("the journal is not a run of whole lines of the clicks"));
    }
    const int in_journal = lines - 2; // after the registration and the first question
    if (in_journal < reported || in_journal > reported + 1) {
        return fail(
            QStringLiteral("%1 clicks reported, %2 in the journal").arg(reported).arg(in_journal));
    }
    const JournalReading reading = readJournal(journal);
    if (!reading.run || !reading.problems.isEmpty()) {
        return fail(QStringLiteral("the journal does not read back: ") +
                    reading.problems.join(u' '));
    }
    std::printf("%d %d %d\n", reported, in_journal, lines);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const bool checking = argc == 4 && qstrcmp(argv[1], "--check") == 0;
    if (argc != 3 && !checking) {
        std::fprintf(stderr, "usage: reliability_journal_probe [--check] FOLDER PROCESS\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[argc - 2])).absolutePath();
    bool ok = false;
    const int process = QString::fromLocal8Bit(argv[argc - 1]).toInt(&ok);
    if (!ok || process < 1 || !QDir(folder).exists()) {
        return fail(QStringLiteral("FOLDER must exist and PROCESS be a number from 1"));
    }
    return checking ? check(folder, process) : runClicks(folder, process);
}
