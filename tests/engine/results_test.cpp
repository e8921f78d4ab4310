// The result file: its lines byte for byte, append and replace, the
// registration texts, and a folder that refuses the file.
#include "file_size_limit.h"
#include "platform/durable_file.h"
#include "platform/windows1251.h"
#include "presentation/controls.h"
#include "results/result_lines.h"
#include "run_setup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::FileSizeLimit;
using vedalin::testing::RunSetup;
using vedalin::testing::TestRun;

namespace {

// A file that cannot be opened is recorded as a failure with its name. The function then returns
// empty bytes, so the comparison in the calling test does not match either.
QByteArray fixture(const QString& name) {
    QFile f(QStringLiteral(VEDALIN_FIXTURES "/results/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Five questions of three options, keys 1, 2, 4, 1, 2; authored orders.
TestRun* makeRun(QMap<Setting, int> settings) {
    // These three are inserted last and so override whatever the caller passed: the scenario goes
    // back, skips a question and has its answers evaluated.
    settings.insert(Setting::GoingBack, 1);
    settings.insert(Setting::MaySkip, 1);
    settings.insert(Setting::Evaluation, 1);
    // The caller owns the returned run; the tests put it straight into a unique_ptr.
    return new TestRun(RunSetup(settings)
                           .questionCount(5)
                           .optionCount(3)
                           .keyList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")})
                           .storedQuestions(10));
}

// Right, wrong, an unanswerable key, skipped, shown and left; then "Изход".
void oneRun(TestRun& run, const QString& name = QStringLiteral("Иванов, Иван")) {
    // The default name contains a comma on purpose, since the comma is also the field separator of
    // the CSV file.
    run.start(name, QStringLiteral(" 5"), QStringLiteral("10а"));
    run.answer(1);
    run.forward();
    run.answer(3);
    run.forward();
    run.answer(2);
    run.forward();
    // The second step forward leaves question 4 without an answer, which works only because
    // skipping is allowed in makeRun.
    run.forward();
    ASSERT_EQ(run.position(), 5);
    // The exit menu asks for confirmation, and this is the queued reply. Without it the window
    // would not be sure to end.
    run.host.answers = {MessageButton::Yes};
    run.window().mnuKrajtest_Click();
    ASSERT_TRUE(run.window().ended());
}

// The line of column titles a new result file begins with.
QByteArray titles() {
    return resultLine(columnTitleFields(), u',');
}

// Expects at least one complete line in the bytes. It cuts just after the first line end, so the
// result starts with the second line.
QByteArray withoutFirstLine(const QByteArray& bytes) {
    return bytes.mid(bytes.indexOf("\r\n") + 2);
}

} // namespace

// A nonnegative number gets one zero in front and is not padded to a width: 5 gives 05, but 12
// gives 012. A negative number gets none. Modes 1 and 2 make a comma separated CSV, 3 and 4 a tab
// separated TXT, and the 9 tried here is named like the latter.
TEST(ResultFiles, NameNumberAndSeparator) {
    EXPECT_EQ(resultFileSuffix(0, 2), QStringLiteral("00.CSV"));
    EXPECT_EQ(resultFileSuffix(5, 1), QStringLiteral("05.CSV"));
    EXPECT_EQ(resultFileSuffix(12, 3), QStringLiteral("012.TXT"));
    EXPECT_EQ(resultFileSuffix(-7, 4), QStringLiteral("-7.TXT"));
    EXPECT_EQ(resultFileSuffix(7, 9), QStringLiteral("07.TXT"));
    EXPECT_EQ(resultSeparator(1), u',');
    EXPECT_EQ(resultSeparator(2), u',');
    EXPECT_EQ(resultSeparator(3), u'\t');
    EXPECT_EQ(resultSeparator(4), u'\t');
}

// The fixture holds the run's header, its summary and its question lines but not the column
// titles, so these are put in front for a new file.
TEST(ResultFiles, OneRunByteForByte) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    oneRun(*run);
    EXPECT_EQ(run->folder().read(QStringLiteral("ABC00.CSV")),
              titles() + fixture(QStringLiteral("one_run/ABC00.CSV")));
    // The comma of the name became a blank next to the one already there, hence two blanks. The
    // box on screen shows the same cleaned text as the file.
    EXPECT_EQ(run->screen().Text_Dru[NameBox].text, QStringLiteral("Иванов  Иван"));
    // The exit menu removed the marker.
    EXPECT_FALSE(run->folder().exists(QStringLiteral("ABC.0AS")));
}

// The file already has content, so the run is added behind it and no column titles are written.
TEST(ResultFiles, AppendKeepsEarlierRuns) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 2}, {Setting::Help, 1}}));
    run->folder().write(QStringLiteral("ABC00.CSV"), "earlier run\r\n");
    oneRun(*run);
    EXPECT_EQ(run->folder().read(QStringLiteral("ABC00.CSV")),
              QByteArray("earlier run\r\n") + fixture(QStringLiteral("one_run/ABC00.CSV")));
}

