// The configuration tool: its readable source, the file it writes, the dump,
// and the command line over its library.
#include "base/version.h"
#include "config/config_reader.h"
#include "config_commands.h"
#include "config_toml.h"
#include "readable_config.h"
#include "scratch_folder.h"
#include "tool_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace vedalin;
using vedalin::testing::runTool;
using vedalin::testing::ScratchFolder;
using vedalin::testing::ToolResult;

namespace {

// The tool built with the content of test МАТ_7, 30 questions.
const ConfigTarget mat7{ConfigTarget::Kind::BuiltIn, {}, QStringLiteral("МАТ_7"), 30};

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
    const QString dumped = dumpConfigFile(file, QStringLiteral("T.CFG"), mat7).text;
    // Each setting under its label and what it does, its value's meaning after it.
    EXPECT_TRUE(dumped.contains(
        QStringLiteral("\n# Помощ: помощта към въпросите; решава и дали всяка работа заменя файла "
                       "с резултати\n")));
    EXPECT_TRUE(dumped.contains(QStringLiteral(
        "\nhelp = -1  # без помощ; всяка работа добавя своите редове към файла с резултати\n")));
    EXPECT_TRUE(dumped.contains(QStringLiteral("\noption_labels = 10  # i) ii) iii)\n")));
    EXPECT_TRUE(
        dumped.contains(QStringLiteral("\nresult_file_number = -12  # няма файл с резултати\n")));
    EXPECT_TRUE(dumped.contains(QStringLiteral("words = \"Среден\"")));
    const ConfigTomlResult again = readSource(dumped);
    ASSERT_TRUE(again.source) << again.errors.join(u'\n').toStdString();
    EXPECT_EQ(writeConfigFile(*again.source), file);
}

TEST(ConfigTool, RefusesWhatTheProgramWouldMisread) {
    const SourceEdit cases[] = {
        {"going_back = 1", "going_bak = 1", "T.cfg.toml: settings.going_bak: непозната настройка"},
        {"option_labels = 10", "option_labels = 11",
         "T.cfg.toml: settings.option_labels: 11 е извън границите от 0 до 10"},
        {"minutes_per_test = 546", "minutes_per_test = 547",
         "settings.minutes_per_test: 547 е извън границите"},
        {"going_back = 1", "going_back = 1.5",
         "T.cfg.toml: settings.going_back: трябва да е цяло число"},
        {"words = \"Среден\"", "words = \"Среден с много дълго обяснение\"",
         "T.cfg.toml: grade[2].words: „Среден с много дълго обяснение“ трябва да има от 3 до 29 "
         "знака"},
        {"words = \"Среден\"", "words = \"Ср\"",
         "grade[2].words: „Ср“ трябва да има от 3 до 29 знака"},
        {"words = \"Среден\"", "words = \"Среден €€ ☺\"",
         "grade[2].words: „Среден €€ ☺“ има знак, който Windows-1251 няма"},
        {"words = \"Среден\"", "words = \"Среден \"",
         "grade[2].words: „Среден “ завършва с интервал"},
        {"limit = 5\n", "limit = 100\n",
         "T.cfg.toml: grade[2].limit: 100 е извън границите от 0 до 99"},
        {"test_code = \"МАТ_7\"", "test_code = \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\"",
         "T.cfg.toml: test_code: „ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789“ не се побира в полето"},
        {"test_code = \"МАТ_7\"", "test_code = \"Зоя\"",
         "T.cfg.toml: test_code: „Зоя“ не се побира в полето"},
        {"version = \"$VERSION\"", "version = \"$VERSION★\"",
         "T.cfg.toml: version: „$VERSION★“ има знак, който Windows-1251 няма"},
        {"version = \"$VERSION\"\n", "", "T.cfg.toml: version: липсва"},
        {"[settings]", "colour = 1\n[settings]", "T.cfg.toml: colour: непознат ключ"},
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
        QStringLiteral("grade: 14 реда на скалата, а файлът побира най-много 13")));
}

