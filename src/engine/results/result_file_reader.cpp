#include "results/result_file_reader.h"

#include "content/header.h"
#include "platform/windows1251.h"
#include "results/result_lines.h"
#include "results/result_records.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace vedalin {

namespace {

using namespace result_field;

// Labels are compared without the blanks around them, which a spreadsheet's
// "trim spaces" takes away.
QStringList trimmed(const QStringList& fields) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields) {
        out << f.trimmed();
    }
    return out;
}

const QStringList& columnTitles() {
    static const QStringList titles = trimmed(columnTitleFields());
    return titles;
}

// The labels after the grade words of a summary line.
const QStringList& summaryLabels() {
    static const QStringList labels = trimmed(summaryFields(QString(), QString()).mid(grade + 1));
    return labels;
}

const QStringList& headerLabels() {
    static const QStringList labels =
        trimmed(headerFields({QString(), QString(), QString(), QString()}, QDateTime(), QString()));
    return labels;
}

const QString& summaryStart() {
    static const QString label = summaryFields(QString(), QString())[percentLabel].trimmed();
    return label;
}

const QString& gradeWordsLabel() {
    static const QString label = summaryFields(QString(), QString())[gradeLabel].trimmed();
    return label;
}

enum class LineKind { Empty, Titles, Header, Summary, Question, Bad };

struct ParsedLine {
    LineKind kind = LineKind::Bad;
    QString reason;
    QStringList fields;
    QStringList who; // code, class, number, name of header and question lines
    QDate date;
    QTime time;
    QString option_order;
    int percent = 0;
    QString grade;
    QuestionRecord answer;
};

ParsedLine bad(const QString& reason) {
    ParsedLine line;
    line.reason = reason;
    return line;
}

