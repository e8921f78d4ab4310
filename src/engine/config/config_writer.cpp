#include "config/config_writer.h"

#include "config/config_reader.h"
#include "config/config_records.h"
#include "config/scramblers.h"
#include "platform/windows1251.h"

namespace vedalin {

namespace {

QByteArray gradeLineText(const ConfigSource::Grade& grade) {
    // The limit in two characters, four the program skips, then the words.
    const QString line =
        QStringLiteral("%1").arg(grade.limit, 2) + QStringLiteral("    ") + grade.words;
    return toWindows1251Lossy(line);
}

} // namespace

Settings settingsOf(const ConfigSource& source) {
    Settings settings;
    for (auto it = source.settings.cbegin(); it != source.settings.cend(); ++it) {
        settings[it.key()] = int16_t(it.value());
    }
    return settings;
}

QByteArray writeConfigFile(const ConfigSource& source) {
    using namespace config_record;
    QByteArray file;
    for (int record = firstSetting; record <= lastGrade; ++record) {
        ConfigRecord r;
        if (record <= lastSetting) {
            r.value = source.settings.value(Setting(record - firstSetting), 0);
        }
        QByteArray text(scrambler::fieldSize, ' ');
        if (record == testCode) {
            text = encodeField(toWindows1251Lossy(source.test_code)).value_or(text);
        } else if (record == version) {
            text = encodeField(toWindows1251Lossy(source.version)).value_or(text);
        } else if (isDecodedText(record)) {
            text = *encodeField(QByteArray());
        } else if (record >= firstGrade) {
            const int g = record - firstGrade;
            // Unused grade records stay blank, which the program skips.
            if (g < source.grades.size()) {
                text = encodeLine(gradeLineText(source.grades[g])).value_or(text);
            }
        }
        r.text = text;
        file += r.toBytes();
    }
    return file;
}

} // namespace vedalin