TEST(ResultFiles, EmptyFileLeftByAKilledRunStillGetsTheColumnTitles) {
    // A run killed between creating the file and writing its header leaves
    // it empty: the next run begins it as a new file.
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 2}, {Setting::Help, 1}}));
    // The file exists but has no bytes. The titles must therefore depend on the file being empty
    // and not on its being absent.
    run->folder().write(QStringLiteral("ABC00.CSV"), "");
    oneRun(*run);
    EXPECT_EQ(run->folder().read(QStringLiteral("ABC00.CSV")),
              titles() + fixture(QStringLiteral("one_run/ABC00.CSV")));
}

// Mode 1 also appends as long as help is switched on. The column titles must appear once, at the
// top, however many runs follow.
TEST(ResultFiles, TwoStudentsOneAfterTheOther) {
    std::unique_ptr<TestRun> first(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    oneRun(*first);
    // The second program start in the same folder.
    TestRun second(RunSetup({{Setting::ResultFile, 1},
                             {Setting::Help, 1},
                             {Setting::GoingBack, 1},
                             {Setting::MaySkip, 1},
                             {Setting::Evaluation, 1}})
                       .questionCount(5)
                       .optionCount(3)
                       .keyList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")})
                       .storedQuestions(10));
    // Each TestRun has a folder of its own, so the first file is copied over to make the second
    // run find it as if both shared one folder.
    second.folder().write(QStringLiteral("ABC00.CSV"),
                          first->folder().read(QStringLiteral("ABC00.CSV")));
    oneRun(second, QStringLiteral("Иванов, Иван"));
    const QByteArray one = fixture(QStringLiteral("one_run/ABC00.CSV"));
    EXPECT_EQ(second.folder().read(QStringLiteral("ABC00.CSV")), titles() + one + one);
}

// Mode 1 with help at 0 replaces the file when the results are written. That removes the earlier
// run and also the header this run wrote at its start, so the fixture is expected without its
// first line.
TEST(ResultFiles, ReplaceModeKeepsOnlyTheFinishedLines) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 0}}));
    run->folder().write(QStringLiteral("ABC00.CSV"), "earlier run\r\n");
    oneRun(*run);
    EXPECT_EQ(run->folder().read(QStringLiteral("ABC00.CSV")),
              titles() + withoutFirstLine(fixture(QStringLiteral("one_run/ABC00.CSV"))));
}

// The header is written at the start and replaces the old file at that moment, before there are
// any results. A run that stops there leaves the titles and its one header line.
TEST(ResultFiles, ReplaceModeRunLeftWithoutResultsKeepsItsHeader) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 0}}));
    run->folder().write(QStringLiteral("ABC00.CSV"), "earlier run\r\n");
    run->start(QStringLiteral("Иванов, Иван"));
    // The program is killed here.
    const QByteArray one = fixture(QStringLiteral("one_run/ABC00.CSV"));
    // Adding 2 keeps the line end itself in the expected bytes.
    EXPECT_EQ(run->folder().read(QStringLiteral("ABC00.CSV")),
              titles() + one.left(one.indexOf("\r\n") + 2));
}

