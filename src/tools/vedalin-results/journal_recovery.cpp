#include "journal_recovery.h"

#include "platform/windows1251.h"
#include "result_file_reader.h"
#include "results/answer_journal_reader.h"
#include "config/message_catalogue.h"
#include "platform/durable_file.h"
#include "results/result_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vedalin {

namespace {

// A text as it reads back from the result file.
QString asWritten(const QString& text) {
    return fromWindows1251(toWindows1251Lossy(text));
}

// Whether the result file already holds the results of the journal's run:
// after its own header line, or (the header elsewhere, or deleted in replace
// mode) as results of the same student without a header.
bool resultsAlreadyWritten(const JournalRun& run, const QString& result_path) {
    QFile file(result_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const JournalRegistration& r = run.registration;
    const ResultFileContents contents = readResultFile(file.readAll(), r.separator);
    const QStringList who{asWritten(r.test_code), asWritten(r.class_name),
                          asWritten(r.class_number), asWritten(r.student_name)};
    bool header_found = false;
    for (const ResultRun& found : contents.runs) {
        if (QStringList{found.test_code, found.class_name, found.class_number,
                        found.student_name} != who) {
            continue;
        }
        if (found.has_header && found.date.toString(QStringLiteral("MM-dd-yyyy")) == r.date &&
            found.time.toString(QStringLiteral("HH:mm:ss")) == r.time &&
            found.option_order == r.option_order) {
            if (found.has_results) {
                return true;
            }
            header_found = true;
        }
    }
    if (header_found) {
        return false;
    }
    for (const ResultRun& found : contents.runs) {
        if (!found.has_header && found.has_results &&
            QStringList{found.test_code, found.class_name, found.class_number,
                        found.student_name} == who) {
            return true;
        }
    }
    return false;
}

} // namespace

RecoveryOutcome recoverFolder(const QString& folder) {
    RecoveryOutcome outcome;
    const QDir dir(folder);
    if (!dir.exists()) {
        outcome.problems << folder + QStringLiteral(": няма такава папка");
        outcome.ok = false;
        return outcome;
    }
    const QFileInfoList journals =
        dir.entryInfoList({QStringLiteral("*.0AJ")}, QDir::Files | QDir::Hidden, QDir::Name);
    if (journals.isEmpty()) {
        outcome.messages << QStringLiteral("В %1 няма дневник на прекъснат тест (*.0AJ).")
                                .arg(QDir::toNativeSeparators(folder));
        return outcome;
    }
    QStringList markers;
    for (const QFileInfo& info : journals) {
        const QString name = QDir::toNativeSeparators(info.filePath());
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            outcome.problems << name + QStringLiteral(": ") + file.errorString();
            outcome.ok = false;
            continue;
        }
        const QByteArray bytes = file.readAll();
        file.close();
        if (bytes.isEmpty()) {
            // Created, and the program stopped before it wrote anything.
            outcome.messages << name + QStringLiteral(": празен дневник; изтрит.");
            QFile::remove(info.filePath());
            continue;
        }
        const JournalReading reading = readJournal(bytes);
        for (const QString& problem : reading.problems) {
            outcome.problems << name + QStringLiteral(", ") + problem;
        }
        if (!reading.run) {
            outcome.problems << name + QStringLiteral(": няма регистрация на ученик, "
                                                      "дневникът не може да бъде възстановен");
            outcome.ok = false;
            continue;
        }
        const JournalRun& run = *reading.run;
        const JournalRegistration& r = run.registration;
        const QString marker = dir.filePath(r.test_code + QStringLiteral(".0AS"));
        if (QFileInfo(marker).exists() && QFileInfo(marker).size() == 0 &&
            !markers.contains(marker)) {
            markers << marker;
        }
        const QByteArray lines = recoveredResultLines(run);
        if (lines.isEmpty()) {
            outcome.messages << name + QStringLiteral(": %1 не е стигнал(а) до първия въпрос, "
                                                      "няма резултати; дневникът е изтрит.")
                                           .arg(r.student_name);
            QFile::remove(info.filePath());
            continue;
        }
        const QString result_path = dir.filePath(QFileInfo(r.result_path).fileName());
        const QString result_name = QDir::toNativeSeparators(result_path);
        if (resultsAlreadyWritten(run, result_path)) {
            outcome.messages << name + QStringLiteral(": резултатите на %1 вече са в %2; "
                                                      "дневникът е изтрит.")
                                           .arg(r.student_name, result_name);
            QFile::remove(info.filePath());
            continue;
        }
        if (const int failure = appendDurably(result_path, lines); failure != 0) {
            outcome.problems << result_name + QStringLiteral(": ") + systemErrorText(failure);
            outcome.ok = false;
            continue;
        }
        QFile::remove(info.filePath());
        outcome.messages << name + QStringLiteral(": записани са %1 реда в %2 — работата на %3 "
                                                  "(%4 %5), прекъсната на позиция %6 от %7, "
                                                  "с оценка „%8“.")
                                       .arg(lines.count("\r\n"))
                                       .arg(result_name, r.student_name, r.date, r.time)
                                       .arg(run.position)
                                       .arg(r.question_count)
                                       .arg(brokenOffGrade);
    }
    for (const QString& marker : markers) {
        outcome.messages << QStringLiteral("Изтрийте маркера %1, за да може тестът да бъде "
                                           "пуснат отново на тази машина.")
                                .arg(QDir::toNativeSeparators(marker));
    }
    return outcome;
}

} // namespace vedalin