// A number in the number-text form (a blank or a minus sign, then digits).
std::optional<int> wholeNumber(const QString& field) {
    bool ok = false;
    const int n = field.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<double> decimalNumber(const QString& field) {
    bool ok = false;
    const double n = field.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

bool validOptionOrder(const QString& order) {
    QSet<QChar> seen;
    for (const QChar c : order) {
        if (c < u'1' || c > u'9' || seen.contains(c)) {
            return false;
        }
        seen.insert(c);
    }
    return !order.isEmpty();
}

// The test code and the registration texts of a header or question line. A
// number or class chosen from its list begins with a blank (" 2", " 9б"), a
// typed one does not ("2"): both are the same number and class.
QStringList whoOf(const QStringList& f) {
    return {f[testCode].trimmed(), f[className].trimmed(), f[classNumber].trimmed(),
            f[studentName]};
}

ParsedLine parseHeader(const QStringList& f) {
    ParsedLine line;
    line.kind = LineKind::Header;
    line.date = QDate::fromString(f[date].trimmed(), QStringLiteral("MM-dd-yyyy"));
    line.time = QTime::fromString(f[time].trimmed(), QStringLiteral("HH:mm:ss"));
    if (!line.date.isValid() || !line.time.isValid()) {
        return bad(QStringLiteral("заглавен ред с неверни дата или час"));
    }
    line.option_order = f[optionOrder].trimmed();
    if (!validOptionOrder(line.option_order)) {
        return bad(QStringLiteral("заглавен ред с неверен ред на отговорите"));
    }
    line.who = whoOf(f);
    return line;
}

ParsedLine parseSummary(const QStringList& f, QChar separator) {
    ParsedLine line;
    line.kind = LineKind::Summary;
    const QString percent_text = f[percent].trimmed();
    const std::optional<int> value =
        percent_text.endsWith(u'%') ? wholeNumber(percent_text.chopped(1)) : std::nullopt;
    if (!value) {
        return bad(QStringLiteral("обобщаващ ред с неверен процент"));
    }
    line.percent = *value;
    // A grade text with the separator in it spans several fields.
    line.grade = f.mid(grade, f.size() - grade - summaryLabels().size()).join(separator);
    return line;
}

ParsedLine parseQuestion(const QStringList& f) {
    ParsedLine line;
    line.kind = LineKind::Question;
    QuestionRecord& a = line.answer;
    const std::optional<int> question = wholeNumber(f[result_field::question]);
    const std::optional<int> answer = wholeNumber(f[result_field::answer]);
    // "validity_key", such as " 1_ 2"; without the "_" both parts fail.
    const qsizetype underscore = std::max<qsizetype>(f[validityAndKey].indexOf(u'_'), 0);
    const std::optional<int> validity = wholeNumber(f[validityAndKey].left(underscore));
    const std::optional<double> key = decimalNumber(f[validityAndKey].mid(underscore + 1));
    const std::optional<double> weight = decimalNumber(f[result_field::weight]);
    const std::optional<int> seconds = wholeNumber(f[result_field::seconds]);
    const std::optional<int> attempts = wholeNumber(f[result_field::attempts]);
    const QString flags = f[helpFlags].trimmed();
    if (!question || *question < 1 || *question > maxQuestions) {
        return bad(QStringLiteral("неверен номер на въпрос"));
    }
    if (!answer || *answer < 0 || *answer > 9 || !validity || *validity < -1 || *validity > 1 ||
        !key) {
        return bad(QStringLiteral("неверни отговор или валидност"));
    }
    // Unanswered exactly when the validity is 0, and a right answer is the key.
    if ((*answer == 0) != (*validity == 0) || (*validity == 1 && *answer != *key)) {
        return bad(QStringLiteral("отговорът и валидността си противоречат"));
    }
    if (!weight || !seconds || !attempts || *attempts < 0 || *attempts > 255) {
        return bad(QStringLiteral("неверни тежест, време или брой опити"));
    }
    if (!flags.startsWith(u'_') || !validHelpFlags(QStringView(flags).mid(1))) {
        return bad(QStringLiteral("неверни указания"));
    }
    a.question = *question;
    a.answer = *answer;
    a.validity = *validity;
    a.key = *key;
    a.weight = *weight;
    a.seconds = *seconds;
    a.attempts = *attempts;
    a.help_flags = flags.mid(1);
    line.who = whoOf(f);
    return line;
}

ParsedLine parseLine(const QString& text, QChar separator) {
    if (text.isEmpty()) {
        ParsedLine line;
        line.kind = LineKind::Empty;
        return line;
    }
    const QStringList f = text.split(separator);
    ParsedLine line;
    // Whether the fields from `from` on are the labels.
    const auto labelsAt = [&f](const QStringList& labels, qsizetype from) {
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (from + i >= f.size() || f[from + i].trimmed() != labels[i]) {
                return false;
            }
        }
        return true;
    };
    if (f.size() == columnTitles().size() && trimmed(f) == columnTitles()) {
        line.kind = LineKind::Titles;
    } else if (f.size() >= lineFields && f[percentLabel].trimmed() == summaryStart() &&
               f[gradeLabel].trimmed() == gradeWordsLabel() &&
               labelsAt(summaryLabels(), f.size() - summaryLabels().size())) {
        line = parseSummary(f, separator);
    } else if (f.size() != lineFields) {
        return bad(QStringLiteral("%1 полета вместо %2").arg(f.size()).arg(lineFields));
    } else if (f[dateLabel].trimmed() == headerLabels()[dateLabel] &&
               f[timeLabel].trimmed() == headerLabels()[timeLabel] &&
               f[optionOrderLabel].trimmed() == headerLabels()[optionOrderLabel] &&
               f[extraLabel].trimmed() == headerLabels()[extraLabel]) {
        line = parseHeader(f);
    } else {
        line = parseQuestion(f);
    }
    line.fields = f;
    return line;
}

// The summary line and question lines written at the end of one run.
struct ResultsBlock {
    std::optional<ParsedLine> summary;
    QList<ParsedLine> questions;
    QList<int> question_lines; // the line number of each question line
    int first_line = 0;
    QSet<int> numbers;

    bool empty() const { return !summary && questions.isEmpty(); }
};

class Assembler {
public:
    Assembler(ResultFileContents& out, const QString& source) : out_(out), source_(source) {}

    void header(const ParsedLine& line, int number) {
        close();
        ResultRun run;
        setWho(run, line.who);
        run.has_header = true;
        run.date = line.date;
        run.time = line.time;
        run.option_order = line.option_order;
        run.key = headerKey(run);
        run.source = where(number);
        out_.runs << run;
    }

    void summary(const ParsedLine& line, int number) {
        close();
        block_.summary = line;
        block_.first_line = number;
    }

    void question(const ParsedLine& line, int number) {
        if (!block_.questions.isEmpty() && block_.questions.first().who != line.who) {
            close();
        }
        if (block_.empty()) {
            block_.first_line = number;
        }
        if (block_.numbers.contains(line.answer.question)) {
            out_.problems << ReadProblem{number,
                                         QStringLiteral("въпрос %1 на същия ученик вече е прочетен")
                                             .arg(line.answer.question)};
            return;
        }
        block_.numbers.insert(line.answer.question);
        block_.questions << line;
        block_.question_lines << number;
    }

    void close() {
        if (block_.empty()) {
            return;
        }
        if (!block_.summary) {
            completeEarlierRun();
            block_ = ResultsBlock();
            return;
        }
        ResultRun* target = findTarget();
        ResultRun fresh;
        if (!target) {
            if (block_.questions.isEmpty()) {
                // A damaged line, or a replace-mode file cut after its
                // summary: whose results these were is not known.
                out_.problems << ReadProblem{block_.first_line,
                                             QStringLiteral("обобщаващ ред без заглавен ред и без "
                                                            "редове на въпроси")};
                block_ = ResultsBlock();
                return;
            }
            setWho(fresh, block_.questions.first().who);
            fresh.source = where(block_.first_line);
            target = &fresh;
        }
        target->has_results = true;
        target->percent = block_.summary->percent;
        target->grade = block_.summary->grade;
        addAnswers(*target);
        if (target == &fresh) {
            fresh.key = resultsKey(fresh);
            out_.runs << fresh;
        }
        block_ = ResultsBlock();
    }

private:
    // The latest run of the same student with a header and no results yet;
    // a summary without question lines names no student and goes to the
    // last run only.
    ResultRun* findTarget() {
        if (block_.questions.isEmpty()) {
            if (!out_.runs.isEmpty() && out_.runs.last().has_header &&
                !out_.runs.last().has_results) {
                return &out_.runs.last();
            }
            return nullptr;
        }
        const QStringList& who = block_.questions.first().who;
        for (qsizetype i = out_.runs.size() - 1; i >= 0; --i) {
            ResultRun& run = out_.runs[i];
            if (run.has_header && !run.has_results && whoOfRun(run) == who) {
                return &run;
            }
        }
        return nullptr;
    }

    // Question lines after no summary line: the rest of a run whose results
    // reached the file in part, added by a recovery. They go to the latest
    // run of the student with results and without these questions; with
    // none, they are part of no run this file holds, and are left out.
    void completeEarlierRun() {
        const QStringList& who = block_.questions.first().who;
        for (qsizetype i = out_.runs.size() - 1; i >= 0; --i) {
            ResultRun& run = out_.runs[i];
            if (!run.has_results || whoOfRun(run) != who) {
                continue;
            }
            const bool lacks_them = std::none_of(
                run.answers.cbegin(), run.answers.cend(),
                [this](const QuestionRecord& a) { return block_.numbers.contains(a.question); });
            if (lacks_them) {
                addAnswers(run);
                if (!run.has_header) {
                    run.key = resultsKey(run);
                }
                return;
            }
        }
        for (const int line : block_.question_lines) {
            out_.problems << ReadProblem{line, QStringLiteral("ред на въпрос без обобщаващ ред "
                                                              "преди него")};
        }
    }

    void addAnswers(ResultRun& run) {
        for (const ParsedLine& q : block_.questions) {
            run.answers << q.answer;
        }
        std::sort(run.answers.begin(), run.answers.end(),
                  [](const QuestionRecord& a, const QuestionRecord& b) {
                      return a.question < b.question;
                  });
    }

    static QStringList whoOfRun(const ResultRun& run) {
        return {run.test_code, run.class_name, run.class_number, run.student_name};
    }

    static void setWho(ResultRun& run, const QStringList& who) {
        run.test_code = who[testCode];
        run.class_name = who[className];
        run.class_number = who[classNumber];
        run.student_name = who[studentName];
    }

    QString where(int line) const { return source_ + u':' + QString::number(line); }

    ResultFileContents& out_;
    QString source_;
    ResultsBlock block_;
};

bool hasByteOrderMark(const QByteArray& line) {
    return line.startsWith("\xEF\xBB\xBF");
}

// Windows-1251 Cyrillic is practically never valid UTF-8 (its letters are
// bytes 0xC0..0xFF, which UTF-8 must follow by 0x80..0xBF), so a file whose
// every whole line is valid UTF-8 with letters outside ASCII was saved again
// as UTF-8. A byte order mark says so outright.
enum class Encoding { Windows1251, Utf8, Mixed };

Encoding encodingOf(const QList<QByteArray>& lines, bool cut_tail) {
    const bool marked = !lines.isEmpty() && hasByteOrderMark(lines.first());
    bool beyond_ascii = false;
    const qsizetype whole = cut_tail ? lines.size() - 1 : lines.size();
    for (qsizetype i = 0; i < whole; ++i) {
        const QByteArray& line = lines[i];
        if (std::all_of(line.cbegin(), line.cend(), [](char c) { return uchar(c) < 0x80; })) {
            continue;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString text = utf8(line);
        if (utf8.hasError()) {
            return marked ? Encoding::Mixed : Encoding::Windows1251;
        }
        beyond_ascii = true;
    }
    return marked || beyond_ascii ? Encoding::Utf8 : Encoding::Windows1251;
}

} // namespace

QChar resultFileSeparator(const QString& file_name, const QByteArray& bytes) {
    return resultFileSeparator(file_name, QList<QByteArray>{bytes});
}

QChar resultFileSeparator(const QString& file_name, const QList<QByteArray>& lines) {
    const QString suffix = QFileInfo(file_name).suffix().toUpper();
    if (suffix == QStringLiteral("TXT")) {
        return u'\t';
    }
    if (suffix == QStringLiteral("CSV")) {
        return u',';
    }
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const QByteArray& line) { return line.contains('\t'); })
               ? u'\t'
               : u',';
}

