#include "config/config_reader.h"

#include "config/config_records.h"
#include "config/scramblers.h"
#include "content/header.h"
#include "messages/message_codes.h"
#include "platform/windows1251.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

namespace vedalin {

ConfigRecord ConfigRecord::fromBytes(const QByteArray& bytes) {
    // A record is cleared before it is read, so a short one reads as zeros.
    QByteArray full = bytes.left(configRecordSize);
    full.append(QByteArray(configRecordSize - full.size(), '\0'));
    ConfigRecord r;
    r.value = qFromLittleEndian<double>(full.constData());
    r.reserved1 = qFromLittleEndian<int16_t>(full.constData() + 8);
    r.reserved2 = qFromLittleEndian<int16_t>(full.constData() + 10);
    r.text = full.mid(12, scrambler::fieldSize);
    return r;
}

QByteArray ConfigRecord::toBytes() const {
    QByteArray bytes(configRecordSize, '\0');
    qToLittleEndian<double>(value, bytes.data());
    qToLittleEndian<int16_t>(reserved1, bytes.data() + 8);
    qToLittleEndian<int16_t>(reserved2, bytes.data() + 10);
    const QByteArray field =
        text.left(scrambler::fieldSize).leftJustified(scrambler::fieldSize, ' ');
    std::memcpy(bytes.data() + 12, field.constData(), scrambler::fieldSize);
    return bytes;
}

int16_t roundSetting(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // nearbyint rounds halves to the even neighbour in the default mode.
    const double rounded = std::nearbyint(value);
    if (rounded <= std::numeric_limits<int16_t>::min()) {
        return std::numeric_limits<int16_t>::min();
    }
    if (rounded >= std::numeric_limits<int16_t>::max()) {
        return std::numeric_limits<int16_t>::max();
    }
    return int16_t(rounded);
}

QString Trim_Right_Spaces(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ') {
        --end;
    }
    return text.left(end);
}

QString Decode_Field(const QByteArray& text, int length) {
    return fromWindows1251(decodeField(text, length));
}

QString Fn_Decrypt(const QByteArray& text) {
    return fromWindows1251(decodeLine(text));
}

GradeLine parseGradeLine(const QString& line) {
    GradeLine grade;
    if (line.startsWith(QStringLiteral("   ")) || line.size() <= 8) {
        return grade;
    }
    grade.accepted = true;
    // A negative limit ("-5") reads 0; two characters give at most 99.
    grade.limit = uint8_t(std::max<long long>(0, leadingNumber(line.left(2))));
    grade.text = line.mid(6);
    return grade;
}

ConfigContents readConfigContents(const QByteArray& file, const QString& test_code) {
    using namespace config_record;
    ConfigContents c;
    const qsizetype records = file.size() / configRecordSize;
    int g = 1;
    for (qsizetype i = 1; i <= records; ++i) {
        const ConfigRecord record =
            ConfigRecord::fromBytes(file.mid((i - 1) * configRecordSize, configRecordSize));
        if (i <= lastSetting) {
            c.settings.atIndex(int(i) - firstSetting) = roundSetting(record.value);
        }
        if (isDecodedText(int(i))) {
            c.cfg_text[i - textIndexBase] = Decode_Field(record.text, scrambler::fieldSize);
            if (i == testCode && test_code.toUpper() != c.cfg_text[i - textIndexBase].toUpper()) {
                c.config_error = Message::OtherTest;
            }
            if (i == version && c.cfg_text[i - textIndexBase] != configVersion) {
                c.config_error = Message::OtherVersion;
            }
        }
        if (i >= firstGrade && i <= lastGrade) {
            const GradeLine grade = parseGradeLine(Trim_Right_Spaces(Fn_Decrypt(record.text)));
            if (grade.accepted) {
                c.grade_limit[g] = grade.limit;
                c.grade_text[g] = grade.text;
                c.grade_count = uint8_t(g);
                ++g;
            }
        }
    }
    return c;
}

} // namespace vedalin
