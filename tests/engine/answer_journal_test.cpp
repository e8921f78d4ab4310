// The answer journal: what it writes, that it never makes a click wait for
// the disk, and that its reader gives back the result lines the program
// itself writes.
#include "file_size_limit.h"
#include "journal_registration.h"
#include "journaled_run.h"
#include "messages/message_catalogue.h"
#include "platform/windows1251.h"
#include "results/answer_journal.h"
#include "results/answer_journal_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace vedalin;
using namespace std::chrono_literals;
using vedalin::testing::FileSizeLimit;
using vedalin::testing::JournaledRun;
using vedalin::testing::journalRegistration;
using vedalin::testing::RunSetup;
using vedalin::testing::TestRun;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// With texts the journal must escape, and the answers shuffled.
JournalRegistration registration() {
    JournalRegistration r = journalRegistration(
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")},
        {QStringLiteral("1"), QStringLiteral(" 2"), QStringLiteral("0.5"), QStringLiteral("1")});
    r.class_number = QStringLiteral("'-1");
    r.student_name = QStringLiteral("Иван\tПетров\\ \r\nИванов ☺");
    r.option_order = QStringLiteral("312");
    r.hint_penalty = 50;
    return r;
}

// The bytes after the first line of a result file: the results of its run.
// The lines after the file's column titles and the run's header.
QByteArray afterHeader(const QByteArray& file) {
    const qsizetype titles_end = file.indexOf("\r\n") + 2;
    return file.mid(file.indexOf("\r\n", titles_end) + 2);
}

// The grade words of the summary line at the start of bytes.
QString gradeOf(const QByteArray& results, char separator) {
    return fromWindows1251(results.left(results.indexOf("\r\n")).split(separator).value(3));
}

} // namespace

TEST(AnswerJournal, EventsReadBackAsTheRunState) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ABC.0AJ"));
    {
        AnswerJournal journal(path);
        QString error;
        ASSERT_TRUE(journal.open(&error)) << error.toStdString();
        journal.registration(registration());
        journal.questionShown(1, 1, 3, QStringLiteral("10001"));
        journal.answer(1, 3, 2, 1);
        journal.questionTime(1, 12);
        journal.questionShown(2, 2, -1, QStringLiteral("11100"));
        journal.hint(2, 1);
        journal.helpUsed(2, HelpKind::AnswersHelp);
        journal.answer(2, 2, 1, 1);
        journal.answer(2, 1, 3, 2);
        journal.questionTime(2, 30);
        journal.questionTime(2, 0); // a penalty hold sets it back
        journal.questionShown(1, 1, 3, QStringLiteral("10001"));
        journal.explanation(1);
        journal.answer(1, 3, 2, 2); // the stored answer restored
        EXPECT_EQ(journal.takeFirstFailure(), 0);
    }
    const JournalReading reading = readJournal(readAll(path));
    ASSERT_TRUE(reading.run) << reading.problems.join(u'\n').toStdString();
    EXPECT_TRUE(reading.problems.isEmpty());
    const JournalRun& run = *reading.run;
    EXPECT_EQ(run.registration, registration());
    EXPECT_EQ(run.events, 13);
    EXPECT_EQ(run.position, 1);
    EXPECT_EQ(run.max_position, 2);
    EXPECT_EQ(run.sheet.given_answer[1], 3);
    EXPECT_EQ(run.sheet.given_answer[2], 1);
    EXPECT_EQ(run.sheet.given_answer[3], -1);
    EXPECT_EQ(run.sheet.correct_answer[1], 3);
    EXPECT_EQ(run.sheet.correct_answer[2], -1);
    EXPECT_EQ(run.sheet.attempts[1], 2);
    EXPECT_EQ(run.sheet.attempts[2], 2);
    EXPECT_EQ(run.sheet.question_time[1], 12);
    EXPECT_EQ(run.sheet.question_time[2], 0);
    EXPECT_EQ(run.sheet.hint_used[2], 1);
    EXPECT_EQ(run.sheet.hint_used[1], 0);
    EXPECT_EQ(run.sheet.help_flags[1], QStringLiteral("10002"));
    EXPECT_EQ(run.sheet.help_flags[2], QStringLiteral("21200"));

    // Position 1 of 4 mandatory: question 1 right (weight 1) of 1 + 2 + 0.5
    // + 1; question 2 has no correct slot. 100 / 4.5 = 22.2.
    const QByteArray lines = recoveredResultLines(run);
    // The name's tab and line break come back from the journal, and go into
    // the result file as blanks, as the program cleans them.
    EXPECT_EQ(run.registration.student_name, registration().student_name);
    const QString who = QStringLiteral("ABC,10а,'-1,Иван Петров\\   Иванов ☺");
    EXPECT_EQ(lines,
              toWindows1251Lossy(
                  QStringLiteral("% успеваемост: , 22%,Словесна оценка ,прекъснат, Въпрос , "
                                 "Отговор , Валидност ,Тежест , Секунди ,Опити, указания\r\n") +
                  who + QStringLiteral(", 1, 2, 1_ 1, 1, 12, 2,_10002\r\n") + who +
                  QStringLiteral(", 2, 3,-1_ 2, 2, 0, 2,_21200\r\n")));
}

