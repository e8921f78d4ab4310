/*
 * Puts a configuration file into a lab folder under the name that the test code inside it gives.
 * putConfiguration reads the file within a size limit, checks that it has whole records and enough
 * of them to hold the code, and builds the target name from that code. Only then does replaceFile
 * touch the folder, with a backup name when something is already there. A failure for lack of
 * rights also yields the commands to run as root.
 */
#include "lab_configuration.h"

#include "config/config_reader.h"
#include "config/config_records.h"
#include "hostile_file.h"
#include "lab_folder.h"
#include "messages/message_catalogue.h"
#include "replaced_file.h"
#include "root_command.h"

#include <QDir>
#include <QFileInfo>

namespace vedalin::desk {

namespace {

constexpr qint64 largestConfiguration = 64 * 1024;

// A test code the program could have: the name of a file in the folder.
bool isFileNameCode(const QString& code) {
    // A leading dot would give a hidden file, or a path such as "..".
    if (code.isEmpty() || code.startsWith(u'.')) {
        return false;
    }
    // A slash would move the target out of the folder itself: "A/B" would name B.CFG in a
    // subfolder A.
    for (const QChar c : code) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c.isSpace()) {
            return false;
        }
    }
    return true;
}

} // namespace

PutConfiguration putConfiguration(const QString& file, const QString& folder) {
    PutConfiguration put;
    const HostileRead read = readHostileFile(file, largestConfiguration);
    if (!read.ok()) {
        put.refusal = QStringLiteral("„%1“ не е сложен: %2").arg(oneLine(file), read.refusal);
        return put;
    }
    using namespace config_record;
    // The record count must reach testCode before cfg_text is read at that place. With records of
    // 48 bytes, a file of 100 bytes leaves 4 over and is refused.
    if (read.bytes.isEmpty() || read.bytes.size() % configRecordSize != 0 ||
        read.bytes.size() / configRecordSize < testCode) {
        put.refusal = QStringLiteral("„%1“ не е сложен: не е конфигурационен файл с код на тест "
                                     "(%2 байта)")
                          .arg(oneLine(file))
                          .arg(read.bytes.size());
        return put;
    }
    const ConfigContents c = readConfigContents(read.bytes, QString());
    // The program writes and looks for its code in capitals.
    const QString code = c.cfg_text[testCode - textIndexBase].trimmed().toUpper();
    if (!isFileNameCode(code)) {
        put.refusal = QStringLiteral("„%1“ не е сложен: кодът на теста в него („%2“) не може да "
                                     "бъде име на файл")
                          .arg(oneLine(file), oneLine(code, 40));
        return put;
    }
    // A code stored as " bio1 " is BIO1 by now, which gives BIO1.CFG and BIO1.CFG.bak.
    const QString target = QDir(folder).filePath(code + QStringLiteral(".CFG"));
    const QString backup = target + QStringLiteral(".bak");
    // exists() follows a link and is false for a dangling one, so the link itself is asked about
    // too.
    const bool had_one = QFileInfo(target).exists() || QFileInfo(target).isSymLink();
    const Replacement done = replaceFile(target, read.bytes, had_one ? backup : QString());
    if (!done.ok()) {
        put.refusal =
            QStringLiteral("„%1“ не е сложен в „%2“: %3 (%4)")
                .arg(oneLine(file), oneLine(folder), replaceStepText(done.step, target, backup),
                     systemErrorText(done.error));
        if (wantsRights(done.error)) {
            QStringList lines;
            // The copy comes first: once install has run, the previous content is gone from the
            // target.
            if (had_one) {
                lines << rootCommand({QStringLiteral("cp"), QStringLiteral("-p"), target, backup});
            }
            lines << rootCommand({QStringLiteral("install"), QStringLiteral("-m"),
                                  QStringLiteral("0644"), file, target});
            put.root_command = lines.join(u'\n');
        }
        return put;
    }
    put.done =
        had_one
            ? QStringLiteral("Конфигурацията е сложена като %1; предишната е запазена "
                             "като %2.")
                  .arg(QFileInfo(target).fileName(), QFileInfo(backup).fileName())
            : QStringLiteral("Конфигурацията е сложена като %1.").arg(QFileInfo(target).fileName());
    return put;
}

} // namespace vedalin::desk