// Swapping all commas of the expected text for tabs is enough, because cleaning has removed the
// commas from the fields and those left are separators.
TEST(ResultFiles, TabSeparatedFile) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 3}, {Setting::Help, 1}}));
    oneRun(*run);
    QByteArray expected = titles() + fixture(QStringLiteral("one_run/ABC00.CSV"));
    expected.replace(',', '\t');
    EXPECT_EQ(run->folder().read(QStringLiteral("ABC00.TXT")), expected);
    EXPECT_FALSE(run->folder().exists(QStringLiteral("ABC00.CSV")));
}

// Without a result file the path stays empty, and after the exit only the configuration file
// remains in the folder, so the marker is gone as well.
TEST(ResultFiles, NoFileWithoutTheSetting) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 0}}));
    oneRun(*run);
    EXPECT_TRUE(run->state().result_path.isEmpty());
    EXPECT_EQ(QDir(run->folder().path()).entryList(QDir::Files),
              QStringList{QStringLiteral("ABC.CFG")});
}

// The window is loaded but the test is never started. Leaving it then must not create a result
// file.
TEST(ResultFiles, NothingWrittenBeforeTheStart) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    run->load();
    run->host.answers = {MessageButton::Yes};
    run->window().mnuKrajtest_Click();
    EXPECT_TRUE(run->window().ended());
    EXPECT_FALSE(run->folder().exists(QStringLiteral("ABC00.CSV")));
}

// Line ends and separators inside a text would break the record apart, and a leading equals sign,
// minus or at sign would make a spreadsheet read the field as a formula. The first kind become
// blanks, the second get an apostrophe in front.
TEST(ResultFiles, RegistrationTextsCannotSplitFieldsOrRunFormulas) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 3}, {Setting::Help, 1}}));
    run->start(QStringLiteral("=HYPERLINK(\"x\"),\tИван\r\nИванов"), QStringLiteral("-1"),
               QStringLiteral("@10☺"));
    const QByteArray header = withoutFirstLine(run->folder().read(QStringLiteral("ABC00.TXT")));
    // The two bytes of the line end are dropped before splitting. A separator surviving in one of
    // the texts would raise the count above 11.
    const QList<QByteArray> fields = header.chopped(2).split('\t');
    ASSERT_EQ(fields.size(), 11);
    // The last character has no place in Windows-1251 and is written as a question mark.
    EXPECT_EQ(fields[1], QByteArray("'@10?"));
    EXPECT_EQ(fields[2], QByteArray("'-1"));
    // Comma and tab give the first pair of blanks, carriage return and line feed the second: each
    // character is replaced by one blank and runs of them are not merged.
    EXPECT_EQ(fields[3], *toWindows1251(QStringLiteral("'=HYPERLINK(\"x\")  Иван  Иванов")));
    EXPECT_EQ(header.count("\r\n"), 1);
    // The window shows the cleaned texts, without the apostrophe.
    EXPECT_EQ(run->screen().Text_Dru[NameBox].text,
              QStringLiteral("=HYPERLINK(\"x\")  Иван  Иванов"));
}