ResultLineReading readResultLine(const QString& text, QChar separator) {
    const ParsedLine line = parseLine(text, separator);
    ResultLineReading reading;
    switch (line.kind) {
    case LineKind::Empty:
        reading.kind = ResultLineKind::Empty;
        break;
    case LineKind::Titles:
        reading.kind = ResultLineKind::Titles;
        break;
    case LineKind::Header:
        reading.kind = ResultLineKind::Header;
        break;
    case LineKind::Summary:
        reading.kind = ResultLineKind::Summary;
        break;
    case LineKind::Question:
        reading.kind = ResultLineKind::Question;
        break;
    case LineKind::Bad:
        reading.kind = ResultLineKind::Unreadable;
        break;
    }
    reading.student_name = line.who.value(studentName);
    return reading;
}

ResultFileContents readResultLines(const QList<QByteArray>& lines, bool cut_tail, QChar separator,
                                   const QString& source) {
    ResultFileContents out;
    const Encoding encoding = encodingOf(lines, cut_tail);
    if (encoding == Encoding::Mixed) {
        out.refused = QStringLiteral("файлът е записан отчасти в UTF-8, отчасти в друго кодиране "
                                     "и не се внася; внесете оригиналния файл от машината или го "
                                     "запишете отново целия в UTF-8 или в Windows-1251");
        return out;
    }
    out.utf8 = encoding == Encoding::Utf8;
    Assembler runs(out, source);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray bytes = lines[i];
        if (i == 0 && hasByteOrderMark(bytes)) {
            bytes.remove(0, 3);
        }
        if (bytes.endsWith('\r')) {
            bytes.chop(1);
        }
        const QString line = out.utf8 ? QString::fromUtf8(bytes) : fromWindows1251(bytes);
        const int number = int(i + 1);
        const ParsedLine parsed = parseLine(line, separator);
        switch (parsed.kind) {
        case LineKind::Empty:
            continue;
        case LineKind::Bad: {
            const bool last = cut_tail && i == lines.size() - 1;
            out.problems << ReadProblem{
                number, last ? QStringLiteral("последният ред е отрязан (") + parsed.reason + u')'
                             : parsed.reason};
            continue;
        }
        case LineKind::Titles:
            break;
        case LineKind::Header:
            runs.header(parsed, number);
            break;
        case LineKind::Summary:
            runs.summary(parsed, number);
            break;
        case LineKind::Question:
            runs.question(parsed, number);
            break;
        }
        ++out.result_lines;
    }
    runs.close();
    std::stable_sort(out.problems.begin(), out.problems.end(),
                     [](const ReadProblem& a, const ReadProblem& b) { return a.line < b.line; });
    return out;
}

ResultFileContents readResultFile(const QByteArray& bytes, QChar separator, const QString& source) {
    QList<QByteArray> lines = bytes.split('\n');
    // A file that ends with its line break leaves an empty piece after it;
    // anything else there is a last line whose end was cut off.
    const bool cut_tail = !lines.last().isEmpty();
    if (!cut_tail) {
        lines.removeLast();
    }
    return readResultLines(lines, cut_tail, separator, source);
}

} // namespace vedalin
