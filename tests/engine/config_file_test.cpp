// Reading the configuration file: the records, the scramblers, the checks.
#include "base/version.h"
#include "config/config_reader.h"
#include "config/scramblers.h"
#include "config/settings_index.h"
#include "content_fixtures.h"
#include "platform/windows1251.h"
#include "presentation/controls.h"
#include "run_setup.h"
#include "scratch_folder.h"
#include "scripted_host.h"
#include "window/main_form.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <set>

using namespace vedalin;
using vedalin::testing::RunSetup;
using vedalin::testing::ScratchFolder;
using vedalin::testing::TestRun;

namespace {

// A version as the cases write it: $VERSION stands for the program's.
QString withVersion(const char* version) {
    return QString::fromUtf8(version).replace(QStringLiteral("$VERSION"), programVersion);
}

// Hand-built records: record k holds value k + 0.25 unless given.
struct FileBuilder {
    QByteArray bytes;
    FileBuilder& record(double value, const QByteArray& text = QByteArray(36, ' ')) {
        ConfigRecord r;
        r.value = value;
        r.text = text;
        bytes += r.toBytes();
        return *this;
    }
    FileBuilder& upTo(int records) {
        while (bytes.size() / configRecordSize < records) {
            record(0);
        }
        return *this;
    }
    FileBuilder& field(int record_number, const QString& text) {
        upTo(record_number - 1);
        return record(0, *encodeField(*toWindows1251(text)));
    }
    FileBuilder& gradeLine(int record_number, const QString& line) {
        upTo(record_number - 1);
        return record(0, *encodeLine(*toWindows1251(line)));
    }
};

} // namespace

// Each setting the program reads stands once in the index, in the order of
// its group, with its label, what it does and named values within its bounds.
TEST(SettingsIndex, EverySettingOnceUnderItsGroupWithItsTexts) {
    const std::span<const SettingInfo> index = settingsIndex();
    const std::span<const SettingGroupInfo> groups = settingGroups();
    std::set<int> seen;
    size_t group = 0;
    for (const SettingInfo& info : index) {
        SCOPED_TRACE(info.name);
        EXPECT_TRUE(seen.insert(int(info.setting)).second);
        EXPECT_EQ(settingByName(info.name), &info);
        while (group < groups.size() && groups[group].group != info.group) {
            ++group;
        }
        EXPECT_LT(group, groups.size()) << "out of its group's place";
        EXPECT_GT(std::strlen(info.label), 0u);
        EXPECT_GT(std::strlen(info.meaning), 0u);
        EXPECT_LE(info.min, info.max);
        for (const SettingChoice& c : info.choices) {
            EXPECT_GE(c.value, info.min);
            EXPECT_LE(c.value, info.max);
        }
    }
    // Every group has settings: none is shown empty.
    for (const SettingGroupInfo& g : groups) {
        EXPECT_TRUE(std::any_of(index.begin(), index.end(), [&](const SettingInfo& i) {
            return i.group == g.group;
        })) << g.title;
    }
    // The settings the engine names, no more and no fewer.
    EXPECT_EQ(seen.size(), 29u);
}

TEST(Scramblers, FieldRoundTripsEveryCodeButTheWrapValue) {
    QByteArray all;
    for (int c = 0; c < 255; ++c) {
        all.append(char(c));
    }
    for (qsizetype at = 0; at < all.size(); at += 34) {
        const QByteArray text = all.mid(at, 34);
        const std::optional<QByteArray> field = encodeField(text);
        ASSERT_TRUE(field) << at;
        EXPECT_EQ(field->size(), 36);
        EXPECT_EQ(decodeField(*field, 36), text) << at;
    }
    EXPECT_FALSE(encodeField(QByteArray(35, 'x')));
    EXPECT_EQ(decodeField(*encodeField({}), 36), QByteArray());
}