TEST(ResultFiles, EveryControlCharacterInARegistrationTextBecomesABlank) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    // BEL, ESC, backspace, NUL, DEL, vertical tab, form feed, a C1 control.
    run->start(QStringLiteral("Иван\aПетров\x1b[2J") + QChar(0) + QStringLiteral("Иванов\x7f"),
               QStringLiteral("\v5\f"), QStringLiteral("10\u0085а\b"));
    const QByteArray header = withoutFirstLine(run->folder().read(QStringLiteral("ABC00.CSV")));
    const QList<QByteArray> fields = header.chopped(2).split(',');
    ASSERT_EQ(fields.size(), 11);
    // The C1 control between the number and the letter becomes a blank, and so does the backspace
    // at the end. Blanks at the ends are kept, as the next field shows too.
    EXPECT_EQ(fields[1], *toWindows1251(QStringLiteral("10 а ")));
    EXPECT_EQ(fields[2], QByteArray(" 5 "));
    // Only the escape character itself is replaced; the printable rest of its sequence stays in
    // the name.
    EXPECT_EQ(fields[3], *toWindows1251(QStringLiteral("Иван Петров [2J Иванов ")));
    // The cast matters: Cyrillic letters are above 0x7f in Windows-1251 and would be negative
    // where char is signed, failing the first check.
    for (const char c : header.chopped(2)) {
        EXPECT_GE(uchar(c), 0x20) << int(c);
        EXPECT_NE(uchar(c), 0x7f);
    }
    EXPECT_EQ(run->screen().Text_Dru[NameBox].text, QStringLiteral("Иван Петров [2J Иванов "));
}

// Some spreadsheets split columns at semicolons, and a quote at the start of a field can swallow
// the separators after it. The semicolon becomes a blank, and the leading quote gets an apostrophe
// in front.
TEST(ResultFiles, SemicolonsAndQuotesCannotShiftASpreadsheetsColumns) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    run->start(QStringLiteral("\"Иван; Петров"), QStringLiteral(" 5"), QStringLiteral("10а;б"));
    const QByteArray header = withoutFirstLine(run->folder().read(QStringLiteral("ABC00.CSV")));
    const QList<QByteArray> fields = header.chopped(2).split(',');
    ASSERT_EQ(fields.size(), 11);
    EXPECT_EQ(fields[1], *toWindows1251(QStringLiteral("10а б")));
    EXPECT_EQ(fields[3], *toWindows1251(QStringLiteral("'\"Иван  Петров")));
    EXPECT_FALSE(header.contains(';'));
}

// Any configuration file can be planted in the lab folder: its grade words
// reach the summary line cleaned as a registration text is.
TEST(ResultFiles, GradeWordsOfAnyConfigurationCannotCutTheSummaryLine) {
    ConfigSource config = vedalin::testing::abcConfig({{Setting::ResultFile, 1},
                                                       {Setting::Help, 1},
                                                       {Setting::GoingBack, 1},
                                                       {Setting::MaySkip, 1}});
    // A single grade starting at 0 percent is reached by every result, so its word is sure to land
    // in the summary line. It combines a leading equals sign, a line end, a comma, a semicolon and
    // two control characters.
    config.grades = {{0, QStringLiteral("=Слаб\r\n(2,00);\a\x1b")}};
    TestRun run(RunSetup()
                    .configuredBy(config)
                    .questionCount(5)
                    .optionCount(3)
                    .keyList({QStringLiteral("1")})
                    .storedQuestions(10));
    oneRun(run);
    // Splitting at the line feed leaves a carriage return on each piece, which chopped(1) removes
    // below. The first two pieces, titles and header, are skipped. What remains is one summary,
    // five questions and the empty piece after the last line end, seven in all.
    const QList<QByteArray> lines =
        run.folder().read(QStringLiteral("ABC00.CSV")).split('\n').mid(2);
    ASSERT_FALSE(lines.isEmpty());
    const QByteArray summary = lines.first();
    ASSERT_TRUE(summary.startsWith(*toWindows1251(QStringLiteral("% успеваемост: "))));
    const QList<QByteArray> fields = summary.chopped(1).split(',');
    ASSERT_EQ(fields.size(), 11);
    // Two blanks stand for the line end, one for the comma inside the brackets, and three at the
    // end for the semicolon and the two control characters.
    EXPECT_EQ(fields[3], *toWindows1251(QStringLiteral("'=Слаб  (2 00)   ")));
    // The question lines follow, one a line.
    EXPECT_EQ(lines.size(), 1 + 5 + 1);
}