TEST(ConfigTool, RefusesAFileTheBuiltProgramWouldRefuse) {
    const SourceEdit cases[] = {
        {"version = \"$VERSION\"", "version = \"0.99\"",
         "T.cfg.toml: version: „0.99“: програмата чете само файлове с версия „$VERSION“"},
        // An empty version is no version the program reads either.
        {"version = \"$VERSION\"", "version = \"\"",
         "T.cfg.toml: version: „“: програмата чете само файлове с версия „$VERSION“"},
        {"test_code = \"МАТ_7\"", "test_code = \"ФИЗ_8\"",
         "T.cfg.toml: test_code: „ФИЗ_8“: програмата, с която е компилиран vedalin-cfg, дава "
         "вградения тест „МАТ_7“; за програма, направена с vedalin-pack, посочете --program "
         "ПРОГРАМА (или папката на теста ѝ с --content ПАПКА), а за програма, компилирана с друго "
         "съдържание, --other-build"},
        {"words = \"Среден\"", "words = \"Среден, добър\"",
         "grade[2].words: „Среден, добър“ има „,“, който би разделил колона"},
        {"words = \"Среден\"", "words = \"Среден; добър\"",
         "grade[2].words: „Среден; добър“ има „;“"},
        // A control character would cut the result file's line: the tab,
        // the line break, any other.
        {"words = \"Среден\"", "words = \"Среден\\tдобър\"",
         "grade[2].words: „Среден\\tдобър“ има управляващ знак (\\t)"},
        {"words = \"Среден\"", "words = \"Слаб\\n(2.00)\"",
         "grade[2].words: „Слаб\\n(2.00)“ има управляващ знак (\\n), а думите на оценката "
         "отиват в ред на файла с резултатите"},
        {"words = \"Среден\"", "words = \"Слаб\\r\"",
         "grade[2].words: „Слаб\\r“ има управляващ знак"},
        {"words = \"Среден\"", "words = \"Слаб\\u0007!\"",
         "grade[2].words: „Слаб\\u0007!“ има управляващ знак (\\u0007)"},
        // The program compares the file's code with its own: an empty one
        // never matches (message 54).
        {"test_code = \"МАТ_7\"", "test_code = \"\"",
         "T.cfg.toml: test_code: празен: програмата отказва конфигурация без кода на своя тест"},
        {"test_code = \"МАТ_7\"", "test_code = \"   \"", "test_code: празен"},
        // 30 questions at 1093 s each is more than 16 bits of seconds.
        {"hint_penalty = 100", "hint_penalty = 100\npace_seconds = 1093",
         "settings.pace_seconds: 1093 s на въпрос за 30 въпроса са повече от 32767 s"},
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
    const ConfigTarget other_build{ConfigTarget::Kind::OtherBuild, {}, QStringLiteral("МАТ_7"), 30};
    const ConfigTomlResult result = readSource(source, other_build);
    ASSERT_TRUE(result.source);
    EXPECT_EQ(result.source->test_code, QStringLiteral("ФИЗ_8"));
    // No build's test has an empty code.
    source.replace(QStringLiteral("ФИЗ_8"), QString());
    const ConfigTomlResult empty = readSource(source, other_build);
    EXPECT_FALSE(empty.source);
    EXPECT_TRUE(empty.errors.join(u'\n').contains(QStringLiteral("test_code: празен")));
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
                  "T.cfg.toml: grade[3].limit: 4 не е над границата на реда преди него (5): "
                  "оценката се търси от последния ред нагоре, така че тази скала дава неочаквани "
                  "оценки")});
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
                  "T.cfg.toml: settings.minutes_per_test: с „Време за въпрос“ "
                  "(minutes_per_question) часовникът тръгва отначало при всяко преминаване: "
                  "тестът като цяло няма ограничение на времето; работата свършва, когато едно "
                  "посещение на въпрос продължи повече от 1 мин, а с „Въпрос може да остане без "
                  "отговор“ (may_skip) въпросът дали да се продължи идва след 1 мин, не след 3")});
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
        "дава вградения тест „IN_OHRA“; за програма, направена с vedalin-pack, посочете "
        "--program ПРОГРАМА")))
        << other_build.err.toStdString();
    EXPECT_EQ(tool({QStringLiteral("write"), QStringLiteral("--other-build"),
                    folder.file(QStringLiteral("other.cfg.toml")), out})
                  .code,
              0);
    EXPECT_EQ(readConfigContents(folder.read(QStringLiteral("OUT.CFG")), QStringLiteral("XYZ"))
                  .config_error,
              std::nullopt);
}

