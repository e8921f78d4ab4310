#include "results/result_file_reader.h"

#include "content/header.h"
#include "platform/windows1251.h"
#include "results/result_lines.h"
#include "results/result_records.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <bitset>
#include <list>
#include <optional>
#include <unordered_map>

namespace vedalin {

namespace {

using namespace result_field;

// The fields of one line, as views into its text.
using Fields = QVarLengthArray<QStringView, 16>;

// By hand: a line's fields are short, shorter than a search is worth.
Fields split(QStringView text, QChar separator) {
    Fields fields;
    const QChar* const begin = text.data();
    const QChar* const end = begin + text.size();
    const QChar* from = begin;
    for (const QChar* at = begin; at != end; ++at) {
        if (*at == separator) {
            fields.append(QStringView(from, at));
            from = at + 1;
        }
    }
    fields.append(QStringView(from, end));
    return fields;
}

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

struct Labels {
    QStringList titles;
    QString summary_start;
    QString grade_words;
    QStringList summary_tail; // the labels after the grade words
    QStringList header;       // every field, the labels at their places
};

const Labels& labels() {
    static const Labels l = [] {
        Labels out;
        out.titles = trimmed(columnTitleFields());
        const QStringList summary = trimmed(summaryFields(QString(), QString()));
        out.summary_start = summary[percentLabel];
        out.grade_words = summary[gradeLabel];
        out.summary_tail = summary.mid(grade + 1);
        out.header = trimmed(
            headerFields({QString(), QString(), QString(), QString()}, QDateTime(), QString()));
        return out;
    }();
    return l;
}

enum class LineKind { Empty, Titles, Header, Summary, Question, Bad };

// The test code and the registration texts of a header or question line. A
// number or class chosen from its list begins with a blank (" 2", " 9б"), a
// typed one does not ("2"): both are the same number and class.
struct Who {
    QStringView code;
    QStringView class_name;
    QStringView number;
    QStringView name;

