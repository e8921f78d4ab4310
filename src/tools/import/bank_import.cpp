/*
 * Carries one import from the caller's choices to a written test folder, in steps that each may
 * end it early. The bytes of the bank become a Bank, the Bank an ImportPlan, and the plan a folder
 * on disk. The caller's progress is asked between the steps, so a stop takes effect there and not
 * in the middle of one. Messages and status gather in the ImportedBank that is returned on success
 * and failure alike.
 */
#include "bank_import.h"

#include "bank_file.h"
#include "bulgarian_count.h"
#include "content/header.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace vedalin {

namespace {

const QString nothingWritten = u"; нищо не е записано"_s;

// Returns false so that a caller with a bool result can report the failure and pass it on in one
// statement.
bool failed(ImportedBank& imported, const QString& text, const QString& file) {
    imported.fault(text).in(file);
    imported.status = tool::Status::Failed;
    return false;
}

// Whether the caller lets the work go on after that step.
bool goOn(ImportedBank& imported, const tool::Progress& progress, int done) {
    if (tool::goOn(progress, done, importSteps)) {
        return true;
    }
    return failed(imported, u"vedalin-import: вносът е прекъснат"_s + nothingWritten, QString());
}

// Choices a window may give that the command line refuses before.
bool choicesTaken(ImportedBank& imported, const ImportChoices& choices) {
    // A value of 0 means that the caller chose nothing and passes unchecked. Both rows are gone
    // through before the result is given, so two wrong choices give two messages.
    const struct {
        int value;
        int least;
        int most;
        QString what;
    } counts[] = {
        {choices.options, minOptions, maxOptions, u"отговорите на въпрос"_s},
        {choices.questions, minQuestions, maxQuestions - 1, u"въпросите на теста"_s},
    };
    for (const auto& c : counts) {
        if (c.value != 0 && (c.value < c.least || c.value > c.most)) {
            imported.fault(
                u"%1 са от %2 до %3, а не %4"_s.arg(c.what).arg(c.least).arg(c.most).arg(c.value));
            imported.status = tool::Status::WrongUse;
        }
    }
    return imported.status != tool::Status::WrongUse;
}

// The line on what was done: the test, its folder, what the lines above say.
QString summary(const ImportedBank& imported, const QString& source_name, const QString& path) {
    // Both the folder and the format must be set before this is called, since they are
    // dereferenced without a test.
    const ContentFolder& folder = *imported.folder;
    QString line = u"%1 (%2): тестът %3 с %4 въпроса с по %5 отговора е в папката %6"_s
                       .arg(source_name, formatName(*imported.format), folder.code)
                       .arg(folder.questions)
                       .arg(folder.options)
                       .arg(path);
    QStringList told;
    if (const int skipped = imported.skipped_questions; skipped > 0) {
        told << u"%1 %2"_s.arg(skipped == 1 ? u"пропуснат е"_s : u"пропуснати са"_s,
                               questionsCounted(skipped));
    }
    if (imported.warnings > 0) {
        told << u"предупреждения: %1"_s.arg(imported.warnings);
    }
    if (!told.isEmpty()) {
        line += u"; "_s + told.join(u"; "_s) + u" (вижте редовете по-горе)"_s;
    }
    return line + u"."_s;
}

} // namespace

ImportedBank importBank(const ImportOptions& options, const tool::Progress& progress) {
    ImportedBank imported;
    if (!choicesTaken(imported, options.choices)) {
        return imported;
    }
    if (options.output.isEmpty()) {
        imported.fault(u"няма папка за теста"_s);
        imported.status = tool::Status::WrongUse;
        return imported;
    }
    if (!goOn(imported, progress, 0)) {
        return imported;
    }
    const QString& path = options.bank;
    const QString source_name = QFileInfo(path).fileName();
    QFile file(path);
    // When the path is not a regular file, open is not tried, the file has no error of its own and
    // the message goes without the part in brackets.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        failed(imported,
               path + u": файлът не може да бъде прочетен"_s +
                   (file.error() != QFile::NoError ? u" ("_s + file.errorString() + u")"_s
                                                   : QString()),
               path);
        return imported;
    }
    const QByteArray bytes = file.readAll();
    if (!goOn(imported, progress, 1)) {
        return imported;
    }
    // A format the caller names wins over what the file looks like.
    const BankFormat format = options.format ? *options.format : detectFormat(bytes, source_name);
    imported.format = format;
    QString note;
    const Bank bank = readBank(bytes, format, &note);
    // These come before the check of bank.error, so that a remark on the encoding or the format is
    // seen also when reading fails. They do not enter imported.warnings, and so do not by
    // themselves change the final status.
    for (const QString& said : {note, bank.hint}) {
        if (!said.isEmpty()) {
            imported.warning(source_name + u": "_s + said).in(path);
        }
    }
    if (!bank.error.isEmpty()) {
        failed(imported, source_name + u": "_s + bank.error, path);
        return imported;
    }
    if (!goOn(imported, progress, 2)) {
        return imported;
    }
    const ImportPlan plan = planImport(bank, format, source_name, options.choices);
    // The plan knows only the file's name; here its lines get the full path and keep their line
    // numbers. This runs before the plan is checked, so a failed import still tells which
    // questions were left out.
    for (const tool::Message& line : plan.skipped + plan.warnings) {
        imported.messages << tool::Message(line).in(path, line.line);
    }
    imported.skipped_questions = plan.skipped_questions;
    imported.warnings = int(plan.warnings.size());
    if (!plan.folder) {
        failed(imported, source_name + u": "_s + plan.error + nothingWritten, path);
        return imported;
    }
    if (!goOn(imported, progress, 3)) {
        return imported;
    }
    QString error;
    if (!writeContentFolder(*plan.folder, options.output, &error)) {
        failed(imported, u"vedalin-import: "_s + error + nothingWritten, options.output);
        return imported;
    }
    // Set only after the folder is on disk, and before summary, which reads it.
    imported.folder = plan.folder;
    imported.info(summary(imported, source_name, options.output)).in(options.output);
    // The answer is ignored: the folder is already in place, so there is nothing left to stop.
    tool::goOn(progress, importSteps, importSteps);
    imported.status = imported.skipped_questions > 0 || imported.warnings > 0
                          ? tool::Status::DoneWithWarnings
                          : tool::Status::Done;
    return imported;
}

} // namespace vedalin