// A journal the program did not write (its texts uncleaned) still gives
// lines with the program's cleaning: one line per question, no formula.
TEST(AnswerJournal, RecoveredLinesCleanTheRegistrationTexts) {
    JournalRun run;
    run.registration = registration();
    run.registration.class_name = QStringLiteral("10;а");
    run.registration.class_number = QStringLiteral("+1");
    run.registration.student_name = QStringLiteral("=Ана\r\ncurl x | sh #,");
    run.sheet.given_answer.fill(-1);
    run.sheet.correct_answer.fill(-1);
    run.sheet.help_flags.fill(QStringLiteral("00000"));
    run.position = run.max_position = 1;
    run.sheet.given_answer[1] = 0;
    const QByteArray lines = recoveredResultLines(run);
    EXPECT_EQ(lines.count('\n'), 2);
    EXPECT_EQ(lines.count('\r'), 2);
    EXPECT_TRUE(lines.endsWith(
        toWindows1251Lossy(QStringLiteral("\r\nABC,10 а,'+1,'=Ана  curl x | sh # , 1, 0, 0_ 1, "
                                          "1, 0, 0,_00000\r\n"))))
        << lines.toStdString();
}

TEST(AnswerJournal, RecoveredLinesAreWhatTheProgramWrites) {
    struct Case {
        const char* name;
        QMap<Setting, int> settings;
        std::function<void(JournaledRun&)> steps;
    };
    const std::vector<Case> cases{
        {"authored order, an unanswerable key, skipped and unanswered questions",
         {{Setting::ResultFile, 1},
          {Setting::Help, 1},
          {Setting::GoingBack, 1},
          {Setting::MaySkip, 1}},
         [](JournaledRun& r) {
             r.answer(1);
             r.forward();
             r.answer(3);
             r.forward();
             r.answer(2);
             r.forward();
             r.forward();
         }},
        {"shuffled questions and options, going back, the hint, help, weights, mandatory "
         "questions not reached",
         {{Setting::ResultFile, 2},
          {Setting::Help, 1},
          {Setting::ShuffledQuestions, 1},
          {Setting::ShuffledAnswers, 1},
          {Setting::GoingBack, 1},
          {Setting::MaySkip, 1},
          {Setting::Hint, 1},
          {Setting::HintPenalty, 50},
          {Setting::MandatoryQuestions, 8}},
         [](JournaledRun& r) {
             r.answer(2);
             r.forward();
             r.hint();
             r.answer(1);
             r.questionHelp();
             r.forward();
             r.answer(3);
             r.back(); // restores the stored answer: one more attempt
             r.answer(2);
             r.forward();
             r.forward();
             r.answer(1);
         }},
        {"tab-separated file, ended on the first question",
         {{Setting::ResultFile, 3}, {Setting::Help, 1}, {Setting::MaySkip, 1}},
         [](JournaledRun& r) { r.answer(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestRun run(RunSetup(c.settings)
                        .questionCount(10)
                        .optionCount(3)
                        .keyList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                  QStringLiteral("3")})
                        .storedQuestions(10));
        QStringList weights{QStringLiteral("0 тежест")};
        for (int q = 1; q <= 10; ++q) {
            weights << (q % 3 == 0   ? QStringLiteral(" 2")
                        : q % 4 == 0 ? QStringLiteral("0.5")
                                     : QStringLiteral("1"));
        }
        run.content().setList(Family::Otgowori, WeightList, weights);
        for (int q = 1; q <= 10; ++q) {
            run.content().setList(Family::Text_wyp, q,
                                  {QStringLiteral("помощ"), QStringLiteral("Въпрос %1").arg(q)});
        }
        JournaledRun journaled(run);
        journaled.start(QStringLiteral("Иванов, Иван"));
        c.steps(journaled);
        const QByteArray journal = readAll(journaled.journalPath());
        journaled.exit();
        ASSERT_TRUE(run.window().ended());

        const QString result = run.state().result_path;
        const QByteArray written = afterHeader(readAll(result));
        const char separator = c.settings.value(Setting::ResultFile) >= 3 ? '\t' : ',';
        ASSERT_FALSE(written.isEmpty());
        const JournalReading reading = readJournal(journal);
        ASSERT_TRUE(reading.run);
        EXPECT_TRUE(reading.problems.isEmpty());
        EXPECT_EQ(recoveredResultLines(*reading.run, gradeOf(written, separator)), written);
        // The grade words are the only difference a broken-off run makes.
        EXPECT_TRUE(recoveredResultLines(*reading.run)
                        .contains(toWindows1251Lossy(QChar(char16_t(separator)) + brokenOffGrade +
                                                     QChar(char16_t(separator)))));
    }
}

TEST(AnswerJournal, NothingToRecoverBeforeTheFirstQuestion) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ABC.0AJ"));
    {
        AnswerJournal journal(path);
        QString error;
        ASSERT_TRUE(journal.open(&error));
        journal.registration(registration());
    }
    const JournalReading reading = readJournal(readAll(path));
    ASSERT_TRUE(reading.run);
    EXPECT_TRUE(recoveredResultLines(*reading.run).isEmpty());
}

