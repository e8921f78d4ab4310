// The configuration tool: its readable source, the file it writes, the dump.
#include "base/version.h"
#include "config/config_reader.h"
#include "config_toml.h"
#include "scratch_folder.h"
#include "tool_run.h"

#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::runTool;
using vedalin::testing::ScratchFolder;
using vedalin::testing::ToolResult;

namespace {

// The tool built with the content of test МАТ_7, 30 questions.
const ConfigTarget mat7{QStringLiteral("МАТ_7"), 30, false};

ConfigTomlResult readSource(const QString& toml, const ConfigTarget& target = mat7) {
    ScratchFolder folder;
    folder.write(QStringLiteral("T.cfg.toml"), toml.toUtf8());
    return readConfigToml(folder.file(QStringLiteral("T.cfg.toml")), target);
}

// $VERSION in a source or an edit stands for the program's version.
QString withVersion(const QString& text) {
    return QString(text).replace(QStringLiteral("$VERSION"), programVersion);
}

const QString goodSource = withVersion(QStringLiteral(R"toml(test_code = "МАТ_7"
version = "$VERSION"

[settings]
shuffled_questions = 1
going_back = 1
help = -1
result_file_number = -12
minutes_per_test = 546
option_labels = 10
hint_penalty = 100

[[grade]]
limit = 0
words = "Слаб (2.00)"

[[grade]]
limit = 5
words = "Среден"

[[grade]]
limit = 99
words = "Отличен (6.00) с похвала!!!!"
)toml"));

// One change to the good source, and the words the refusal must hold.
struct SourceEdit {
    const char* from;
    const char* to;
    const char* message;
};

// Each change alone makes the source refused, with its message.
template <size_t N> void expectEachRefused(const SourceEdit (&cases)[N]) {
    for (const SourceEdit& c : cases) {
        QString source = goodSource;
        const QString from = withVersion(QString::fromUtf8(c.from));
        ASSERT_EQ(source.count(from), 1) << c.from;
        source.replace(from, withVersion(QString::fromUtf8(c.to)));
        const ConfigTomlResult result = readSource(source);
        EXPECT_FALSE(result.source) << c.to;
        EXPECT_TRUE(result.errors.join(u'\n').contains(withVersion(QString::fromUtf8(c.message))))
            << "expected: " << c.message << "\ngot: " << result.errors.join(u'\n').toStdString();
    }
}

} // namespace

TEST(ConfigTool, WriteThenReadGivesTheSameSettingsTextsAndScale) {
    const ConfigTomlResult result = readSource(goodSource);
    ASSERT_TRUE(result.source) << result.errors.join(u'\n').toStdString();
    const QByteArray file = writeConfigFile(*result.source);
    EXPECT_EQ(file.size(), 83 * 48);
    const ConfigContents c = readConfigContents(file, QStringLiteral("мат_7"));
    EXPECT_EQ(c.config_error, std::nullopt);
    EXPECT_EQ(c.cfg_text[4], QStringLiteral("МАТ_7"));
    EXPECT_EQ(c.cfg_text[8], programVersion);
    for (int i = 0; i < 70; ++i) {
        EXPECT_EQ(c.settings.atIndex(i), result.source->settings.value(Setting(i), 0)) << i;
    }
    EXPECT_EQ(c.settings[Setting::Help], -1);
    EXPECT_EQ(c.settings[Setting::ResultFileNumber], -12);
    ASSERT_EQ(c.grade_count, 3);
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(c.grade_limit[g], result.source->grades[g - 1].limit);
        EXPECT_EQ(c.grade_text[g], result.source->grades[g - 1].words);
    }
}

TEST(ConfigTool, DumpReadsBackAsTheSameFile) {
    const ConfigTomlResult result = readSource(goodSource);
    ASSERT_TRUE(result.source);
    const QByteArray file = writeConfigFile(*result.source);
    const QString dumped = dumpConfigFile(file);
    EXPECT_TRUE(
        dumped.contains(QStringLiteral("help = -1  # settings[%1]").arg(int(Setting::Help))));
    EXPECT_TRUE(dumped.contains(QStringLiteral("words = \"Среден\"")));
    const ConfigTomlResult again = readSource(dumped);
    ASSERT_TRUE(again.source) << again.errors.join(u'\n').toStdString();
    EXPECT_EQ(writeConfigFile(*again.source), file);
}