TEST(ResultFiles, RefusedFileOffersRetryThenTheFallbackFolder) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    QTemporaryDir home;
    run->host.fallback_folders = {home.path()};
    // A folder where the file should be: it cannot be opened, not even by root.
    ASSERT_TRUE(QDir(run->folder().path()).mkdir(QStringLiteral("ABC00.CSV")));
    run->load();
    // Yes tries the same file again and brings the same message; No moves on to the fallback
    // folder. The third message only reports where the lines went, so no reply is queued for it.
    run->host.answers = {MessageButton::Yes, MessageButton::No};
    run->start(QStringLiteral("Иванов, Иван"));
    QStringList messages = run->takeMessages();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].startsWith(
        QStringLiteral("Резултатите не могат да бъдат записани във файла\r\n") +
        run->folder().file(QStringLiteral("ABC00.CSV"))));
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Да опитам ли отново?")));
    EXPECT_EQ(messages[1], messages[0]);
    const QString fallback = QDir(home.path()).filePath(QStringLiteral("ABC00.CSV"));
    EXPECT_EQ(messages[2], QStringLiteral("Резултатите са записани във файла\r\n") + fallback);
    EXPECT_EQ(run->position(), 1);

    // The same answers as in oneRun, so that the shared fixture can be used for the file in the
    // fallback folder.
    run->answer(1);
    run->forward();
    run->answer(3);
    run->forward();
    run->answer(2);
    run->forward();
    run->forward();
    // Yes confirms the exit, and No declines the retry. The test folder is tried first again even
    // though the start already had to give it up, so the three messages are the confirmation, the
    // refusal and the report.
    run->host.answers = {MessageButton::Yes, MessageButton::No};
    run->window().mnuKrajtest_Click();
    EXPECT_TRUE(run->window().ended());
    EXPECT_EQ(run->takeMessages().size(), 3);
    QFile saved(fallback);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The header written at the start and the results written at the exit must end up in the same
    // fallback file, which gets its own column titles.
    EXPECT_EQ(saved.readAll(), titles() + fixture(QStringLiteral("one_run/ABC00.CSV")));
}