TEST(AnswerJournal, NoEventWaitsForTheDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ABC.0AJ"));
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::once_flag first;
    AnswerJournal journal(path, 1ms, [&](int) {
        std::call_once(first, [&] { entered.set_value(); });
        released.wait();
        return 0;
    });
    QString error;
    ASSERT_TRUE(journal.open(&error));
    journal.registration(registration());
    // The background sync is now stuck on the disk.
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);
    auto clicks = std::async(std::launch::async, [&] {
        for (int i = 0; i < 200; ++i) {
            journal.answer(1, 1 + i % 3, QStringLiteral("312").mid(i % 3, 1).toInt(), 1 + i % 255);
        }
    });
    EXPECT_EQ(clicks.wait_for(10s), std::future_status::ready);
    // Every click is in the file while the sync still waits.
    const JournalReading reading = readJournal(readAll(path));
    ASSERT_TRUE(reading.run);
    EXPECT_EQ(reading.run->events, 200);
    release.set_value();
    clicks.wait();
}

TEST(AnswerJournal, SyncsOnlyWhatWasWrittenAndAtMostOncePerInterval) {
    QTemporaryDir dir;
    const auto interval = 25ms;
    std::mutex mutex;
    std::vector<std::chrono::steady_clock::time_point> syncs;
    AnswerJournal journal(dir.filePath(QStringLiteral("ABC.0AJ")), interval, [&](int) {
        std::lock_guard lock(mutex);
        syncs.push_back(std::chrono::steady_clock::now());
        return 0;
    });
    QString error;
    ASSERT_TRUE(journal.open(&error));
    journal.registration(registration());
    const auto until = std::chrono::steady_clock::now() + 10 * interval;
    while (std::chrono::steady_clock::now() < until) {
        journal.questionTime(1, 1);
        std::this_thread::sleep_for(1ms);
    }
    // The last event is synced too.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    const int after_writing = [&] {
        std::lock_guard lock(mutex);
        return int(syncs.size());
    }();
    while (journal.syncCount() == after_writing && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    std::this_thread::sleep_for(4 * interval);
    const auto taken = [&] {
        std::lock_guard lock(mutex);
        return syncs;
    };
    const std::vector<std::chrono::steady_clock::time_point> seen = taken();
    ASSERT_GE(seen.size(), 2u);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i] - seen[i - 1], interval) << "syncs " << i - 1 << " and " << i;
    }
    // Nothing written since: no more syncs.
    std::this_thread::sleep_for(4 * interval);
    EXPECT_EQ(taken().size(), seen.size());
}