TEST(ConfigTool, RefusesWhatTheProgramWouldMisread) {
    const SourceEdit cases[] = {
        {"going_back = 1", "going_bak = 1", "T.cfg.toml: settings.going_bak: unknown setting"},
        {"option_labels = 10", "option_labels = 11",
         "T.cfg.toml: settings.option_labels: 11 is out of range 0..10"},
        {"minutes_per_test = 546", "minutes_per_test = 547",
         "settings.minutes_per_test: 547 is out of range"},
        {"going_back = 1", "going_back = 1.5",
         "T.cfg.toml: settings.going_back: must be a whole number"},
        {"words = \"Среден\"", "words = \"Среден с много дълго обяснение\"",
         "T.cfg.toml: grade[2].words: \"Среден с много дълго обяснение\" must have 3 to 29 "
         "characters"},
        {"words = \"Среден\"", "words = \"Ср\"",
         "grade[2].words: \"Ср\" must have 3 to 29 characters"},
        {"words = \"Среден\"", "words = \"Среден €€ ☺\"",
         "grade[2].words: \"Среден €€ ☺\" holds a character outside Windows-1251"},
        {"words = \"Среден\"", "words = \"Среден \"",
         "grade[2].words: \"Среден \" ends in a blank"},
        {"limit = 5\n", "limit = 100\n", "T.cfg.toml: grade[2].limit: 100 is out of range 0..99"},
        {"test_code = \"МАТ_7\"", "test_code = \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\"",
         "T.cfg.toml: test_code: \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\" does not fit the field"},
        {"test_code = \"МАТ_7\"", "test_code = \"Зоя\"",
         "T.cfg.toml: test_code: \"Зоя\" does not fit the field"},
        {"version = \"$VERSION\"", "version = \"$VERSION★\"",
         "T.cfg.toml: version: \"$VERSION★\" holds a character outside Windows-1251"},
        {"version = \"$VERSION\"\n", "", "T.cfg.toml: version: missing"},
        {"[settings]", "colour = 1\n[settings]", "T.cfg.toml: colour: unknown key"},
    };
    expectEachRefused(cases);
}

TEST(ConfigTool, AtMostThirteenGradeLines) {
    QString source = withVersion(QStringLiteral("test_code = \"A\"\nversion = \"$VERSION\"\n"));
    for (int g = 0; g < 14; ++g) {
        source += QStringLiteral("[[grade]]\nlimit = %1\nwords = \"Оценка\"\n").arg(g);
    }
    const ConfigTomlResult result = readSource(source);
    EXPECT_FALSE(result.source);
    EXPECT_TRUE(result.errors.join(u'\n').contains(
        QStringLiteral("grade: 14 grade lines; a file holds at most 13")));
}

TEST(ConfigTool, RefusesAFileTheBuiltProgramWouldRefuse) {
    const SourceEdit cases[] = {
        {"version = \"$VERSION\"", "version = \"0.99\"",
         "T.cfg.toml: version: \"0.99\": this program reads only version \"$VERSION\" files"},
        {"test_code = \"МАТ_7\"", "test_code = \"ФИЗ_8\"",
         "T.cfg.toml: test_code: \"ФИЗ_8\": the program built with this tool carries the test "
         "\"МАТ_7\"; for another build's test pass --other-build"},
        {"words = \"Среден\"", "words = \"Среден, добър\"",
         "grade[2].words: \"Среден, добър\" holds \",\", which would split a column"},
        {"words = \"Среден\"", "words = \"Среден; добър\"",
         "grade[2].words: \"Среден; добър\" holds \";\""},
        {"words = \"Среден\"", "words = \"Среден\\tдобър\"", "holds \"\\t\""},
        // The program compares the file's code with its own: an empty one
        // never matches (message 54).
        {"test_code = \"МАТ_7\"", "test_code = \"\"",
         "T.cfg.toml: test_code: empty: the program refuses a configuration without its test's "
         "code"},
        {"test_code = \"МАТ_7\"", "test_code = \"   \"", "test_code: empty"},
        // 30 questions at 1093 s each is more than 16 bits of seconds.
        {"hint_penalty = 100", "hint_penalty = 100\npace_seconds = 1093",
         "settings.pace_seconds: 1093 s a question for 30 questions"},
    };
    expectEachRefused(cases);
    // The limit just fits: 1092 x 30 = 32760.
    QString fits = goodSource;
    fits.replace(QStringLiteral("hint_penalty = 100"),
                 QStringLiteral("hint_penalty = 100\npace_seconds = 1092"));
    EXPECT_TRUE(readSource(fits).source);
}