TEST(Scramblers, FieldCountOutsideZeroToThirtySixDecodesEmpty) {
    QByteArray field = *encodeField("ABC");
    field[34] = char(scrambler::lengthBias - 1);
    EXPECT_EQ(decodeField(field, 36), QByteArray());
    field[34] = char(scrambler::lengthBias + 37);
    EXPECT_EQ(decodeField(field, 36), QByteArray());
    field[34] = char(scrambler::lengthBias + 36);
    EXPECT_EQ(decodeField(field, 36).size(), 36);
    EXPECT_EQ(decodeField(QByteArray(36, '\0'), 36), QByteArray());
}

TEST(Scramblers, LineRoundTripAndBlankField) {
    const QByteArray line = *toWindows1251(QStringLiteral("50    Среден (3.00)"));
    const QByteArray field = *encodeLine(line);
    EXPECT_EQ(field.size(), 36);
    EXPECT_EQ(Trim_Right_Spaces(fromWindows1251(decodeLine(field))),
              QStringLiteral("50    Среден (3.00)"));
    EXPECT_EQ(Fn_Decrypt(QByteArray(36, ' ')), QString());
    EXPECT_FALSE(encodeLine(QByteArray(36, 'x')));
}

TEST(ConfigReader, SettingsRoundHalvesToEvenAndClamp) {
    const struct {
        double value;
        int16_t setting;
    } cases[] = {{2.5, 2},
                 {3.5, 4},
                 {-0.4, 0},
                 {-2.5, -2},
                 {0.5, 0},
                 {1.5, 2},
                 {32767.4, 32767},
                 {40000, 32767},
                 {-40000, -32768},
                 {1e300, 32767},
                 {std::numeric_limits<double>::infinity(), 32767},
                 {-std::numeric_limits<double>::infinity(), -32768},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundSetting(c.value), c.setting) << c.value;
    }
}

TEST(ConfigReader, GradeLines) {
    const struct {
        const char* line;
        bool accepted;
        int limit;
        const char* text;
    } cases[] = {
        {"50    Слаб", true, 50, "Слаб"},      {" 5 xxxДобър", true, 5, "Добър"},
        {"5 xxxxВърху", true, 5, "Върху"},     {"05    дума", true, 5, "дума"},
        {"ab    Отлично", true, 0, "Отлично"}, {"-5    дума", true, 0, "дума"},
        {"   5    дума", false, 0, ""},        {"50    ab", false, 0, ""},
        {"50    abc", true, 50, "abc"},        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        const GradeLine g = parseGradeLine(QString::fromUtf8(c.line));
        EXPECT_EQ(g.accepted, c.accepted) << c.line;
        if (c.accepted) {
            EXPECT_EQ(g.limit, c.limit) << c.line;
            EXPECT_EQ(g.text, QString::fromUtf8(c.text)) << c.line;
        }
    }
    EXPECT_EQ(Trim_Right_Spaces(QStringLiteral("дума \t  ")), QStringLiteral("дума \t"));
}

TEST(ConfigReader, FullFileOfEightyThreeRecords) {
    FileBuilder f;
    for (int k = 1; k <= 50; ++k) {
        f.record(k);
    }
    f.field(51, QStringLiteral("бележка")).upTo(53).field(54, QStringLiteral("ABC")).upTo(57);
    f.field(58, programVersion).upTo(70);
    for (int g = 0; g < 13; ++g) {
        f.gradeLine(71 + g, QStringLiteral("%1    Оценка %2").arg(g * 7, 2).arg(g));
    }
    ASSERT_EQ(f.bytes.size(), 48 * 83);
    const ConfigContents c = readConfigContents(f.bytes, QStringLiteral("abc"));
    EXPECT_EQ(c.config_error, std::nullopt);
    EXPECT_EQ(c.grade_count, 13);
    EXPECT_EQ(c.grade_limit[13], 84);
    EXPECT_EQ(c.grade_text[1], QStringLiteral("Оценка 0"));
    EXPECT_EQ(c.settings[Setting::ShuffledQuestions], 1);
    EXPECT_EQ(c.settings.atIndex(49), 50);
    EXPECT_EQ(c.settings.atIndex(50), 0);
    EXPECT_EQ(c.cfg_text[1], QStringLiteral("бележка"));
    EXPECT_EQ(c.cfg_text[4], QStringLiteral("ABC"));
    EXPECT_EQ(c.cfg_text[8], programVersion);
    EXPECT_EQ(c.settings.atIndex(70), 0);
}