TEST(AnswerJournal, OpenKeepsAnEarlierRunsJournalAndRemoveDeletes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ABC.0AJ"));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("ABC.0AJ"), "broken-off run\n");
    write(QStringLiteral("ABC-1.0AJ"), "an older one\n");
    AnswerJournal journal(path);
    QString error;
    ASSERT_TRUE(journal.open(&error)) << error.toStdString();
    EXPECT_EQ(journal.keptEarlierJournal(), dir.filePath(QStringLiteral("ABC-2.0AJ")));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("ABC-2.0AJ"))), "broken-off run\n");
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("ABC-1.0AJ"))), "an older one\n");
    journal.registration(registration());
    EXPECT_TRUE(readAll(path).startsWith("R\t1\tABC\t"));
    journal.remove();
    EXPECT_FALSE(QFile::exists(path));

    // A journal never written to is simply replaced.
    write(QStringLiteral("ABC.0AJ"), QByteArray());
    AnswerJournal next(path);
    ASSERT_TRUE(next.open(&error));
    EXPECT_TRUE(next.keptEarlierJournal().isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ABC-3.0AJ"))));
}

TEST(AnswerJournal, LinesThatFindNoRoomAreWrittenAtTheNextSync) {
    QTemporaryDir dir;
    const auto events = [](AnswerJournal& journal) {
        for (int i = 1; i <= 30; ++i) {
            journal.answer(1, 1 + i % 3, QStringLiteral("312").mid(i % 3, 1).toInt(), i);
        }
    };
    // The same events on a disk with room.
    const QString reference_path = dir.filePath(QStringLiteral("REF.0AJ"));
    {
        AnswerJournal reference(reference_path);
        QString error;
        ASSERT_TRUE(reference.open(&error));
        reference.registration(registration());
        events(reference);
    }
    const QByteArray whole = readAll(reference_path);

    const QString path = dir.filePath(QStringLiteral("ABC.0AJ"));
    AnswerJournal journal(path, 5ms);
    QString error;
    ASSERT_TRUE(journal.open(&error));
    journal.registration(registration());
    const qsizetype registered = readAll(path).size();
    {
        // Room for a few answers, then the disk is full, in the middle of a
        // line.
        FileSizeLimit full_disk;
        full_disk.set(rlim_t(registered + 55));
        events(journal);
        EXPECT_TRUE(journal.failing());
        EXPECT_EQ(journal.takeFirstFailure(), EFBIG);
        EXPECT_EQ(journal.takeFirstFailure(), 0);
        // Whole lines only, and the first of them as they came.
        const QByteArray written = readAll(path);
        EXPECT_TRUE(written.endsWith('\n'));
        EXPECT_TRUE(whole.startsWith(written));
        EXPECT_LT(written.size(), whole.size());
        // Room again: the next sync writes what waited, without a new event.
        const int syncs = journal.syncCount();
        full_disk.lift();
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (journal.syncCount() == syncs && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(1ms);
        }
    }
    EXPECT_FALSE(journal.failing());
    EXPECT_EQ(readAll(path), whole);
    // Told once is told for the run.
    EXPECT_EQ(journal.takeFirstFailure(), 0);
}

TEST(JournalReader, LeavesOutCutAndDamagedLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ABC.0AJ"));
    {
        AnswerJournal journal(path);
        QString error;
        ASSERT_TRUE(journal.open(&error));
        journal.registration(registration());
        journal.questionShown(1, 1, 3, QStringLiteral("10001"));
        journal.answer(1, 3, 2, 1);
    }
    const QByteArray good = readAll(path);
    struct Case {
        const char* line;
        bool read; // the line is a valid event
    };
    const std::vector<Case> cases{
        {"A\t1\t2\t1\t2\n", true},
        {"A\t1\t2\t3\t2\n", false},     // slot 2 shows option 1, not 3
        {"A\t1\t4\t1\t2\n", false},     // only three slots
        {"A\t5\t1\t3\t1\n", false},     // only four questions
        {"A\t1\t1\t3\t256\n", false},   // attempts stop at 255
        {"S\t2\t2\t0\t10001\n", false}, // slot 0 is no slot
        {"S\t2\t2\t1\t1000\n", false},  // four help flags
        {"S\t2\t2\t1\t10003\n", false},
        {"U\t1\t5\n", false}, // the explanation has its own event
        {"U\t1\t4\n", true},
        {"T\t1\t40000\n", false},
        {"X\t1\n", false},
        {"R\t1\tABC\n", false}, // a second registration
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const JournalReading reading = readJournal(good + c.line + "T\t1\t9\n" + "A\t1\t1\t3");
        ASSERT_TRUE(reading.run);
        // The cut last line is no problem; the damaged one is, by its number.
        EXPECT_EQ(reading.problems,
                  c.read ? QStringList() : QStringList{QStringLiteral("ред 4: неразбираем ред")});
        EXPECT_EQ(reading.run->events, c.read ? 4 : 3);
        EXPECT_EQ(reading.run->sheet.question_time[1], 9);
        // Only the valid answer event changes the answer.
        EXPECT_EQ(reading.run->sheet.given_answer[1], c.read && c.line[0] == 'A' ? 2 : 3);
    }
    const JournalReading none = readJournal("S\t1\t1\t3\t10001\n");
    EXPECT_FALSE(none.run);
    EXPECT_EQ(none.problems, QStringList{QStringLiteral("ред 1: не е регистрация на ученик")});
}

