#include "result_file_reader.h"

#include "platform/windows1251.h"
#include "results/result_lines.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <optional>

namespace vedalin {

namespace {

constexpr int lineFields = 11;
constexpr int flagCount = 5;
constexpr int largestQuestion = 70;

const QStringList& columnTitles() {
    static const QStringList titles = columnTitleFields();
    return titles;
}

// The fixed fields 5..11 of a summary line.
const QStringList& summaryLabels() {
    static const QStringList labels = summaryFields(QString(), QString()).mid(4);
    return labels;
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
    ResultAnswer answer;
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

ParsedLine parseHeader(const QStringList& f) {
    ParsedLine line;
    line.kind = LineKind::Header;
    line.date = QDate::fromString(f[5], QStringLiteral("MM-dd-yyyy"));
    line.time = QTime::fromString(f[7], QStringLiteral("HH:mm:ss"));
    if (!line.date.isValid() || !line.time.isValid()) {
        return bad(QStringLiteral("заглавен ред с неверни дата или час"));
    }
    if (!validOptionOrder(f[9])) {
        return bad(QStringLiteral("заглавен ред с неверен ред на отговорите"));
    }
    line.option_order = f[9];
    line.who = f.mid(0, 4);
    return line;
}

ParsedLine parseSummary(const QStringList& f, QChar separator) {
    ParsedLine line;
    line.kind = LineKind::Summary;
    const QString percent = f[1].trimmed();
    const std::optional<int> value =
        percent.endsWith(u'%') ? wholeNumber(percent.chopped(1)) : std::nullopt;
    if (!value) {
        return bad(QStringLiteral("обобщаващ ред с неверен процент"));
    }
    line.percent = *value;
    // A grade text with the separator in it spans several fields.
    line.grade = f.mid(3, f.size() - 3 - summaryLabels().size()).join(separator);
    return line;
}

ParsedLine parseQuestion(const QStringList& f) {
    ParsedLine line;
    line.kind = LineKind::Question;
    ResultAnswer& a = line.answer;
    const std::optional<int> question = wholeNumber(f[4]);
    const std::optional<int> answer = wholeNumber(f[5]);
    // "validity_key", such as " 1_ 2"; without the "_" both parts fail.
    const qsizetype underscore = std::max<qsizetype>(f[6].indexOf(u'_'), 0);
    const std::optional<int> validity = wholeNumber(f[6].left(underscore));
    const std::optional<double> key = decimalNumber(f[6].mid(underscore + 1));
    const std::optional<double> weight = decimalNumber(f[7]);
    const std::optional<int> seconds = wholeNumber(f[8]);
    const std::optional<int> attempts = wholeNumber(f[9]);
    const QString& flags = f[10];
    if (!question || *question < 1 || *question > largestQuestion) {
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
    if (flags.size() != 1 + flagCount || flags[0] != u'_' ||
        !std::all_of(flags.begin() + 1, flags.end(),
                     [](QChar c) { return c >= u'0' && c <= u'2'; })) {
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
    line.who = f.mid(0, 4);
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
    if (f == columnTitles()) {
        line.kind = LineKind::Titles;
    } else if (f.size() >= lineFields && f[0] == QStringLiteral("% успеваемост: ") &&
               f[2] == QStringLiteral("Словесна оценка ") &&
               f.mid(f.size() - summaryLabels().size()) == summaryLabels()) {
        line = parseSummary(f, separator);
    } else if (f.size() != lineFields) {
        return bad(QStringLiteral("%1 полета вместо %2").arg(f.size()).arg(lineFields));
    } else if (f[4] == QStringLiteral(" Дата ") && f[6] == QStringLiteral(" Час ") &&
               f[8] == QStringLiteral(" Вид пермутация ") &&
               f[10] == QStringLiteral(" Допълнителни ")) {
        line = parseHeader(f);
    } else {
        line = parseQuestion(f);
    }
    line.fields = f;
    return line;
}

QString contentKey(QChar kind, const QList<QStringList>& lines) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArray(1, char(kind.unicode())));
    for (const QStringList& fields : lines) {
        hash.addData(fields.join(QChar(0x1f)).toUtf8());
        hash.addData("\n");
    }
    return QString::fromLatin1(hash.result().toHex());
}

// The summary line and question lines written at the end of one run.
struct ResultsBlock {
    std::optional<ParsedLine> summary;
    QList<ParsedLine> questions;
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
        run.key = contentKey(u'H', {line.fields.mid(0, lineFields - 1)});
        setWho(run, line.who);
        run.has_header = true;
        run.date = line.date;
        run.time = line.time;
        run.option_order = line.option_order;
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
    }

    void close() {
        if (block_.empty()) {
            return;
        }
        ResultRun* target = findTarget();
        ResultRun fresh;
        if (!target) {
            QList<QStringList> lines;
            if (block_.summary) {
                lines << block_.summary->fields;
            }
            for (const ParsedLine& q : block_.questions) {
                lines << q.fields;
            }
            fresh.key = contentKey(u'R', lines);
            if (!block_.questions.isEmpty()) {
                setWho(fresh, block_.questions.first().who);
            }
            fresh.source = where(block_.first_line);
            target = &fresh;
        }
        target->has_results = true;
        if (block_.summary) {
            target->percent = block_.summary->percent;
            target->grade = block_.summary->grade;
        }
        for (const ParsedLine& q : block_.questions) {
            target->answers << q.answer;
        }
        std::sort(
            target->answers.begin(), target->answers.end(),
            [](const ResultAnswer& a, const ResultAnswer& b) { return a.question < b.question; });
        if (target == &fresh) {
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
            if (run.has_header && !run.has_results &&
                QStringList{run.test_code, run.class_name, run.class_number, run.student_name} ==
                    who) {
                return &run;
            }
        }
        return nullptr;
    }

    static void setWho(ResultRun& run, const QStringList& who) {
        run.test_code = who[0];
        run.class_name = who[1];
        run.class_number = who[2];
        run.student_name = who[3];
    }

    QString where(int line) const { return source_ + u':' + QString::number(line); }

    ResultFileContents& out_;
    QString source_;
    ResultsBlock block_;
};

} // namespace

QChar resultFileSeparator(const QString& file_name, const QByteArray& bytes) {
    const QString suffix = QFileInfo(file_name).suffix().toUpper();
    if (suffix == QStringLiteral("TXT")) {
        return u'\t';
    }
    if (suffix == QStringLiteral("CSV")) {
        return u',';
    }
    return bytes.contains('\t') ? u'\t' : u',';
}

ResultFileContents readResultFile(const QByteArray& bytes, QChar separator, const QString& source) {
    ResultFileContents out;
    Assembler runs(out, source);
    const QString text = fromWindows1251(bytes);
    QStringList lines = text.split(u'\n');
    // A file that ends with its line break leaves an empty piece after it;
    // anything else there is a last line whose end was cut off.
    const QString tail = lines.takeLast();
    const bool cut_tail = !tail.isEmpty();
    if (cut_tail) {
        lines << tail;
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString& line = lines[i];
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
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
    return out;
}

} // namespace vedalin
