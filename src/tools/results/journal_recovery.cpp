#include "journal_recovery.h"

#include "content/header.h"
#include "lab_file.h"
#include "messages/message_catalogue.h"
#include "platform/durable_file.h"
#include "platform/windows1251.h"
#include "results/answer_journal_reader.h"
#include "results/journal_results.h"
#include "results/result_file_reader.h"
#include "results/result_lines.h"
#include "results/result_records.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin {

namespace {

bool hasControl(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Why the registration is not one the program writes, or empty when it is.
// The program writes its registration texts cleaned (Replace_Commas,
// registrationField), its test code in capitals, its result file under the
// test code and the name number with the extension and separator of its
// format.
QString implausibleRegistration(const JournalRegistration& r) {
    const QString& code = r.test_code;
    if (code.isEmpty() || code != Replace_Commas(code) || code != code.toUpper() ||
        code.contains(u'/') || code.contains(u'\\') || hasControl(code) ||
        registrationField(code) != code) {
        return QStringLiteral("код на теста");
    }
    if (r.result_format < 1 || r.separator != resultSeparator(r.result_format)) {
        return QStringLiteral("вид на файла с резултати");
    }
    static const QRegularExpression number(QStringLiteral("^(0\\d+|-\\d+)\\."));
    const QString file_name = QFileInfo(r.result_path).fileName();
    const QRegularExpressionMatch m = file_name.startsWith(code)
                                          ? number.match(file_name.mid(code.size()))
                                          : QRegularExpressionMatch();
    const QString digits = m.captured(1);
    const int name_number =
        digits.startsWith(u'-') ? -digits.mid(1).toInt() : digits.mid(1).toInt();
    if (!m.hasMatch() || file_name != code + resultFileSuffix(name_number, r.result_format)) {
        return QStringLiteral("име на файла с резултати");
    }
    for (const QString* text : {&r.class_name, &r.class_number, &r.student_name}) {
        if (registrationField(Replace_Commas(*text)) != *text || hasControl(*text)) {
            return QStringLiteral("клас, номер или име");
        }
    }
    if (!QDate::fromString(r.date, QStringLiteral("MM-dd-yyyy")).isValid() ||
        !QTime::fromString(r.time, QStringLiteral("HH:mm:ss")).isValid()) {
        return QStringLiteral("дата или час");
    }
    // The answer order: the options 1..n, each once.
    QString sorted = r.option_order;
    std::sort(sorted.begin(), sorted.end());
    if (r.option_order.size() < minOptions || r.option_order.size() > maxOptions ||
        sorted != QStringLiteral("123456").left(r.option_order.size())) {
        return QStringLiteral("ред на отговорите");
    }
    return {};
}

// The question lines among the recovered lines, by question number.
QMap<int, QByteArray> questionLines(const QByteArray& lines, QChar separator) {
    QMap<int, QByteArray> out;
    for (const QByteArray& line : lines.split('\n')) {
        const QStringList fields = fromWindows1251(line).split(separator);
        if (fields.size() == result_field::lineFields &&
            fields[result_field::testCode] !=
                summaryFields(QString(), QString())[result_field::percentLabel]) {
            out.insert(fields[result_field::question].trimmed().toInt(), line + '\n');
        }
    }
    return out;
}

QString questionList(const QList<int>& questions) {
    QStringList numbers;
    for (const int q : questions) {
        numbers << QString::number(q);
    }
    return numbers.join(QStringLiteral(", "));
}

// Why the file in the test folder cannot take lines, or empty when it can:
// a result file there is a regular file of one name (or none yet), never a
// link a student put in its place.
QString unsafeResultFile(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return {};
    }
    if (S_ISLNK(st.st_mode)) {
        return QStringLiteral("на мястото на файла с резултати има символна връзка");
    }
    if (!S_ISREG(st.st_mode)) {
        return QStringLiteral("на мястото на файла с резултати има нещо, което не е обикновен "
                              "файл");
    }
    if (st.st_nlink != 1) {
        return QStringLiteral("файлът с резултати има и друго име (твърда връзка)");
    }
    return {};
}

// Why a file searched for the run was not read.
QString searchFailure(int error) {
    switch (error) {
    case ELOOP:
        return QStringLiteral("символна връзка");
    case EINVAL:
        return QStringLiteral("не е обикновен файл");
    case EFBIG:
        return QStringLiteral("по-голям от %1").arg(largestLabFileText);
    default:
        return systemErrorText(error);
    }
}

// The files of the places the teacher named that may hold runs of the result
// file: a file named is taken as it is; in a folder, its files of the result
// file's name or of that name with a user's tag.
QStringList placeFiles(const QStringList& places, const QString& result_name) {
    QStringList files;
    for (const QString& place : places) {
        const QFileInfo info(place);
        if (!info.isDir()) {
            files << place;
            continue;
        }
        for (const QFileInfo& entry :
             QDir(place).entryInfoList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name)) {
            if (resultFileNameOf(entry.fileName(), result_name)) {
                files << entry.filePath();
            }
        }
    }
    return files;
}

