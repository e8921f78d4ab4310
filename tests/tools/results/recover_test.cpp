// recover: a broken-off run's journal, written as the program journals it,
// becomes the result lines the program would have written, and import reads
// them.
#include "journaled_run.h"
#include "platform/windows1251.h"
#include "results/answer_journal_reader.h"
#include "tool.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

// Ten questions of three options, shuffled, going back and the hint.
TestRun* makeRun(int replace_or_append = 1) {
    return new TestRun({{Setting::ResultFile, 1},
                        {Setting::Help, replace_or_append},
                        {Setting::ShuffledQuestions, 1},
                        {Setting::ShuffledAnswers, 1},
                        {Setting::GoingBack, 1},
                        {Setting::MaySkip, 1},
                        {Setting::Hint, 1},
                        {Setting::HintPenalty, 50}},
                       10, 3, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, 10);
}

// Some answers, a hint, a step back; the program is then killed. The
// question first shown, which it gives, had 31 seconds on the clock.
int work(TestRun& run, JournaledRun& journaled) {
    journaled.start(QStringLiteral("Петрова, Мария"), QStringLiteral(" 7"), QStringLiteral("10б"));
    journaled.answer(2);
    const int first = run.question();
    journaled.tick(31);
    journaled.forward();
    journaled.hint();
    journaled.answer(3);
    journaled.forward();
    journaled.answer(1);
    journaled.back();
    journaled.forward();
    journaled.forward();
    return first;
}

} // namespace

TEST(Recover, ABrokenOffRunGetsTheProgramsResultLines) {
    std::unique_ptr<TestRun> run(makeRun());
    JournaledRun journaled(*run);
    const int timed = work(*run, journaled);
    const QString folder = run->folder().path();
    const QString result = run->folder().file(QStringLiteral("ABC00.CSV"));
    // The column titles of the new file and the run's header.
    const QByteArray header = readFile(result);
    ASSERT_EQ(header.count("\r\n"), 2);
    // The program is killed: its marker stays empty.
    ASSERT_TRUE(run->folder().exists(QStringLiteral("ABC.0AS")));
    ASSERT_EQ(readFile(run->folder().file(QStringLiteral("ABC.0AS"))).size(), 0);

    const ToolResult recovered = runTool({QStringLiteral("recover"), folder});
    EXPECT_EQ(recovered.code, 0) << recovered.err.toStdString();
    EXPECT_TRUE(recovered.err.isEmpty()) << recovered.err.toStdString();
    const QString journal = journaled.journalPath();
    EXPECT_TRUE(recovered.out.startsWith(
        journal + QStringLiteral(": записани са 5 реда в ") + result +
        QStringLiteral(
            " — работата на Петрова  Мария (12-22-2026 09:00:00), прекъсната на позиция 4 "
            "от 10, с оценка „прекъснат“.\n")))
        << recovered.out.toStdString();
    EXPECT_TRUE(recovered.out.endsWith(
        QStringLiteral("Изтрийте маркера %1, за да може тестът да бъде пуснат "
                       "отново на тази машина.\n")
            .arg(run->folder().file(QStringLiteral("ABC.0AS")))));
    EXPECT_FALSE(QFile::exists(journal));
    const QByteArray after = readFile(result);
    ASSERT_TRUE(after.startsWith(header));
    const QByteArray lines = after.mid(header.size());

    // import reads them as the results of the header's run.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("a.sqlite"));
    const ToolResult imported =
        runTool({QStringLiteral("import"), QStringLiteral("--db"), db, result});
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    const QList<ResultRun> runs = archiveRuns(db);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].has_header);
    EXPECT_TRUE(runs[0].brokenOff());
    // Four positions reached, the last one unanswered.
    ASSERT_EQ(runs[0].answers.size(), 4);
    EXPECT_EQ(runs[0].totalSeconds(), 31);

    // Nothing more to do; the file stays as it is.
    const ToolResult again = runTool({QStringLiteral("recover"), folder});
    EXPECT_EQ(again.code, 0);
    EXPECT_EQ(again.out,
              QStringLiteral("В %1 няма дневник на прекъснат тест (*.0AJ).\n").arg(folder));
    EXPECT_EQ(readFile(result), after);

    // Had the run gone on to "Изход" there and then, the program would have
    // written the same lines, with its grade words in place of "прекъснат".
    const QByteArray broken_off_file = readFile(result);
    journaled.exit();
    ASSERT_TRUE(run->window().ended());
    const QByteArray written = readFile(result).mid(broken_off_file.size());
    const QList<QByteArray> ours = lines.split('\n');
    const QList<QByteArray> programs = written.split('\n');
    ASSERT_EQ(ours.size(), programs.size());
    for (qsizetype i = 0; i < ours.size(); ++i) {
        SCOPED_TRACE(programs[i].toStdString());
        QList<QByteArray> fields = programs[i].split(',');
        if (i == 0) {
            EXPECT_NE(fields.value(3), toWindows1251Lossy(brokenOffGrade));
            fields[3] = toWindows1251Lossy(brokenOffGrade);
        } else if (fields.size() == 11 && fields[4].trimmed().toInt() == timed) {
            EXPECT_EQ(fields[8], " 31");
        }
        EXPECT_EQ(ours[i], fields.join(','));
    }
}

TEST(Recover, ResultsAlreadyWrittenAreNotWrittenAgain) {
    for (const int mode : {1, 0}) { // append, replace
        SCOPED_TRACE(mode ? "append" : "replace");
        std::unique_ptr<TestRun> run(makeRun(mode));
        JournaledRun journaled(*run);
        work(*run, journaled);
        // The program wrote its results and was killed before deleting its
        // journal.
        const QByteArray journal = readFile(journaled.journalPath());
        journaled.exit();
        QFile restored(journaled.journalPath());
        ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
        restored.write(journal);
        restored.close();
        const QString result = run->folder().file(QStringLiteral("ABC00.CSV"));
        const QByteArray before = readFile(result);

        const ToolResult r = runTool({QStringLiteral("recover"), run->folder().path()});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out,
                  journaled.journalPath() +
                      QStringLiteral(": резултатите на Петрова  Мария вече са в %1; дневникът е "
                                     "изтрит.\n")
                          .arg(result));
        EXPECT_EQ(readFile(result), before);
        EXPECT_FALSE(QFile::exists(journaled.journalPath()));
    }
}

TEST(Recover, AJournalThatCannotBeRecoveredIsKept) {
    QTemporaryDir dir;
    const QString journal = dir.filePath(QStringLiteral("ABC.0AJ"));
    QFile f(journal);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("S\t1\t1\t1\t10000\n");
    f.close();
    const ToolResult r = runTool({QStringLiteral("recover"), dir.path()});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, journal + QStringLiteral(", ред 1: не е регистрация на ученик\n") + journal +
                         QStringLiteral(": няма регистрация на ученик, дневникът не може да бъде "
                                        "възстановен\n"));
    EXPECT_TRUE(QFile::exists(journal));
    EXPECT_EQ(runTool({QStringLiteral("recover"), dir.filePath(QStringLiteral("missing"))}).code,
              1);
}