namespace {

// Seven questions of three options in a shuffled order and a shuffled answer
// order, with weights other than 1. The generator's values make the answer
// order "231" and the question order 5, 7, 2, 4, 6, 1, 3 (offset 3, step 2).
struct ShuffledRun {
    explicit ShuffledRun(int help)
        : run(RunSetup(settings(help))
                  .questionCount(7)
                  .optionCount(3)
                  .keyList(keys())
                  .storedQuestions(7)) {
        // Entry 0 is a heading, so the weight of a question stands at its own number: question 1
        // weighs 2, question 3 weighs 3.
        QStringList weights{QStringLiteral("0 тежест")};
        for (const char* w : {"2", "1", "3", "1", "1", "2", "2"}) {
            weights << QLatin1String(w);
        }
        run.content().setList(Family::Otgowori, WeightList, weights);
        // Warm-up count 1 and its one value; the answer order's three draws
        // (digits 2, 3, 1); the offset's prime (3) and the step's (2).
        run.host.random_values = {0.0, 0.5, 0.015, 0.025, 0.005, 0.1, 0.0};
        // Earlier content in the file makes appending and replacing give different results.
        run.folder().write(QStringLiteral("ABC00.CSV"), "earlier run\r\n");
    }
    // Static, like keys(), because the constructor calls it while the run member is still being
    // built.
    static QMap<Setting, int> settings(int help) {
        using enum Setting;
        return {{ShuffledQuestions, 1}, {ShuffledAnswers, 1}, {GoingBack, 1}, {MaySkip, 1},
                {Evaluation, 1},        {ResultFile, 1},      {Help, help}};
    }
    static QStringList keys() {
        return {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    }
    TestRun run;
};

QByteArray cp1251(const QString& text) {
    return *toWindows1251(text);
}

} // namespace

TEST(ResultFiles, ShuffledRunsByteForByte) {
    const QString who = QStringLiteral("ABC,10а, 5,Иван Петров Иванов,");
    const QByteArray header =
        cp1251(who + QStringLiteral(" Дата ,12-22-2026, Час ,09:00:00, Вид пермутация ,231, "
                                    "Допълнителни \r\n"));
    // The percentage is passed in already padded to three digits, as the file has it. Fractions
    // are cut off: 200 / 7 is written as 28 and 300 / 9 as 33.
    const auto summary = [](const char* percent) {
        return cp1251(QStringLiteral("% успеваемост: ,") + QLatin1String(percent) +
                      QStringLiteral(",Словесна оценка ,Слаб (2.00), Въпрос , Отговор , "
                                     "Валидност ,Тежест , Секунди ,Опити, указания\r\n"));
    };
    // The fields are the question, the option chosen, its mark joined to the key, the weight, the
    // seconds, the attempts and the help flags. Options are given by their authored numbers and
    // not by slot: in question 7, slot 2 was chosen, which is option 3; the key is 1, so the mark
    // is -1. Lines follow the question number, and only for questions that were shown.
    const auto line = [&](const char* fields) {
        return cp1251(who + QLatin1String(fields) + QStringLiteral("\r\n"));
    };
    // Left at position 3 of 5 mandatory: positions 1..5 count (weights
    // 1 + 2 + 1 + 1 + 2), two of weight 1 right: 2 x 100 / 7.
    const QByteArray before_mandatory = summary(" 28%") + line(" 2, 2, 1_ 2, 1, 0, 1,_00000") +
                                        line(" 5, 2, 1_ 2, 1, 0, 1,_00000") +
                                        line(" 7, 3,-1_ 1, 2, 0, 1,_00000");
    // Left at position 6 with question 1 on screen, unanswered: positions
    // 1..6 count (9), three of weight 1 right.
    const QByteArray on_question_one =
        summary(" 33%") + line(" 1, 0, 0_ 1, 2, 0, 0,_00000") +
        line(" 2, 2, 1_ 2, 1, 0, 1,_00000") + line(" 4, 1, 1_ 1, 1, 0, 1,_00000") +
        line(" 5, 2, 1_ 2, 1, 0, 1,_00000") + line(" 6, 1,-1_ 3, 2, 0, 1,_00000") +
        line(" 7, 3,-1_ 1, 2, 0, 1,_00000");
    const QByteArray earlier = "earlier run\r\n";
    const struct {
        int help;
        int leave_at;
        QByteArray expected;
    } cases[] = {
        {1, 3, earlier + header + before_mandatory},
        {1, 6, earlier + header + on_question_one},
        // Without help, -1: results are still appended.
        {-1, 3, earlier + header + before_mandatory},
        // Exactly 0: each run replaces the file, its header too; the new file
        // begins with the column titles.
        {0, 3, titles() + before_mandatory},
        {0, 6, titles() + on_question_one},
    };
    for (const auto& c : cases) {
        ShuffledRun shuffled(c.help);
        TestRun& run = shuffled.run;
        run.start();
        // Checked first, since every slot below is worked out from this order.
        ASSERT_EQ(run.state().option_order, QStringLiteral("231"));
        // Slots show authored options 2, 3, 1: key 1 is in slot 3, key 2 in
        // slot 1, key 3 in slot 2.
        // The answers at positions 1..5; position 6 (question 1) is left
        // unanswered.
        const int slots[] = {1, 2, 1, 3, 3};
        // Positions before the last one are answered and passed. The last is answered without
        // moving on, and only up to position 5, so leaving at 6 keeps question 1 open on the
        // screen.
        for (int p = 1; p < c.leave_at; ++p) {
            run.answer(slots[p - 1]);
            run.forward();
        }
        ASSERT_EQ(run.position(), c.leave_at);
        if (c.leave_at <= 5) {
            run.answer(slots[c.leave_at - 1]);
        }
        run.leave();
        ASSERT_TRUE(run.window().ended());
        EXPECT_EQ(run.folder().read(QStringLiteral("ABC00.CSV")), c.expected)
            << "help " << c.help << " left at " << c.leave_at;
    }
}

// Going back must not shrink what is counted. Five of the ten answers are right, so the result is
// 50 percent from either place; counting only positions 1 to 5 would give 3 of 5, or 60.
TEST(ResultFiles, LeavingAfterGoingBackCountsEveryPositionReached) {
    using enum Setting;
    // Ten questions, keys 1; five mandatory; right, wrong, right, wrong ...
    for (const int steps_back : {0, 5}) {
        TestRun run(RunSetup({{GoingBack, 1}, {Evaluation, 1}, {ResultFile, 1}, {Help, 1}})
                        .questionCount(10)
                        .optionCount(3)
                        .keyList({QStringLiteral("1")})
                        .storedQuestions(10));
        run.start();
        for (int p = 1; p <= 10; ++p) {
            // Odd positions get the correct option 1, even ones the wrong option 2.
            run.answer(p % 2 == 1 ? 1 : 2);
            if (p < 10) {
                run.forward();
            }
        }
        for (int i = 0; i < steps_back; ++i) {
            run.back();
        }
        ASSERT_EQ(run.position(), 10 - steps_back);
        run.leave();
        const QByteArray file = run.folder().read(QStringLiteral("ABC00.CSV"));
        EXPECT_TRUE(file.contains(cp1251(QStringLiteral("% успеваемост: , 50%,")))) << steps_back;
        // Each wrong answer leaves a mark of -1 joined to key 1, and there are five even
        // positions.
        EXPECT_EQ(file.count(",-1_ 1,"), 5) << steps_back;
    }
}

TEST(ResultFiles, ExitRemovesTheMarkerOnlyAfterTheResultsAreWritten) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    run->start();
    // The file cannot be written now (a folder in its place): the retry box
    // waits for the teacher, who kills the program instead.
    QFile::remove(run->folder().file(QStringLiteral("ABC00.CSV")));
    ASSERT_TRUE(QDir(run->folder().path()).mkdir(QStringLiteral("ABC00.CSV")));
    bool marker_while_asking = false;
    // The callback runs while a box is open. The text is compared so that only the retry box is
    // examined and not the question that confirms the exit.
    run->host.on_box = [&](const auto& box) {
        if (box.text.startsWith(QStringLiteral("Резултатите не могат"))) {
            marker_while_asking = run->folder().exists(QStringLiteral("ABC.0AS"));
        }
    };
    run->leave();
    // As long as the results are not stored, the marker must still be there, so that a program
    // killed at this box leaves it behind.
    EXPECT_TRUE(marker_while_asking);
}

