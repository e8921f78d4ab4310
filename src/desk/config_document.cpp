/*
 * Moves a configuration between its file and the settings the teacher edits. fresh and open fill
 * source_ and set saved_ to an image of it in the writer's bytes, which modified() later compares
 * with bytes(), so the moment at which saved_ is taken decides what counts as a change. open
 * answers with a refusal, or with a document and its notes. save runs the checks first, then
 * replaces the file, and moves path_ and saved_ on only when that worked.
 */
#include "config_document.h"

#include "base/version.h"
#include "config/config_reader.h"
#include "config/settings_index.h"
#include "hostile_file.h"
#include "messages/message_catalogue.h"
#include "replaced_file.h"
#include "starting_config.h"

#include <QFileInfo>

namespace vedalin::desk {

ConfigDocument ConfigDocument::fresh(const ConfigFor& wanted, const ConfigTarget& target) {
    ConfigDocument d;
    d.wanted_ = wanted;
    d.target_ = target;
    d.source_ = startingConfig(target.test_code, target.question_count);
    // Nothing done yet: closing loses nothing.
    d.saved_ = d.bytes();
    return d;
}

ConfigDocument::Opened ConfigDocument::open(const QString& path, const ConfigFor& wanted,
                                            const ConfigTarget& target) {
    using namespace config_record;
    Opened opened;
    const HostileRead read = readHostileFile(path, largestFile);
    if (!read.ok()) {
        opened.refusal = read.refusal;
        return opened;
    }
    const QByteArray& file = read.bytes;
    // An empty file passes, since 0 divides evenly, and gets its own note below; 100 bytes leave 4
    // over with records of 48 and are refused.
    if (file.size() % configRecordSize != 0) {
        opened.refusal = QStringLiteral("това не е конфигурационен файл: %1 байта не са цял брой "
                                        "записи по %2 байта, и програмата би го отказала")
                             .arg(file.size())
                             .arg(configRecordSize);
        return opened;
    }
    const ConfigContents c = readConfigContents(file, target.test_code);
    const qsizetype records = file.size() / configRecordSize;

    ConfigDocument d;
    d.wanted_ = wanted;
    d.target_ = target;
    d.path_ = path;
    d.source_.test_code = c.cfg_text[testCode - textIndexBase];
    d.source_.version = QString(programVersion);
    for (const SettingInfo& info : settingsIndex()) {
        d.source_.settings.insert(info.setting, c.settings[info.setting]);
    }
    for (int g = 1; g <= c.grade_count; ++g) {
        d.source_.grades.append({c.grade_limit[g], c.grade_text[g]});
    }
    // What the file was, as the writer would write it: what is saved
    // unchanged is not a change.
    ConfigSource as_read = d.source_;
    // The file's own version goes into the image while source_ has the program's, so a difference
    // between them can show as a change right after opening.
    const QString version_text = c.cfg_text[version - textIndexBase];
    as_read.version = version_text;
    d.saved_ = writeConfigFile(as_read);

    if (file.isEmpty()) {
        opened.notes << QStringLiteral("Файлът е празен: програмата го чете с всяка настройка 0 "
                                       "и без скала.");
    } else if (records < version) {
        opened.notes << QStringLiteral("Файлът има %1 записа, а не %2: липсващите настройки са 0.")
                            .arg(records)
                            .arg(lastGrade);
    }
    if (records >= version && version_text != configVersion) {
        opened.notes << QStringLiteral("Файлът е с версия „%1“, която програмата отказва; "
                                       "записан, ще бъде с версия „%2“.")
                            .arg(visibleText(version_text), configVersion);
    }
    // Filled in after saved_ was taken, so a code that comes from the target counts as an unsaved
    // change.
    if (d.source_.test_code.isEmpty()) {
        d.source_.test_code = target.test_code;
    }
    // Only settings in the index were copied to source_, so a value elsewhere is lost on saving
    // and is told here. Index 4 is named as record 5.
    for (int i = 0; i < lastSetting; ++i) {
        if (settingInfo(Setting(i)) == nullptr && c.settings.atIndex(i) != 0) {
            opened.notes << QStringLiteral("Запис %1 е %2, но програмата не го чете; записан, "
                                           "файлът ще има 0 там.")
                                .arg(i + 1)
                                .arg(c.settings.atIndex(i));
        }
    }
    opened.document = std::move(d);
    return opened;
}

void ConfigDocument::setTarget(const ConfigFor& wanted, const ConfigTarget& target) {
    wanted_ = wanted;
    target_ = target;
    // Without a code, or with a target of another build, the file keeps the code it had. saved_
    // stays, so a new code makes the document modified.
    if (!target.test_code.isEmpty() && target.kind != ConfigTarget::Kind::OtherBuild) {
        source_.test_code = target.test_code;
    }
}

ConfigDocument::Saved ConfigDocument::save(const QString& path, const QString& backup) {
    if (hasFaults(checks())) {
        return {QStringLiteral("Не е записано: настройките имат грешки (отбелязани са до "
                               "полетата си).")};
    }
    // Taken once, so that saved_ becomes exactly the bytes handed to replaceFile.
    const QByteArray file = bytes();
    const Replacement done = replaceFile(path, file, backup);
    if (!done.ok()) {
        return {QStringLiteral("Не е записано: %1 (%2).")
                    .arg(replaceStepText(done.step, path, backup), systemErrorText(done.error)),
                done.error};
    }
    path_ = path;
    saved_ = file;
    return {};
}

} // namespace vedalin::desk