// The run, whole or in part, in a file outside the test folder.
struct FoundElsewhere {
    QString file;               // empty when no file holds it
    QList<int> lacking;         // questions of the journal the file lacks
    QStringList unreadable;     // files that might hold it, with the reason
    bool named_missing = false; // the file the journal names is not there
};

FoundElsewhere findElsewhere(const JournalRun& run, uid_t student, const QStringList& places,
                             const QString& test_folder_file) {
    const QString result_name = QFileInfo(run.registration.result_path).fileName();
    QStringList files = fallbackCandidates(run, accountFallbackFolders(student), student);
    for (const QString& file : placeFiles(places, result_name)) {
        if (!files.contains(file)) {
            files << file;
        }
    }
    FoundElsewhere found;
    for (const QString& file : files) {
        if (QFileInfo(file).absoluteFilePath() == QFileInfo(test_folder_file).absoluteFilePath()) {
            continue;
        }
        const SearchedFile searched = readSearchedFile(file, run.registration.separator);
        if (searched.error == ENOENT) {
            found.named_missing = found.named_missing || file == run.results_written_to;
            continue;
        }
        if (!searched.contents) {
            found.unreadable << shownPath(file) + QStringLiteral(" (") +
                                    searchFailure(searched.error) + u')';
            continue;
        }
        if (const ResultRun* in_file =
                journalRunIn(*searched.contents, run.registration, Headerless::Ignore)) {
            found.file = file;
            found.lacking = questionsLacking(*in_file, run);
            found.named_missing = false;
            return found;
        }
    }
    return found;
}

} // namespace

QStringList RecoveryOutcome::messages() const {
    QStringList texts;
    for (const RecoveryLine& line : lines) {
        if (!line.problem) {
            texts << line.text;
        }
    }
    return texts;
}

QStringList RecoveryOutcome::problems() const {
    QStringList texts;
    for (const RecoveryLine& line : lines) {
        if (line.problem) {
            texts << line.text;
        }
    }
    return texts;
}