    static Who of(const Fields& f) {
        return {f[testCode].trimmed(), f[className].trimmed(), f[classNumber].trimmed(),
                f[studentName]};
    }
    // One text per student, its parts apart.
    QString key() const {
        QString text;
        text.reserve(code.size() + class_name.size() + number.size() + name.size() + 3);
        text.append(code).append(QChar(0x1f)).append(class_name).append(QChar(0x1f));
        text.append(number).append(QChar(0x1f)).append(name);
        return text;
    }
};

struct ParsedLine {
    LineKind kind = LineKind::Bad;
    QString reason;
    Who who;
    QDate date;
    QTime time;
    QStringView option_order;
    int percent = 0;
    QStringView grade;
    QuestionRecord answer;
};

ParsedLine bad(const QString& reason) {
    ParsedLine line;
    line.reason = reason;
    return line;
}

// The digits of a number the program writes, with a sign or not: read at
// once. Anything else is read by Qt, as it always was.
constexpr qsizetype quickDigits = 9;

std::optional<int> quickNumber(QStringView text) {
    qsizetype i = 0;
    const bool minus = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
        i = 1;
    }
    if (i == text.size() || text.size() - i > quickDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    return minus ? -value : value;
}

// A number in the number-text form (a blank or a minus sign, then digits).
std::optional<int> wholeNumber(QStringView field) {
    const QStringView text = field.trimmed();
    if (const std::optional<int> quick = quickNumber(text)) {
        return quick;
    }
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<double> decimalNumber(QStringView field) {
    const QStringView text = field.trimmed();
    if (const std::optional<int> quick = quickNumber(text); quick && *quick != 0) {
        return double(*quick); // "-0" is read by Qt: its sign is a double's
    }
    bool ok = false;
    const double n = text.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

// Exactly count decimal digits from position at.
std::optional<int> digitsAt(QStringView text, qsizetype at, int count) {
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "MM-dd-yyyy" and "HH:mm:ss", read as strictly as QDate::fromString and
// QTime::fromString read those formats, without their cost per line.
QDate headerDate(QStringView text) {
    if (text.size() != 10 || text[2] != u'-' || text[5] != u'-') {
        return {};
    }
    const auto month = digitsAt(text, 0, 2);
    const auto day = digitsAt(text, 3, 2);
    const auto year = digitsAt(text, 6, 4);
    return month && day && year ? QDate(*year, *month, *day) : QDate();
}

QTime headerTime(QStringView text) {
    if (text.size() != 8 || text[2] != u':' || text[5] != u':') {
        return {};
    }
    const auto hour = digitsAt(text, 0, 2);
    const auto minute = digitsAt(text, 3, 2);
    const auto second = digitsAt(text, 6, 2);
    if (!hour || !minute || !second || !QTime::isValid(*hour, *minute, *second)) {
        return {};
    }
    return QTime(*hour, *minute, *second);
}

bool validOptionOrder(QStringView order) {
    std::bitset<10> seen;
    for (const QChar c : order) {
        if (c < u'1' || c > u'9' || seen.test(c.unicode() - u'0')) {
            return false;
        }
        seen.set(c.unicode() - u'0');
    }
    return !order.isEmpty();
}

// The help flags of a question line, one shared text for each of the few
// there can be.
const QString& sharedHelpFlags(QStringView flags) {
    static const std::array<QString, 243> all = [] {
        std::array<QString, 243> texts;
        for (int n = 0; n < 243; ++n) {
            QString text(helpKindCount, helpNotOffered);
            for (int i = 0, rest = n; i < helpKindCount; ++i, rest /= 3) {
                text[i] = QChar(u'0' + rest % 3);
            }
            texts[n] = text;
        }
        return texts;
    }();
    int n = 0;
    for (qsizetype i = flags.size() - 1; i >= 0; --i) {
        n = n * 3 + (flags[i].unicode() - u'0');
    }
    return all[n];
}

ParsedLine parseHeader(const Fields& f) {
    ParsedLine line;
    line.kind = LineKind::Header;
    line.date = headerDate(f[date].trimmed());
    line.time = headerTime(f[time].trimmed());
    if (!line.date.isValid() || !line.time.isValid()) {
        return bad(QStringLiteral("заглавен ред с неверни дата или час"));
    }
    line.option_order = f[optionOrder].trimmed();
    if (!validOptionOrder(line.option_order)) {
        return bad(QStringLiteral("заглавен ред с неверен ред на отговорите"));
    }
    line.who = Who::of(f);
    return line;
}

ParsedLine parseSummary(const Fields& f) {
    ParsedLine line;
    line.kind = LineKind::Summary;
    const QStringView percent_text = f[percent].trimmed();
    const std::optional<int> value =
        percent_text.endsWith(u'%') ? wholeNumber(percent_text.chopped(1)) : std::nullopt;
    if (!value) {
        return bad(QStringLiteral("обобщаващ ред с неверен процент"));
    }
    line.percent = *value;
    // A grade text with the separator in it spans several fields: the text
    // from the first of them to the last.
    const QStringView last = f[f.size() - 1 - labels().summary_tail.size()];
    line.grade = QStringView(f[grade].data(), last.data() + last.size() - f[grade].data());
    return line;
}

ParsedLine parseQuestion(const Fields& f) {
    ParsedLine line;
    line.kind = LineKind::Question;
    QuestionRecord& a = line.answer;
    const std::optional<int> question = wholeNumber(f[result_field::question]);
    const std::optional<int> answer = wholeNumber(f[result_field::answer]);
    // "validity_key", such as " 1_ 2"; without the "_" both parts fail.
    const QStringView validity_key = f[validityAndKey];
    const qsizetype underscore = std::max<qsizetype>(validity_key.indexOf(u'_'), 0);
    const std::optional<int> validity = wholeNumber(validity_key.left(underscore));
    const std::optional<double> key = decimalNumber(validity_key.sliced(underscore + 1));
    const std::optional<double> weight = decimalNumber(f[result_field::weight]);
    const std::optional<int> seconds = wholeNumber(f[result_field::seconds]);
    const std::optional<int> attempts = wholeNumber(f[result_field::attempts]);
    const QStringView flags = f[helpFlags].trimmed();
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
    if (!flags.startsWith(u'_') || !validHelpFlags(flags.sliced(1))) {
        return bad(QStringLiteral("неверни указания"));
    }
    a.question = *question;
    a.answer = *answer;
    a.validity = *validity;
    a.key = *key;
    a.weight = *weight;
    a.seconds = *seconds;
    a.attempts = *attempts;
    a.help_flags = sharedHelpFlags(flags.sliced(1));
    line.who = Who::of(f);
    return line;
}

ParsedLine parseLine(QStringView text, QChar separator) {
    if (text.isEmpty()) {
        ParsedLine line;
        line.kind = LineKind::Empty;
        return line;
    }
    const Labels& l = labels();
    const Fields f = split(text, separator);
    const auto labelsAt = [&f](const QStringList& expected, qsizetype from) {
        for (qsizetype i = 0; i < expected.size(); ++i) {
            if (from + i >= f.size() || f[from + i].trimmed() != expected[i]) {
                return false;
            }
        }
        return true;
    };
    if (f.size() == l.titles.size() && labelsAt(l.titles, 0)) {
        ParsedLine line;
        line.kind = LineKind::Titles;
        return line;
    }
    if (f.size() >= lineFields && f[percentLabel].trimmed() == l.summary_start &&
        f[gradeLabel].trimmed() == l.grade_words &&
        labelsAt(l.summary_tail, f.size() - l.summary_tail.size())) {
        return parseSummary(f);
    }
    if (f.size() != lineFields) {
        return bad(QStringLiteral("%1 полета вместо %2").arg(f.size()).arg(lineFields));
    }
    if (f[dateLabel].trimmed() == l.header[dateLabel] &&
        f[timeLabel].trimmed() == l.header[timeLabel] &&
        f[optionOrderLabel].trimmed() == l.header[optionOrderLabel] &&
        f[extraLabel].trimmed() == l.header[extraLabel]) {
        return parseHeader(f);
    }
    return parseQuestion(f);
}

bool hasByteOrderMark(QByteArrayView line) {
    return line.startsWith("\xEF\xBB\xBF");
}

} // namespace

// The runs being put together: the latest run of each student the file has
// shown so far (up to openRuns of them), and the results block being read.
class ResultFileReader::Assembler {
public:
    Assembler(const QString& source, Sinks sinks) : source_(source), sinks_(std::move(sinks)) {}

    int result_lines = 0;

    void problem(int line, const QString& reason) { sinks_.problem(ReadProblem{line, reason}); }

    void header(const ParsedLine& line, int number) {
        closeBlock();
        // The machine began another run: the results before it were written
        // by then.
        const QDateTime started(line.date, line.time, Qt::UTC);
        for (const QString& key : std::as_const(awaiting_start_)) {
            if (Entry* entry = find(key); entry && !entry->read.run.has_header) {
                entry->read.run.written_by = started;
            }
        }
        awaiting_start_.clear();
        const QString key = line.who.key();
        handOn(key);
        ReadRun read;
        setWho(read.run, line.who);
        read.run.has_header = true;
        read.run.date = line.date;
        read.run.time = line.time;
        read.run.option_order = line.option_order.toString();
        read.run.source = where(number);
        read.first_line = number;
        open(key, std::move(read));
    }

    void summary(const ParsedLine& line, int number) {
        closeBlock();
        block_.summary = true;
        block_.percent = line.percent;
        block_.grade = line.grade.toString();
        block_.first_line = number;
    }

    void question(const ParsedLine& line, int number) {
        if (!block_.answers.isEmpty() && !sameStudent(line.who)) {
            closeBlock();
        }
        if (block_.empty()) {
            block_.first_line = number;
        }
        if (block_.answers.isEmpty()) {
            block_.answers.reserve(maxQuestions);
            block_.lines.reserve(maxQuestions);
            block_.who = {line.who.code.toString(), line.who.class_name.toString(),
                          line.who.number.toString(), line.who.name.toString()};
            block_.key = line.who.key();
        }
        const int q = line.answer.question;
        if (block_.numbers.test(q)) {
            problem(number, QStringLiteral("въпрос %1 на същия ученик вече е прочетен").arg(q));
            return;
        }
        block_.numbers.set(q);
        block_.answers << line.answer;
        block_.lines << number;
    }

    void finish() {
        closeBlock();
        QList<ReadRun> rest;
        for (auto& [key, entry] : runs_) {
            rest << std::move(entry.read);
        }
        runs_.clear();
        touched_.clear();
        std::sort(rest.begin(), rest.end(),
                  [](const ReadRun& a, const ReadRun& b) { return a.first_line < b.first_line; });
        for (ReadRun& read : rest) {
            deliver(std::move(read));
        }
    }

private:
    struct Block {
        bool summary = false;
        int percent = 0;
        QString grade;
        int first_line = 0;
        QStringList who;
        QString key;
        QList<QuestionRecord> answers;
        QList<int> lines;
        std::bitset<maxQuestions + 1> numbers;

        bool empty() const { return !summary && answers.isEmpty(); }
    };

    struct Entry {
        ReadRun read;
        std::list<QString>::iterator touched;
    };

    bool sameStudent(const Who& who) const {
        return who.code == block_.who[testCode] && who.class_name == block_.who[className] &&
               who.number == block_.who[classNumber] && who.name == block_.who[studentName];
    }

    void closeBlock() {
        if (block_.empty()) {
            return;
        }
        Block block = std::move(block_);
        block_ = Block();
        if (!block.summary) {
            completeLatestRun(block);
            return;
        }
        if (block.answers.isEmpty()) {
            // A summary without question lines names no student: it can
            // only end the run begun last, and only one still waiting.
            Entry* last = find(last_begun_);
            if (last && last->read.run.has_header && !last->read.run.has_results) {
                addResults(*last, block);
                return;
            }
            // A damaged line, or a replace-mode file cut after its summary:
            // whose results these were is not known.
            problem(block.first_line,
                    QStringLiteral("обобщаващ ред без заглавен ред и без редове на въпроси"));
            return;
        }
        Entry* latest = find(block.key);
        if (latest && latest->read.run.has_header && !latest->read.run.has_results) {
            addResults(*latest, block);
            return;
        }
        // The student's latest run has results already (or there is none):
        // these results are a run of their own.
        handOn(block.key);
        ReadRun read;
        read.run.test_code = block.who[testCode];
        read.run.class_name = block.who[className];
        read.run.class_number = block.who[classNumber];
        read.run.student_name = block.who[studentName];
        read.run.source = where(block.first_line);
        read.first_line = block.first_line;
        Entry& entry = open(block.key, std::move(read));
        addResults(entry, block);
        awaiting_start_ << block.key;
    }

    // Question lines after no summary line: the rest of a run whose results
    // reached the file in part, added by a recovery before the next run on
    // that machine could begin. They go to the student's latest run when it
    // has results and lacks them; otherwise they are part of no run this
    // file holds, and are left out.
    void completeLatestRun(const Block& block) {
        Entry* latest = find(block.key);
        if (latest && latest->read.run.has_results &&
            std::none_of(latest->read.run.answers.cbegin(), latest->read.run.answers.cend(),
                         [&](const QuestionRecord& a) { return block.numbers.test(a.question); })) {
            addAnswers(latest->read, block);
            touch(*latest);
            return;
        }
        for (const int line : block.lines) {
            problem(line, QStringLiteral("ред на въпрос без обобщаващ ред преди него"));
        }
    }

    void addResults(Entry& entry, const Block& block) {
        ResultRun& run = entry.read.run;
        run.has_results = true;
        run.percent = block.percent;
        run.grade = block.grade;
        for (const QuestionRecord& a : block.answers) {
            entry.read.written_questions = std::max(entry.read.written_questions, a.question);
        }
        addAnswers(entry.read, block);
        touch(entry);
    }

    static void addAnswers(ReadRun& read, const Block& block) {
        const bool in_order = std::is_sorted(block.answers.cbegin(), block.answers.cend(),
                                             [](const QuestionRecord& a, const QuestionRecord& b) {
                                                 return a.question < b.question;
                                             });
        if (read.run.answers.isEmpty() && in_order) {
            read.run.answers = block.answers;
            read.answer_lines = block.lines;
            return;
        }
        QList<std::pair<QuestionRecord, int>> all;
        all.reserve(read.run.answers.size() + block.answers.size());
        for (qsizetype i = 0; i < read.run.answers.size(); ++i) {
            all.push_back({read.run.answers[i], read.answer_lines[i]});
        }
        for (qsizetype i = 0; i < block.answers.size(); ++i) {
            all.push_back({block.answers[i], block.lines[i]});
        }
        std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
            return a.first.question < b.first.question;
        });
        read.run.answers.clear();
        read.answer_lines.clear();
        for (const auto& [answer, line] : all) {
            read.run.answers << answer;
            read.answer_lines << line;
        }
    }

    Entry* find(const QString& key) {
        const auto it = runs_.find(key);
        return it == runs_.end() ? nullptr : &it->second;
    }

    Entry& open(const QString& key, ReadRun&& read) {
        touched_.push_back(key);
        Entry& entry = runs_[key];
        entry.read = std::move(read);
        entry.touched = std::prev(touched_.end());
        last_begun_ = key;
        while (runs_.size() > size_t(openRuns)) {
            const QString oldest = touched_.front();
            handOn(oldest);
        }
        return runs_[key];
    }

    void touch(Entry& entry) { touched_.splice(touched_.end(), touched_, entry.touched); }

    // The student's run, if one is open, goes on: nothing later changes it.
    void handOn(const QString& key) {
        const auto it = runs_.find(key);
        if (it == runs_.end()) {
            return;
        }
        ReadRun read = std::move(it->second.read);
        touched_.erase(it->second.touched);
        runs_.erase(it);
        deliver(std::move(read));
    }

    void deliver(ReadRun&& read) { sinks_.run(std::move(read)); }

    static void setWho(ResultRun& run, const Who& who) {
        run.test_code = who.code.toString();
        run.class_name = who.class_name.toString();
        run.class_number = who.number.toString();
        run.student_name = who.name.toString();
    }

    QString where(int line) const { return source_ + u':' + QString::number(line); }

    QString source_;
    Sinks sinks_;
    Block block_;
    struct Hash {
        size_t operator()(const QString& text) const { return qHash(text); }
    };
    // A map whose entries stay where they are while others come and go.
    std::unordered_map<QString, Entry, Hash> runs_;
    std::list<QString> touched_; // the open runs' students, the longest untouched first
    QString last_begun_;
    // The students whose results without a header line came after the last
    // header line.
    QStringList awaiting_start_;
};

void ResultFileEncoding::line(QByteArrayView bytes, int number) {
    if (number == 1 && hasByteOrderMark(bytes)) {
        marked_ = true;
        first_utf8_ = 1;
        bytes = bytes.sliced(3);
    }
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
        return;
    }
    if (utf8BeyondAscii(bytes)) {
        first_utf8_ = first_utf8_ ? first_utf8_ : number;
    } else {
        first_other_ = first_other_ ? first_other_ : number;
    }
}

ResultFileEncoding::Verdict ResultFileEncoding::verdict() const {
    if (first_utf8_ && first_other_) {
        return Verdict::Mixed;
    }
    return first_utf8_ ? Verdict::Utf8 : Verdict::Windows1251;
}

QString ResultFileEncoding::mixedReason() const {
    return QStringLiteral("файлът е записан отчасти в UTF-8 (ред %1%2), отчасти в друго кодиране "
                          "(ред %3) и не се внася; внесете оригиналния файл от машината или го "
                          "запишете отново целия в UTF-8 или в Windows-1251")
        .arg(first_utf8_)
        .arg(marked_ ? QStringLiteral(": знак за UTF-8 в началото") : QString())
        .arg(first_other_);
}

bool ResultFileEncoding::utf8BeyondAscii(QByteArrayView bytes) {
    bool beyond = false;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        beyond = true;
        int more = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
            least = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
            least = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + more >= n) {
            return false;
        }
        for (int k = 1; k <= more; ++k) {
            const uchar next = uchar(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, the surrogates' range and beyond Unicode are not
        // UTF-8.
        if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += more + 1;
    }
    return beyond;
}

ResultFileReader::ResultFileReader(QChar separator, Decoding decoding, const QString& source,
                                   Sinks sinks)
    : separator_(separator), decoding_(decoding),
      assembler_(std::make_unique<Assembler>(source, std::move(sinks))) {}

ResultFileReader::~ResultFileReader() = default;

int ResultFileReader::resultLines() const {
    return assembler_->result_lines;
}

void ResultFileReader::line(QByteArrayView bytes, int number) {
    take(bytes, number, false);
}

void ResultFileReader::lastLineCut(QByteArrayView bytes, int number) {
    take(bytes, number, true);
}

void ResultFileReader::lineTooLong(int number) {
    assembler_->problem(number, QStringLiteral("ред, по-дълъг от %1 KiB: програмата не пише "
                                               "такъв ред")
                                    .arg(longestResultLine / 1024));
}

void ResultFileReader::finish() {
    assembler_->finish();
}

void ResultFileReader::take(QByteArrayView bytes, int number, bool cut) {
    if (number == 1 && hasByteOrderMark(bytes)) {
        bytes = bytes.sliced(3);
    }
    if (bytes.endsWith('\r')) {
        bytes.chop(1);
    }
    const bool utf8 = decoding_ == Decoding::Utf8 || (decoding_ == Decoding::EachLine &&
                                                      ResultFileEncoding::utf8BeyondAscii(bytes));
    const QString text = utf8 ? QString::fromUtf8(bytes) : decoder_.decode(bytes);
    const ParsedLine parsed = parseLine(text, separator_);
    switch (parsed.kind) {
    case LineKind::Empty:
        return;
    case LineKind::Bad:
        assembler_->problem(number, cut ? QStringLiteral("последният ред е отрязан (") +
                                              parsed.reason + u')'
                                        : parsed.reason);
        return;
    case LineKind::Titles:
        break;
    case LineKind::Header:
        assembler_->header(parsed, number);
        break;
    case LineKind::Summary:
        assembler_->summary(parsed, number);
        break;
    case LineKind::Question:
        assembler_->question(parsed, number);
        break;
    }
    ++assembler_->result_lines;
}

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
    if (line.kind == LineKind::Header || line.kind == LineKind::Question) {
        reading.student_name = line.who.name.toString();
    }
    return reading;
}