TEST(ResultFiles, AnswersAreLostOnlyWhenTheTeacherSaysSo) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    QTemporaryDir gone;
    // Neither the test folder nor any fallback folder takes the lines.
    const QString missing = gone.filePath(QStringLiteral("missing"));
    // Neither folder exists, so the fallbacks fail for another reason than the test folder, where
    // a directory occupies the file name. The messages must tell the two apart.
    run->host.fallback_folders = {missing, missing + QStringLiteral("2")};
    ASSERT_TRUE(QDir(run->folder().path()).mkdir(QStringLiteral("ABC00.CSV")));
    // No to the retry, Yes to "try again" from the start, No, then No at last.
    run->host.answers = {MessageButton::No, MessageButton::Yes, MessageButton::No,
                         MessageButton::No};
    run->start();
    const QStringList messages = run->takeMessages();
    ASSERT_EQ(messages.size(), 4);
    const QString file = run->folder().file(QStringLiteral("ABC00.CSV"));
    EXPECT_EQ(messages[0], QStringLiteral("Резултатите не могат да бъдат записани във файла\r\n") +
                               file +
                               QStringLiteral("\r\nНа мястото на файла има папка.\r\n"
                                              "Да опитам ли отново?"));
    // The second box lists each path tried with its own reason and warns that the answers will be
    // lost. Yes starts over from the test folder, which is why the next two messages repeat the
    // first two.
    EXPECT_EQ(messages[1], QStringLiteral("Резултатите не могат да бъдат записани никъде:\r\n") +
                               file + QStringLiteral(" (На мястото на файла има папка.)\r\n") +
                               missing + QStringLiteral("/ABC00.CSV (Папката не съществува.)\r\n") +
                               missing +
                               QStringLiteral("2/ABC00.CSV (Папката не съществува.)\r\n"
                                              "Ако изберете „Не“, отговорите от този тест ще бъдат "
                                              "загубени.\r\nДа опитам ли отново?"));
    EXPECT_EQ(messages[2], messages[0]);
    EXPECT_EQ(messages[3], messages[1]);
    // The run goes on; the header line is gone, as the teacher chose.
    EXPECT_EQ(run->position(), 1);
    // No further box may follow the final No.
    EXPECT_EQ(run->host.shown.size(), 0u);
}

