// The result file: its lines byte for byte, append and replace, the
// registration texts, and a folder that refuses the file.
#include "platform/durable_file.h"
#include "platform/windows1251.h"
#include "results/result_lines.h"
#include "test_run.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::TestRun;

namespace {

QByteArray fixture(const QString& name) {
    QFile f(QStringLiteral(VEDALIN_FIXTURES "/results/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// Five questions of three options, keys 1, 2, 4, 1, 2; authored orders.
TestRun* makeRun(QMap<Setting, int> settings) {
    settings.insert(Setting::GoingBack, 1);
    settings.insert(Setting::MaySkip, 1);
    settings.insert(Setting::Evaluation, 1);
    return new TestRun(settings, 5, 3,
                       {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}, 10);
}

// Right, wrong, an unanswerable key, skipped, shown and left; then "Изход".
void oneRun(TestRun& run, const QString& name = QStringLiteral("Иванов, Иван")) {
    run.start(name, QStringLiteral(" 5"), QStringLiteral("10а"));
    run.answer(1);
    run.forward();
    run.answer(3);
    run.forward();
    run.answer(2);
    run.forward();
    run.forward();
    ASSERT_EQ(run.position(), 5);
    run.host.answers = {MessageButton::Yes};
    run.window().mnuKrajtest_Click();
    ASSERT_TRUE(run.window().ended());
}

QByteArray withoutFirstLine(const QByteArray& bytes) {
    return bytes.mid(bytes.indexOf("\r\n") + 2);
}

} // namespace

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

TEST(ResultFiles, OneRunByteForByte) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    oneRun(*run);
    EXPECT_EQ(run->folder().read(QStringLiteral("ABC00.CSV")),
              fixture(QStringLiteral("one_run/ABC00.CSV")));
    EXPECT_EQ(run->screen().Text_Dru[0].text, QStringLiteral("Иванов  Иван"));
    // The exit menu removed the marker.
    EXPECT_FALSE(run->folder().exists(QStringLiteral("ABC.0AS")));
}

TEST(ResultFiles, AppendKeepsEarlierRuns) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 2}, {Setting::Help, 1}}));
    run->folder().write(QStringLiteral("ABC00.CSV"), "earlier run\r\n");
    oneRun(*run);
    EXPECT_EQ(run->folder().read(QStringLiteral("ABC00.CSV")),
              QByteArray("earlier run\r\n") + fixture(QStringLiteral("one_run/ABC00.CSV")));
}

TEST(ResultFiles, TwoStudentsOneAfterTheOther) {
    std::unique_ptr<TestRun> first(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    oneRun(*first);
    // The second program start in the same folder.
    TestRun second({{Setting::ResultFile, 1},
                    {Setting::Help, 1},
                    {Setting::GoingBack, 1},
                    {Setting::MaySkip, 1},
                    {Setting::Evaluation, 1}},
                   5, 3, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}, 10);
    second.folder().write(QStringLiteral("ABC00.CSV"),
                          first->folder().read(QStringLiteral("ABC00.CSV")));
    oneRun(second, QStringLiteral("Иванов, Иван"));
    const QByteArray one = fixture(QStringLiteral("one_run/ABC00.CSV"));
    EXPECT_EQ(second.folder().read(QStringLiteral("ABC00.CSV")), one + one);
}

TEST(ResultFiles, ReplaceModeKeepsOnlyTheFinishedLines) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 0}}));
    run->folder().write(QStringLiteral("ABC00.CSV"), "earlier run\r\n");
    oneRun(*run);
    EXPECT_EQ(run->folder().read(QStringLiteral("ABC00.CSV")),
              withoutFirstLine(fixture(QStringLiteral("one_run/ABC00.CSV"))));
}

TEST(ResultFiles, ReplaceModeRunLeftWithoutResultsKeepsItsHeader) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 0}}));
    run->folder().write(QStringLiteral("ABC00.CSV"), "earlier run\r\n");
    run->start(QStringLiteral("Иванов, Иван"));
    // The program is killed here.
    const QByteArray one = fixture(QStringLiteral("one_run/ABC00.CSV"));
    EXPECT_EQ(run->folder().read(QStringLiteral("ABC00.CSV")), one.left(one.indexOf("\r\n") + 2));
}

TEST(ResultFiles, TabSeparatedFile) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 3}, {Setting::Help, 1}}));
    oneRun(*run);
    QByteArray expected = fixture(QStringLiteral("one_run/ABC00.CSV"));
    expected.replace(',', '\t');
    EXPECT_EQ(run->folder().read(QStringLiteral("ABC00.TXT")), expected);
    EXPECT_FALSE(run->folder().exists(QStringLiteral("ABC00.CSV")));
}

TEST(ResultFiles, NoFileWithoutTheSetting) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 0}}));
    oneRun(*run);
    EXPECT_TRUE(run->state().result_path.isEmpty());
    EXPECT_EQ(QDir(run->folder().path()).entryList(QDir::Files),
              QStringList{QStringLiteral("ABC.CFG")});
}

TEST(ResultFiles, NothingWrittenBeforeTheStart) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    run->load();
    run->host.answers = {MessageButton::Yes};
    run->window().mnuKrajtest_Click();
    EXPECT_TRUE(run->window().ended());
    EXPECT_FALSE(run->folder().exists(QStringLiteral("ABC00.CSV")));
}

TEST(ResultFiles, RegistrationTextsCannotSplitFieldsOrRunFormulas) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 3}, {Setting::Help, 1}}));
    run->start(QStringLiteral("=HYPERLINK(\"x\"),\tИван\r\nИванов"), QStringLiteral("-1"),
               QStringLiteral("@10☺"));
    const QByteArray header = run->folder().read(QStringLiteral("ABC00.TXT"));
    const QList<QByteArray> fields = header.chopped(2).split('\t');
    ASSERT_EQ(fields.size(), 11);
    EXPECT_EQ(fields[1], QByteArray("'@10?"));
    EXPECT_EQ(fields[2], QByteArray("'-1"));
    EXPECT_EQ(fields[3], *toWindows1251(QStringLiteral("'=HYPERLINK(\"x\")  Иван  Иванов")));
    EXPECT_EQ(header.count("\r\n"), 1);
    // The window shows the cleaned texts, without the apostrophe.
    EXPECT_EQ(run->screen().Text_Dru[0].text, QStringLiteral("=HYPERLINK(\"x\")  Иван  Иванов"));
}

TEST(ResultFiles, RefusedFileOffersRetryThenTheFallbackFolder) {
    std::unique_ptr<TestRun> run(makeRun({{Setting::ResultFile, 1}, {Setting::Help, 1}}));
    QTemporaryDir home;
    run->host.fallback_folders = {home.path()};
    // A folder where the file should be: it cannot be opened, not even by root.
    ASSERT_TRUE(QDir(run->folder().path()).mkdir(QStringLiteral("ABC00.CSV")));
    run->load();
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

    run->answer(1);
    run->forward();
    run->answer(3);
    run->forward();
    run->answer(2);
    run->forward();
    run->forward();
    run->host.answers = {MessageButton::Yes, MessageButton::No};
    run->window().mnuKrajtest_Click();
    EXPECT_TRUE(run->window().ended());
    EXPECT_EQ(run->takeMessages().size(), 3);
    QFile saved(fallback);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), fixture(QStringLiteral("one_run/ABC00.CSV")));
}