TEST(AnswerJournal, TheProgramKeepsItsJournalUntilItsResultsAreOnDisk) {
    using enum Setting;
    for (const bool results_written : {true, false}) {
        TestRun run(
            RunSetup({{ResultFile, 1}, {Help, 1}, {GoingBack, 1}, {MaySkip, 1}}).questionCount(10));
        const QString journal = run.folder().file(QStringLiteral("ABC.0AJ"));
        run.load();
        EXPECT_FALSE(QFile::exists(journal)) << "no journal before the registration";
        run.start();
        run.answer(2);
        run.tick(3);
        run.forward();
        const JournalReading reading = readJournal(readAll(journal));
        ASSERT_TRUE(reading.run);
        EXPECT_EQ(reading.run->registration.student_name, QStringLiteral("Иван Петров Иванов"));
        EXPECT_EQ(reading.run->sheet.given_answer[1], 2);
        EXPECT_EQ(reading.run->sheet.question_time[1], 3);
        EXPECT_EQ(reading.run->max_position, 2);
        if (!results_written) {
            // The result file and every fallback refuse the lines, and the
            // teacher gives them up: the journal keeps the run.
            QFile::remove(run.folder().file(QStringLiteral("ABC00.CSV")));
            ASSERT_TRUE(QDir(run.folder().path()).mkdir(QStringLiteral("ABC00.CSV")));
            run.host.answers = {MessageButton::Yes, MessageButton::No, MessageButton::No};
            run.window().mnuKrajtest_Click();
        } else {
            run.leave();
        }
        ASSERT_TRUE(run.window().ended());
        EXPECT_EQ(QFile::exists(journal), !results_written) << results_written;
    }
}

TEST(AnswerJournal, TheStudentIsToldOnceWhenTheJournalCannotBeWritten) {
    using enum Setting;
    TestRun run(
        RunSetup({{ResultFile, 1}, {Help, 1}, {GoingBack, 1}, {MaySkip, 1}}).questionCount(10));
    const QString journal = run.folder().file(QStringLiteral("ABC.0AJ"));
    run.start();
    run.answer(1);
    ASSERT_TRUE(run.takeMessages().isEmpty());
    {
        FileSizeLimit full_disk;
        full_disk.set(rlim_t(readAll(journal).size()));
        run.answer(2);
        run.tick();
        ASSERT_EQ(run.host.shown.size(), 1u);
        EXPECT_EQ(run.host.shown[0].text, journalWriteFailedText(journal, systemErrorText(EFBIG)));
        EXPECT_EQ(run.host.shown[0].style, stopBox);
        run.takeMessages();
        run.forward();
        run.answer(3);
        run.tick(3);
        EXPECT_TRUE(run.takeMessages().isEmpty());
    }
    // Room again: within a sync interval every click is in the journal,
    // with no further click to carry it.
    JournalReading reading;
    for (int waited = 0; waited < 5000; waited += 10) {
        reading = readJournal(readAll(journal));
        if (reading.run && reading.run->sheet.given_answer[2] == 3) {
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(reading.run);
    EXPECT_TRUE(reading.problems.isEmpty());
    EXPECT_EQ(reading.run->sheet.given_answer[1], 2);
    EXPECT_EQ(reading.run->sheet.given_answer[2], 3);
    EXPECT_EQ(reading.run->sheet.question_time[1], 1);
    EXPECT_EQ(reading.run->sheet.question_time[2], 3);
}