// A link planted under the name the file is written to (a lab folder is
// every student's) is replaced by the file, and what it led to is never
// written.
TEST(ConfigTool, WriteReplacesALinkAtItsNameAndNeverWritesThroughIt) {
    ScratchFolder folder;
    folder.write(
        QStringLiteral("ours.cfg.toml"),
        withVersion(QStringLiteral("test_code = \"IN_OHRA\"\nversion = \"$VERSION\"\n")).toUtf8());
    folder.write(QStringLiteral("teacher.txt"), "the teacher's own");
    const QString out = folder.file(QStringLiteral("OUT.CFG"));
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("teacher.txt")), out));
    const ToolResult written =
        runTool(QStringLiteral(VEDALIN_CFG_TOOL),
                {QStringLiteral("write"), folder.file(QStringLiteral("ours.cfg.toml")), out});
    EXPECT_EQ(written.code, 0) << written.err.toStdString();
    EXPECT_FALSE(QFileInfo(out).isSymLink());
    EXPECT_EQ(folder.read(QStringLiteral("teacher.txt")), "the teacher's own");
    EXPECT_EQ(readConfigContents(folder.read(QStringLiteral("OUT.CFG")), QStringLiteral("IN_OHRA"))
                  .config_error,
              std::nullopt);
}

// Whatever texts a configuration file holds, its dump is TOML: the quote,
// the backslash and every control character written as TOML writes them.
// write then reads it back as the same file, or refuses the one text the
// program would write cut, naming its key.
TEST(ConfigTool, TheDumpOfAnyFileIsTomlThatWriteReads) {
    const struct {
        QString words;
        QString refusal; // empty: written back byte for byte
    } cases[] = {
        {QStringLiteral("Добър \"4\" \\ 5"), {}},
        {QStringLiteral("Отличен\t6"), QStringLiteral("T.cfg.toml: grade[1].words: „Отличен\\t6“")},
        {QStringLiteral("Слаб\r\n(2.00)"),
         QStringLiteral("T.cfg.toml: grade[1].words: „Слаб\\r\\n(2.00)“ има управляващ знак")},
        {QStringLiteral("Слаб\x1b[2J\x7f"),
         QStringLiteral("T.cfg.toml: grade[1].words: „Слаб\\u001b[2J\\u007f“")},
    };
    for (const auto& c : cases) {
        ConfigSource source;
        source.test_code = QStringLiteral("МАТ_7");
        source.version = programVersion;
        source.settings.insert(Setting::ResultFile, 1);
        source.grades = {{50, c.words}};
        const QByteArray file = writeConfigFile(source);
        const ConfigDump dump = dumpConfigFile(file, QStringLiteral("T.CFG"), mat7);
        EXPECT_TRUE(dump.refusals.isEmpty()) << dump.refusals.join(u'\n').toStdString();
        const ConfigTomlResult again = readSource(dump.text);
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(again.source) << again.errors.join(u'\n').toStdString();
            EXPECT_EQ(writeConfigFile(*again.source), file);
        } else {
            EXPECT_FALSE(again.source);
            EXPECT_TRUE(again.errors.join(u'\n').startsWith(c.refusal))
                << "expected: " << c.refusal.toStdString()
                << "\ngot: " << again.errors.join(u'\n').toStdString();
        }
    }
}