RecoveryOutcome recoverFolder(const QString& folder, const QStringList& places) {
    RecoveryOutcome outcome;
    const auto say = [&outcome](const QString& text) {
        outcome.lines << RecoveryLine{text, false};
    };
    // A problem that leaves a journal as it is fails the recovery; one that
    // only leaves a line of a journal out does not.
    const auto note = [&outcome](const QString& text) {
        outcome.lines << RecoveryLine{text, true};
    };
    const auto fail = [&outcome, &note](const QString& text) {
        note(text);
        outcome.ok = false;
    };
    const QDir dir(folder);
    if (!dir.exists()) {
        fail(printable(folder) + QStringLiteral(": няма такава папка"));
        return outcome;
    }
    const QFileInfoList journals = dir.entryInfoList(
        {QStringLiteral("*.0AJ")}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    if (journals.isEmpty()) {
        say(QStringLiteral("В %1 няма дневник на прекъснат тест (*.0AJ).").arg(shownPath(folder)));
        return outcome;
    }
    QStringList markers;
    for (const QFileInfo& info : journals) {
        const QString name = shownPath(info.filePath());
        const LabFile file = readLabFile(info.filePath(), LinkRule::Refuse);
        if (!file.error.isEmpty()) {
            fail(name + QStringLiteral(": ") + file.error);
            continue;
        }
        if (file.lines.isEmpty()) {
            // Created, and the program stopped before it wrote anything.
            say(name + QStringLiteral(": празен дневник; изтрит."));
            QFile::remove(info.filePath());
            continue;
        }
        QByteArray bytes = file.lines.join('\n');
        if (!file.cut_tail) {
            bytes += '\n';
        }
        const JournalReading reading = readJournal(bytes);
        for (const QString& problem : reading.problems) {
            note(name + QStringLiteral(", ") + printable(problem));
        }
        if (!reading.run) {
            fail(name + QStringLiteral(": няма регистрация на ученик, дневникът не може да бъде "
                                       "възстановен"));
            continue;
        }
        const JournalRun& run = *reading.run;
        const JournalRegistration& r = run.registration;
        if (const QString what = implausibleRegistration(r); !what.isEmpty()) {
            fail(name + QStringLiteral(": регистрацията съдържа %1, каквито програмата не "
                                       "записва; дневникът не е възстановен и е запазен")
                            .arg(what));
            continue;
        }
        const QString student = printable(r.student_name);
        const QString marker = dir.filePath(r.test_code + QStringLiteral(".0AS"));
        if (QFileInfo(marker).exists() && QFileInfo(marker).size() == 0 &&
            !markers.contains(marker)) {
            markers << marker;
        }
        const QByteArray lines = recoveredResultLines(run);
        if (lines.isEmpty()) {
            say(name + QStringLiteral(": %1 не е стигнал(а) до първия въпрос, няма резултати; "
                                      "дневникът е изтрит.")
                           .arg(student));
            QFile::remove(info.filePath());
            continue;
        }
        const QString result_path = dir.filePath(QFileInfo(r.result_path).fileName());
        const QString result_name = shownPath(result_path);
        const QString whose = QStringLiteral("%1 (%2 %3)").arg(student, r.date, r.time);
        const QMap<int, QByteArray> recovered = questionLines(lines, r.separator);
        const auto incomplete = [&](const QString& why, const QList<int>& missing) {
            fail(QStringLiteral("%1: %2; работата на %3 в %4 е непълна (липсват въпроси %5); "
                                "дневникът е запазен")
                     .arg(name, why, whose, result_name, questionList(missing)));
        };
        if (const QString why = unsafeResultFile(result_path); !why.isEmpty()) {
            incomplete(why + QStringLiteral(", нищо не е записано"), recovered.keys());
            continue;
        }
        const bool exists = QFileInfo::exists(result_path);
        ResultFileContents contents;
        if (exists) {
            const LabFile result_file = readLabFile(result_path, LinkRule::Refuse);
            if (!result_file.error.isEmpty()) {
                incomplete(result_name + QStringLiteral(": ") + result_file.error,
                           recovered.keys());
                continue;
            }
            contents = readResultLines(result_file.lines, result_file.cut_tail, r.separator);
        }
        const ResultRun* in_file = journalRunIn(contents, r, Headerless::Match);
        if (!in_file) {
            // The program may have written the results elsewhere, where the
            // run is whole: a partial copy of it here would be a second run.
            struct stat st {};
            const uid_t owner = ::lstat(QFile::encodeName(info.filePath()).constData(), &st) == 0
                                    ? st.st_uid
                                    : ::getuid();
            const FoundElsewhere elsewhere = findElsewhere(run, owner, places, result_path);
            if (!elsewhere.file.isEmpty() && elsewhere.lacking.isEmpty()) {
                say(name + QStringLiteral(": работата на %1 е записана цяла в %2, не в папката "
                                          "на теста; в %3 не е дописано нищо; дневникът е "
                                          "изтрит.")
                               .arg(whose, shownPath(elsewhere.file), result_name));
                QFile::remove(info.filePath());
                continue;
            }
            if (!elsewhere.file.isEmpty()) {
                fail(QStringLiteral("%1: работата на %2 е записана в %3, но там липсват въпроси "
                                    "%4; нищо не е записано; дневникът е запазен")
                         .arg(name, whose, shownPath(elsewhere.file),
                              questionList(elsewhere.lacking)));
                continue;
            }
            if (elsewhere.named_missing) {
                fail(QStringLiteral("%1: програмата е записала резултатите на %2 в %3, а такъв "
                                    "файл няма; посочете копие от него след папката; нищо не е "
                                    "записано; дневникът е запазен")
                         .arg(name, whose, shownPath(run.results_written_to)));
                continue;
            }
            if (!elsewhere.unreadable.isEmpty()) {
                fail(QStringLiteral("%1: работата на %2 може да е записана в %3, който не може "
                                    "да бъде прочетен; нищо не е записано; дневникът е запазен")
                         .arg(name, whose, elsewhere.unreadable.join(QStringLiteral(", "))));
                continue;
            }
        }
        QByteArray to_write = lines;
        QList<int> missing = recovered.keys();
        if (in_file) {
            // Its results reached the file, maybe in part (the power lost
            // half-way): only the questions the file lacks are written, each
            // once, after no summary line, so that they complete that run.
            const QList<int> lacking = questionsLacking(*in_file, run);
            to_write.clear();
            missing.clear();
            for (auto it = recovered.cbegin(); it != recovered.cend(); ++it) {
                if (lacking.contains(it.key())) {
                    missing << it.key();
                    to_write += it.value();
                }
            }
            if (missing.isEmpty()) {
                say(name + QStringLiteral(": резултатите на %1 вече са в %2; дневникът е изтрит.")
                               .arg(student, result_name));
                QFile::remove(info.filePath());
                continue;
            }
        }
        if (const int failure = appendDurably(result_path, to_write, AppendTarget::RegularFileHere);
            failure != 0) {
            incomplete(systemErrorText(failure) + QStringLiteral(" Нищо не е записано"), missing);
            continue;
        }
        QFile::remove(info.filePath());
        if (in_file) {
            say(name + QStringLiteral(": в %1 са дописани %2 реда — въпроси %3 от работата на %4, "
                                      "чиито резултати бяха стигнали до файла отчасти.")
                           .arg(result_name)
                           .arg(missing.size())
                           .arg(questionList(missing), whose));
            continue;
        }
        say(name + QStringLiteral(": записани са %1 реда в %2 — работата на %3, прекъсната на "
                                  "позиция %4 от %5, с оценка „%6“.")
                       .arg(lines.count("\r\n"))
                       .arg(result_name, whose)
                       .arg(run.position)
                       .arg(r.question_count)
                       .arg(brokenOffGrade));
    }
    // The marker goes only once its runs are safe: after a journal left as it
    // is, the teacher has more to do first.
    if (outcome.ok) {
        for (const QString& marker : markers) {
            say(QStringLiteral("Изтрийте маркера %1, за да може тестът да бъде пуснат отново на "
                               "тази машина.")
                    .arg(shownPath(marker)));
        }
    }
    return outcome;
}

} // namespace vedalin