TEST(ResultFiles, FullDiskIsReportedAsSuch) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    // Loading comes before the limit is set, so only what the start writes is subject to it.
    run->load();
    QTemporaryDir home;
    run->host.fallback_folders = {home.path()};
    // A file size limit below the header's length, as a full disk would be.
    FileSizeLimit full_disk;
    // Twenty bytes are fewer than the header line needs, so the write starts but cannot be
    // completed.
    full_disk.set(20);
    run->host.answers = {MessageButton::No};
    // The box appears after the failed attempt and before the fallback is tried. Lifting the limit
    // here lets the first write fail and the second succeed.
    run->host.on_box = [&](const auto&) {
        // The fallback file may take the lines again.
        full_disk.lift();
    };
    run->start();
    // Lifted once more in case no box came up, since the limit would otherwise still hold for the
    // rest of the test.
    full_disk.lift();
    const QStringList messages = run->takeMessages();
    // One box reports the failure, the other where the lines went.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\r\nФайлът е станал твърде голям.\r\n")));
    // The header went to the home folder; the failed attempt left nothing
    // behind in the test folder.
    EXPECT_FALSE(run->folder().exists(QStringLiteral("ABC00.CSV")));
    QFile saved(QDir(home.path()).filePath(QStringLiteral("ABC00.CSV")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith(titles() + "ABC,"));
}

// Two runs with the same answers, one left through the menu and one by a signal, must leave the
// same file and no marker.
TEST(ResultFiles, ASignalLeavesLikeAConfirmedExit) {
    std::unique_ptr<TestRun> by_menu(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    oneRun(*by_menu);
    std::unique_ptr<TestRun> by_signal(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    by_signal->start(QStringLiteral("Иванов, Иван"));
    // The same slots as in oneRun, followed by one step that skips question 4.
    for (const int slot : {1, 3, 2}) {
        by_signal->answer(slot);
        by_signal->forward();
    }
    by_signal->forward();
    // Clears the messages collected so far, so that the check for an empty list below concerns
    // only the leaving. Nobody may be there to answer a box after a signal, so none may be shown.
    by_signal->takeMessages();
    by_signal->window().leaveOnSignal();
    EXPECT_TRUE(by_signal->window().ended());
    EXPECT_TRUE(by_signal->host.shown.empty());
    EXPECT_EQ(by_signal->folder().read(QStringLiteral("ABC00.CSV")),
              by_menu->folder().read(QStringLiteral("ABC00.CSV")));
    EXPECT_FALSE(by_signal->folder().exists(QStringLiteral("ABC.0AS")));
}