TEST(ConfigReader, TestCodeAndVersionChecks) {
    const struct {
        const char* code;
        const char* version;
        std::optional<Message> error;
    } cases[] = {
        {"abc", "$VERSION", std::nullopt},           {"ABC", "$VERSION", std::nullopt},
        {" ABC", "$VERSION", Message::OtherTest},    {"ABD", "$VERSION", Message::OtherTest},
        {"ABC", "$VERSION ", Message::OtherVersion}, {"ABC", "$VERSION0", Message::OtherVersion},
        {"ABC", "0.99", Message::OtherVersion},      {"XYZ", "0.98", Message::OtherVersion},
    };
    for (const auto& c : cases) {
        FileBuilder f;
        f.field(54, QString::fromUtf8(c.code)).field(58, withVersion(c.version));
        EXPECT_EQ(readConfigContents(f.bytes, QStringLiteral("ABC")).config_error, c.error)
            << c.code << "|" << c.version;
    }
    // Fewer records: the checks whose records are missing do not run.
    FileBuilder short_file;
    short_file.field(54, QStringLiteral("XYZ")).upTo(57);
    EXPECT_EQ(readConfigContents(short_file.bytes, QStringLiteral("ABC")).config_error,
              Message::OtherTest);
    short_file.bytes.truncate(53 * 48);
    EXPECT_EQ(readConfigContents(short_file.bytes, QStringLiteral("ABC")).config_error,
              std::nullopt);
}

TEST(ConfigReader, RejectedGradeLinesLeaveNoGap) {
    FileBuilder f;
    f.gradeLine(71, QStringLiteral("30    Слаб"))
        .gradeLine(72, QStringLiteral("   60    скрит"))
        .gradeLine(73, QStringLiteral("40    ab"))
        .record(0)
        .gradeLine(75, QStringLiteral("70    Добър"));
    const ConfigContents c = readConfigContents(f.bytes, QStringLiteral("ABC"));
    EXPECT_EQ(c.grade_count, 2);
    EXPECT_EQ(c.grade_limit[2], 70);
    EXPECT_EQ(c.grade_text[2], QStringLiteral("Добър"));
}

TEST(ConfigReader, NeverFailsOnArbitraryBytes) {
    QByteArray bytes;
    uint32_t x = 12345;
    for (int i = 0; i < 48 * 90; ++i) {
        x = x * 1103515245 + 12345;
        bytes.append(char(x >> 16));
    }
    for (int length : {0, 1, 47, 48, 49, 48 * 54, 48 * 83 + 5, 48 * 90}) {
        const ConfigContents c = readConfigContents(bytes.left(length), QStringLiteral("ABC"));
        EXPECT_LE(c.grade_count, 13) << length;
    }
}

TEST(CheckConfigFile, MissingOrOddLengthEndsWithMessageOne) {
    const struct {
        std::optional<int> length;
        bool refused;
    } cases[] = {{std::nullopt, true}, {47, true},  {49, true},
                 {0, false},           {48, false}, {96, false}};
    for (const auto& c : cases) {
        RunSetup startup = RunSetup().questionCount(10);
        if (c.length) {
            startup.configFile(QByteArray(*c.length, '\0'));
        } else {
            startup.noConfig();
        }
        TestRun s(startup);
        s.load();
        EXPECT_EQ(s.window().ended(), c.refused) << c.length.value_or(-1);
        if (c.refused) {
            ASSERT_EQ(s.host.shown.size(), 1u);
            EXPECT_TRUE(s.host.shown[0].text.startsWith(
                QStringLiteral("1\r\nЛипсва конфигурационният файл  ") +
                s.folder().file(QStringLiteral("ABC.CFG"))));
            // A fatal message ends the program with a failure.
            EXPECT_EQ(s.host.end_requests, std::vector{ExitStatus::Failed});
            // Nothing after the fatal message: no marker, no instructions.
            EXPECT_FALSE(s.folder().exists(QStringLiteral("ABC.0AS")));
            EXPECT_TRUE(s.screen().Text_otg[InformationBox].text.isEmpty());
        } else {
            EXPECT_TRUE(s.host.shown.empty());
        }
    }
}

