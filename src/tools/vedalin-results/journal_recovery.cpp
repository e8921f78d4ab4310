#include "journal_recovery.h"

#include "content/header.h"
#include "lab_file.h"
#include "messages/message_catalogue.h"
#include "platform/durable_file.h"
#include "platform/windows1251.h"
#include "results/answer_journal_reader.h"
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
#include <sys/stat.h>

namespace vedalin {

namespace {

// A text as it reads back from the result file.
QString asWritten(const QString& text) {
    return fromWindows1251(toWindows1251Lossy(text));
}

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

// The journal's run in the result file, if the file holds results of it:
// the run of its header line, or (the header in another file, or deleted in
// replace mode) the latest results of the same student without a header.
const ResultRun* runWithResults(const ResultFileContents& contents, const JournalRegistration& r) {
    const QStringList who{asWritten(r.test_code).trimmed(), asWritten(r.class_name).trimmed(),
                          asWritten(r.class_number).trimmed(), asWritten(r.student_name)};
    const auto same_student = [&who](const ResultRun& run) {
        return QStringList{run.test_code, run.class_name, run.class_number, run.student_name} ==
               who;
    };
    for (const ResultRun& run : contents.runs) {
        if (same_student(run) && run.has_header &&
            run.date.toString(QStringLiteral("MM-dd-yyyy")) == r.date &&
            run.time.toString(QStringLiteral("HH:mm:ss")) == r.time &&
            run.option_order == r.option_order) {
            return run.has_results ? &run : nullptr;
        }
    }
    const ResultRun* latest = nullptr;
    for (const ResultRun& run : contents.runs) {
        if (same_student(run) && !run.has_header && run.has_results) {
            latest = &run;
        }
    }
    return latest;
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

} // namespace

RecoveryOutcome recoverFolder(const QString& folder) {
    RecoveryOutcome outcome;
    const QDir dir(folder);
    if (!dir.exists()) {
        outcome.problems << printable(folder) + QStringLiteral(": няма такава папка");
        outcome.ok = false;
        return outcome;
    }
    const QFileInfoList journals = dir.entryInfoList(
        {QStringLiteral("*.0AJ")}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    if (journals.isEmpty()) {
        outcome.messages << QStringLiteral("В %1 няма дневник на прекъснат тест (*.0AJ).")
                                .arg(shownPath(folder));
        return outcome;
    }
    QStringList markers;
    for (const QFileInfo& info : journals) {
        const QString name = shownPath(info.filePath());
        const LabFile file = readLabFile(info.filePath(), LinkRule::Refuse);
        if (!file.error.isEmpty()) {
            outcome.problems << name + QStringLiteral(": ") + file.error;
            outcome.ok = false;
            continue;
        }
        if (file.lines.isEmpty()) {
            // Created, and the program stopped before it wrote anything.
            outcome.messages << name + QStringLiteral(": празен дневник; изтрит.");
            QFile::remove(info.filePath());
            continue;
        }
        QByteArray bytes = file.lines.join('\n');
        if (!file.cut_tail) {
            bytes += '\n';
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
        if (const QString what = implausibleRegistration(r); !what.isEmpty()) {
            outcome.problems << name + QStringLiteral(": регистрацията съдържа %1, каквито "
                                                      "програмата не записва; дневникът не е "
                                                      "възстановен и е запазен")
                                           .arg(what);
            outcome.ok = false;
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
            outcome.messages << name + QStringLiteral(": %1 не е стигнал(а) до първия въпрос, "
                                                      "няма резултати; дневникът е изтрит.")
                                           .arg(student);
            QFile::remove(info.filePath());
            continue;
        }
        const QString result_path = dir.filePath(QFileInfo(r.result_path).fileName());
        const QString result_name = shownPath(result_path);
        const QMap<int, QByteArray> recovered = questionLines(lines, r.separator);
        const auto incomplete = [&](const QString& why, const QList<int>& missing) {
            outcome.problems << QStringLiteral("%1: %2; работата на %3 (%4 %5) в %6 е непълна "
                                               "(липсват въпроси %7); дневникът е запазен")
                                    .arg(name, why, student, r.date, r.time, result_name,
                                         questionList(missing));
            outcome.ok = false;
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
        const ResultRun* in_file = runWithResults(contents, r);
        QByteArray to_write = lines;
        QList<int> missing = recovered.keys();
        if (in_file) {
            // Its results reached the file, maybe in part (the power lost
            // half-way): only the questions the file lacks are written, each
            // once, after no summary line, so that they complete that run.
            QSet<int> present;
            for (const QuestionRecord& a : in_file->answers) {
                present.insert(a.question);
            }
            to_write.clear();
            missing.clear();
            for (auto it = recovered.cbegin(); it != recovered.cend(); ++it) {
                if (!present.contains(it.key())) {
                    missing << it.key();
                    to_write += it.value();
                }
            }
            if (missing.isEmpty()) {
                outcome.messages << name + QStringLiteral(": резултатите на %1 вече са в %2; "
                                                          "дневникът е изтрит.")
                                               .arg(student, result_name);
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
            outcome.messages << name + QStringLiteral(": в %1 са дописани %2 реда — въпроси %3 от "
                                                      "работата на %4 (%5 %6), чиито резултати "
                                                      "бяха стигнали до файла отчасти.")
                                           .arg(result_name)
                                           .arg(missing.size())
                                           .arg(questionList(missing), student, r.date, r.time);
            continue;
        }
        outcome.messages << name + QStringLiteral(": записани са %1 реда в %2 — работата на %3 "
                                                  "(%4 %5), прекъсната на позиция %6 от %7, "
                                                  "с оценка „%8“.")
                                       .arg(lines.count("\r\n"))
                                       .arg(result_name, student, r.date, r.time)
                                       .arg(run.position)
                                       .arg(r.question_count)
                                       .arg(brokenOffGrade);
    }
    for (const QString& marker : markers) {
        outcome.messages << QStringLiteral("Изтрийте маркера %1, за да може тестът да бъде "
                                           "пуснат отново на тази машина.")
                                .arg(shownPath(marker));
    }
    return outcome;
}

} // namespace vedalin