ResultFileContents readResultLines(const QList<QByteArray>& lines, bool cut_tail, QChar separator,
                                   const QString& source) {
    ResultFileContents out;
    ResultFileEncoding encoding;
    const qsizetype whole = cut_tail ? lines.size() - 1 : lines.size();
    for (qsizetype i = 0; i < whole; ++i) {
        encoding.line(lines[i], int(i + 1));
    }
    if (encoding.verdict() == ResultFileEncoding::Verdict::Mixed) {
        out.refused = encoding.mixedReason();
        return out;
    }
    out.utf8 = encoding.verdict() == ResultFileEncoding::Verdict::Utf8;
    QList<ReadRun> runs;
    ResultFileReader reader(
        separator,
        out.utf8 ? ResultFileReader::Decoding::Utf8 : ResultFileReader::Decoding::Windows1251,
        source,
        {[&runs](ReadRun&& run) { runs << std::move(run); },
         [&out](ReadProblem&& problem) { out.problems << std::move(problem); }});
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i + 1);
        if (lines[i].size() > longestResultLine) {
            reader.lineTooLong(number);
        } else if (i < whole) {
            reader.line(lines[i], number);
        } else {
            reader.lastLineCut(lines[i], number);
        }
    }
    reader.finish();
    out.result_lines = reader.resultLines();
    std::stable_sort(runs.begin(), runs.end(), [](const ReadRun& a, const ReadRun& b) {
        return a.first_line < b.first_line;
    });
    for (ReadRun& run : runs) {
        run.run.key = run.run.has_header ? headerKey(run.run) : resultsKey(run.run);
        out.runs << std::move(run.run);
    }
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