TEST(ReadConfig, ForeignFileEndsWithItsCode) {
    const struct {
        const char* code;
        const char* version;
        int message;
    } cases[] = {{"XYZ", "$VERSION", 54}, {"ABC", "0.99", 58}, {"XYZ", "0.99", 58}};
    for (const auto& c : cases) {
        TestRun s(RunSetup().questionCount(10).configuredBy(ConfigSource{
            QString::fromUtf8(c.code), withVersion(c.version), {{Setting::ResultFile, 1}}, {}}));
        s.load();
        EXPECT_TRUE(s.window().ended());
        ASSERT_EQ(s.host.shown.size(), 1u);
        EXPECT_TRUE(
            s.host.shown[0].text.startsWith(QString::number(c.message) + QStringLiteral("\r\n")));
        EXPECT_FALSE(s.folder().exists(QStringLiteral("ABC.0AS")));
        EXPECT_EQ(s.host.end_requests, std::vector{ExitStatus::Failed});
    }
}

TEST(ReadConfig, AdjustmentsAfterReading) {
    using enum Setting;
    TestRun s(RunSetup({{FirstQuestion, 0}, {ColourFontMenu, 0}, {MinutesPerQuestion, 2}})
                  .questionCount(10));
    s.load();
    ASSERT_FALSE(s.window().ended());
    EXPECT_EQ(s.state().config.settings[FirstQuestion], 1);
    EXPECT_FALSE(s.screen().mnu_cwiat_fint.enabled);
    EXPECT_EQ(s.clock().limit().seconds, 120);

    TestRun t(RunSetup({{FirstQuestion, 4},
                        {ColourFontMenu, 1},
                        {MinutesPerQuestion, 2},
                        {MinutesPerTest, 45}})
                  .questionCount(10));
    t.load();
    EXPECT_EQ(t.state().config.settings[FirstQuestion], 4);
    EXPECT_TRUE(t.screen().mnu_cwiat_fint.enabled);
    EXPECT_EQ(t.clock().limit().seconds, 2700);
}

TEST(ReadConfig, EmptyFileGivesZeroSettingsAndNoScale) {
    TestRun s(RunSetup().questionCount(10).configFile(QByteArray()));
    s.load();
    ASSERT_FALSE(s.window().ended());
    const RunState& st = s.state();
    EXPECT_EQ(st.config.settings[Setting::ShuffledQuestions], 0);
    EXPECT_EQ(st.config.settings[Setting::FirstQuestion], 1);
    EXPECT_EQ(st.config.grade_count, 0);
    EXPECT_EQ(s.clock().limit().seconds, 1);
}

TEST(ReadConfig, NoResultFileOffAFixedDisk) {
    TestRun s(RunSetup()
                  .on(DriveNetwork)
                  .questionCount(10)
                  .with({{Setting::ResultFile, 3}, {Setting::RetakeInterval, 2}}));
    // A result file written a moment ago would refuse the run on a fixed disk.
    s.folder().write(QStringLiteral("ABC00.TXT"), "x");
    s.load();
    ASSERT_FALSE(s.window().ended());
    EXPECT_EQ(s.state().config.settings[Setting::ResultFile], 0);
    EXPECT_TRUE(s.state().result_path.isEmpty());
    EXPECT_EQ(s.host.storage_warnings,
              QStringList{QStringLiteral(
                  "Програмата работи коректно, само ако е инсталирана на твърд диск!")});
    EXPECT_TRUE(s.host.shown.empty());
}