TEST(ConfigTool, AnotherBuildsTestCodeOnlyWhenAskedFor) {
    QString source = goodSource;
    source.replace(QStringLiteral("МАТ_7"), QStringLiteral("ФИЗ_8"));
    EXPECT_FALSE(readSource(source).source);
    const ConfigTomlResult result = readSource(source, {QStringLiteral("МАТ_7"), 30, true});
    ASSERT_TRUE(result.source);
    EXPECT_EQ(result.source->test_code, QStringLiteral("ФИЗ_8"));
    // No build's test has an empty code.
    source.replace(QStringLiteral("ФИЗ_8"), QString());
    const ConfigTomlResult empty = readSource(source, {QStringLiteral("МАТ_7"), 30, true});
    EXPECT_FALSE(empty.source);
    EXPECT_TRUE(empty.errors.join(u'\n').contains(QStringLiteral("test_code: empty")));
    source = goodSource;
    source.replace(QStringLiteral("МАТ_7"), QStringLiteral("ФИЗ_8"));
    // The code is compared as the program compares it, whatever the case.
    source.replace(QStringLiteral("ФИЗ_8"), QStringLiteral("мат_7"));
    EXPECT_TRUE(readSource(source).source);
}

TEST(ConfigTool, WarnsWhenGradeLimitsDoNotRise) {
    EXPECT_TRUE(readSource(goodSource).warnings.isEmpty());
    QString source = goodSource;
    source.replace(QStringLiteral("limit = 99"), QStringLiteral("limit = 4"));
    const ConfigTomlResult result = readSource(source);
    ASSERT_TRUE(result.source);
    EXPECT_EQ(result.warnings,
              QStringList{QStringLiteral(
                  "T.cfg.toml: grade[3].limit: 4 does not rise above the line before (5): grades "
                  "are looked up from the last line down, so this scale gives surprising grades")});
}

// Both limits together limit each visit of a question, not the test: the tool
// writes the file and says so.
TEST(ConfigTool, WarnsWhenBothTimeLimitsAreSet) {
    QString source = goodSource;
    source.replace(QStringLiteral("minutes_per_test = 546"),
                   QStringLiteral("minutes_per_test = 1"));
    EXPECT_TRUE(readSource(source).warnings.isEmpty());
    source.replace(QStringLiteral("minutes_per_test = 1"),
                   QStringLiteral("minutes_per_test = 1\nminutes_per_question = 3"));
    const ConfigTomlResult result = readSource(source);
    ASSERT_TRUE(result.source);
    EXPECT_EQ(result.warnings,
              QStringList{QStringLiteral(
                  "T.cfg.toml: settings.minutes_per_test: with minutes_per_question also set, "
                  "the clock restarts at every move: the test as a whole has no time limit; the "
                  "run ends when a single visit of a question lasts more than 1 min, and with "
                  "may_skip the question whether to move on comes after 1 min, not 3")});
}

TEST(ConfigTool, TheToolKnowsTheTestItIsBuiltWith) {
    ScratchFolder folder;
    const QString in_ohra =
        withVersion(QStringLiteral("test_code = \"IN_OHRA\"\nversion = \"$VERSION\"\n"));
    folder.write(QStringLiteral("ours.cfg.toml"), in_ohra.toUtf8());
    QString other = in_ohra;
    other.replace(QStringLiteral("IN_OHRA"), QStringLiteral("XYZ"));
    folder.write(QStringLiteral("other.cfg.toml"), other.toUtf8());
    const auto tool = [](const QStringList& args) {
        return runTool(QStringLiteral(VEDALIN_CFG_TOOL), args);
    };
    const QString out = folder.file(QStringLiteral("OUT.CFG"));
    EXPECT_EQ(
        tool({QStringLiteral("write"), folder.file(QStringLiteral("ours.cfg.toml")), out}).code, 0);
    const ToolResult other_build =
        tool({QStringLiteral("write"), folder.file(QStringLiteral("other.cfg.toml")), out});
    EXPECT_EQ(other_build.code, 1);
    EXPECT_TRUE(other_build.err.contains(QStringLiteral(
        "carries the test \"IN_OHRA\"; for another build's test pass --other-build")))
        << other_build.err.toStdString();
    EXPECT_EQ(tool({QStringLiteral("write"), QStringLiteral("--other-build"),
                    folder.file(QStringLiteral("other.cfg.toml")), out})
                  .code,
              0);
    EXPECT_EQ(readConfigContents(folder.read(QStringLiteral("OUT.CFG")), QStringLiteral("XYZ"))
                  .config_error,
              std::nullopt);
}