// dump ends with 1, and says why, for a file the program would refuse, and
// tells what an empty or short file, which the program reads, amounts to.
TEST(ConfigTool, DumpSaysWhetherTheProgramTakesTheFile) {
    ScratchFolder folder;
    ConfigSource in_ohra;
    in_ohra.test_code = QStringLiteral("IN_OHRA");
    in_ohra.version = programVersion;
    const QByteArray whole = writeConfigFile(in_ohra);
    ConfigSource other_test = in_ohra;
    other_test.test_code = QStringLiteral("XYZ");
    ConfigSource other_version = in_ohra;
    other_version.version = QStringLiteral("1.26");
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList options;
        int exit_code;
        QString said; // on standard error; empty: nothing there
    } cases[] = {
        {"a file the program takes", whole, {}, 0, {}},
        {"a file cut short of a record",
         whole.chopped(1),
         {},
         1,
         QStringLiteral("C.CFG: 3983 байта не са цял брой записи по 48 байта: програмата отказва "
                        "файла (съобщение 1)")},
        {"a file of another version",
         writeConfigFile(other_version),
         {},
         1,
         QStringLiteral("C.CFG: версията на файла „1.26“ не е „%1“: програмата отказва файла "
                        "(съобщение 58)")
             .arg(programVersion)},
        {"a file for another test",
         writeConfigFile(other_test),
         {},
         1,
         QStringLiteral("C.CFG: „XYZ“: програмата, с която е компилиран vedalin-cfg, дава "
                        "вградения тест „IN_OHRA“; за програма, направена с vedalin-pack, "
                        "посочете --program ПРОГРАМА")},
        {"a file for another build's test",
         writeConfigFile(other_test),
         {QStringLiteral("--other-build")},
         0,
         {}},
        {"an empty file",
         {},
         {},
         0,
         QStringLiteral("внимание: C.CFG: файлът е празен: програмата го приема, но всяка "
                        "настройка е 0")},
        {"a file of 53 records",
         whole.left(53 * 48),
         {},
         0,
         QStringLiteral("внимание: C.CFG: файлът има 53 записа, а не 83: липсващите настройки са "
                        "0, а кодът на теста и версията не се проверяват")},
    };
    for (const auto& c : cases) {
        folder.write(QStringLiteral("C.CFG"), c.bytes);
        const ToolResult run = runTool(QStringLiteral(VEDALIN_CFG_TOOL),
                                       QStringList{QStringLiteral("dump")} + c.options +
                                           QStringList{folder.file(QStringLiteral("C.CFG"))});
        EXPECT_EQ(run.code, c.exit_code) << c.what << "\n" << run.err.toStdString();
        if (c.said.isEmpty()) {
            EXPECT_EQ(run.err, QString()) << c.what;
        } else {
            const QString said = QString(c.said).replace(QStringLiteral("C.CFG"),
                                                         folder.file(QStringLiteral("C.CFG")));
            EXPECT_TRUE(run.err.contains(said)) << c.what << "\nexpected: " << c.said.toStdString()
                                                << "\ngot: " << run.err.toStdString();
        }
        EXPECT_TRUE(run.out.startsWith(QStringLiteral("# "))) << c.what;
    }
}

