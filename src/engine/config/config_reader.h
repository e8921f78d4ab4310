#pragma once

#include "base/limits.h"
#include "base/version.h"
#include "config/config_records.h"
#include "config/settings.h"
#include "messages/message_codes.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace vedalin {

inline constexpr int configRecordSize = config_record::recordSize;
inline constexpr QLatin1StringView configVersion = programVersion;

// One 48-byte record: a little-endian double, two reserved 16-bit numbers and
// 36 bytes of Windows-1251 text.
struct ConfigRecord {
    double value = 0;
    int16_t reserved1 = 0;
    int16_t reserved2 = 0;
    QByteArray text; // 36 bytes

    static ConfigRecord fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;
};

// What a configuration file holds, read by the rules of the program: the
// settings, the decoded text records and the accepted grade lines. Reading
// never fails on any bytes; a failed check is the message it ends the start
// with, in config_error.
struct ConfigContents {
    Settings settings;
    std::array<QString, configTextSlots> cfg_text;
    std::array<uint8_t, gradeSlots> grade_limit{};
    std::array<QString, gradeSlots> grade_text;
    uint8_t grade_count = 0;
    std::optional<Message> config_error;
};

ConfigContents readConfigContents(const QByteArray& file, const QString& test_code);

// The nearest whole number, halves to the even neighbour, clamped into the
// signed 16-bit range; NaN reads 0.
int16_t roundSetting(double value);

// A decoded grade line, trailing blanks removed: accepted unless its first
// three characters are blanks or it has 8 characters or fewer.
struct GradeLine {
    bool accepted = false;
    uint8_t limit = 0;
    QString text;
};
GradeLine parseGradeLine(const QString& line);

// The text without its trailing blanks (U+0020 only).
QString Trim_Right_Spaces(const QString& text);
// A scrambled text field of records 51..59, decoded and read as Windows-1251.
QString Decode_Field(const QByteArray& text, int length);
// A scrambled grade line of records 71..83, decoded and read as Windows-1251.
QString Fn_Decrypt(const QByteArray& text);

} // namespace vedalin