// The configuration tool as a window calls it: what the command line prints
// is what the library says, each line on its stream, the status the same,
// and the same file written.
TEST(ConfigLibrary, TheCommandLinePrintsWhatItSays) {
    using Kind = tool::Message::Kind;
    ScratchFolder folder;
    const QString ours =
        withVersion(QStringLiteral("test_code = \"IN_OHRA\"\nversion = \"$VERSION\"\n"));
    folder.write(QStringLiteral("ours.cfg.toml"), ours.toUtf8());
    folder.write(
        QStringLiteral("warned.cfg.toml"),
        (ours + QStringLiteral("[settings]\nminutes_per_test = 5\nminutes_per_question = 2\n"))
            .toUtf8());
    folder.write(QStringLiteral("wrong.cfg.toml"),
                 (ours + QStringLiteral("colour = 1\n[settings]\ngoing_bak = 1\n")).toUtf8());
    ConfigSource short_file;
    short_file.test_code = QStringLiteral("IN_OHRA");
    short_file.version = programVersion;
    folder.write(QStringLiteral("short.CFG"), writeConfigFile(short_file).left(53 * 48));
    ConfigSource other = short_file;
    other.test_code = QStringLiteral("XYZ");
    folder.write(QStringLiteral("other.CFG"), writeConfigFile(other));
    QDir().mkpath(folder.file(QStringLiteral("empty")));

    const ConfigFor built_in{ConfigTarget::Kind::BuiltIn, {}};
    const struct {
        const char* what;
        ConfigFor target;
        QStringList target_args;
        bool write;
        QString source; // the readable form to write, or the file to dump
    } cases[] = {
        {"a good source written", built_in, {}, true, QStringLiteral("ours.cfg.toml")},
        {"a source written with a warning", built_in, {}, true, QStringLiteral("warned.cfg.toml")},
        {"a source refused", built_in, {}, true, QStringLiteral("wrong.cfg.toml")},
        {"a folder without a test",
         {ConfigTarget::Kind::Folder, folder.file(QStringLiteral("empty"))},
         {QStringLiteral("--content"), folder.file(QStringLiteral("empty"))},
         true,
         QStringLiteral("ours.cfg.toml")},
        {"a program without a packed test",
         {ConfigTarget::Kind::Program, QStringLiteral(VEDALIN_CFG_TOOL)},
         {QStringLiteral("--program"), QStringLiteral(VEDALIN_CFG_TOOL)},
         true,
         QStringLiteral("ours.cfg.toml")},
        {"a short file dumped", built_in, {}, false, QStringLiteral("short.CFG")},
        {"another test's file dumped", built_in, {}, false, QStringLiteral("other.CFG")},
        {"another build's file dumped",
         {ConfigTarget::Kind::OtherBuild, {}},
         {QStringLiteral("--other-build")},
         false,
         QStringLiteral("other.CFG")},
        {"no file to dump", built_in, {}, false, QStringLiteral("none.CFG")},
    };
    for (const auto& c : cases) {
        const QString source = folder.file(c.source);
        const QString out = folder.file(QStringLiteral("OUT.CFG"));
        QFile::remove(out);
        tool::Outcome said;
        QString text;
        QByteArray written;
        if (c.write) {
            const WrittenConfig library = writeConfig({c.target, source, out});
            EXPECT_EQ(library.config.has_value(), library.status == tool::Status::Done) << c.what;
            said = library;
            written = folder.read(QStringLiteral("OUT.CFG"));
            QFile::remove(out);
        } else {
            const DumpedConfig library = dumpConfig({c.target, source});
            said = library;
            text = library.text;
        }
        const QStringList args =
            QStringList{c.write ? QStringLiteral("write") : QStringLiteral("dump")} +
            c.target_args + QStringList{source} + (c.write ? QStringList{out} : QStringList());
        const ToolResult run = runTool(QStringLiteral(VEDALIN_CFG_TOOL), args);
        QString err;
        for (const tool::Message& m : said.messages) {
            (m.kind == Kind::Info ? text : err) += m.text + u'\n';
        }
        EXPECT_EQ(run.code, int(said.status)) << c.what;
        EXPECT_EQ(run.out.toStdString(), text.toStdString()) << c.what;
        EXPECT_EQ(run.err.toStdString(), err.toStdString()) << c.what;
        EXPECT_TRUE(folder.read(QStringLiteral("OUT.CFG")) == written) << c.what;
    }
}

// The sample configurations say what each setting does in the one text the
// settings index holds: after their own heading, each is exactly what the
// tools write for its settings. A sample that is not is written out beside
// the build, to be copied over it.
TEST(ConfigTool, TheSampleConfigurationsAreWrittenFromTheSettingsIndex) {
    const struct {
        const char* folder;
        const char* code;
        int questions;
    } samples[] = {
        {VEDALIN_IN_OHRA_DIR, "IN_OHRA", 23},
        {VEDALIN_SHOWCASE_DIR, "SHOWCASE", 8},
    };
    for (const auto& sample : samples) {
        const QString code = QString::fromLatin1(sample.code);
        const QString path =
            QStringLiteral("%1/%2.cfg.toml").arg(QLatin1String(sample.folder), code);
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const ConfigTomlResult read =
            readConfigToml(path, {ConfigTarget::Kind::BuiltIn, {}, code, sample.questions});
        ASSERT_TRUE(read.source) << read.errors.join(u'\n').toStdString();
        // The heading: the comment lines before the first key.
        const qsizetype body = text.indexOf(QStringLiteral("\ntest_code = "));
        ASSERT_GT(body, 0);
        QString heading = text.left(body + 1);
        ASSERT_TRUE(heading.startsWith(u'#'));
        const QString expected = heading + configTomlText(*read.source);
        if (text != expected) {
            const QString written = QDir::current().filePath(code + QStringLiteral(".cfg.toml"));
            QFile out(written);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(expected.toUtf8());
            ADD_FAILURE() << "the sample is not as the settings index writes it; see "
                          << written.toStdString();
        }
    }
}
