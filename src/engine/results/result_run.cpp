#include "results/result_run.h"

#include "results/answer_journal_reader.h"

#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace vedalin {

bool ResultRun::brokenOff() const {
    return has_results && grade == brokenOffGrade;
}

int ResultRun::totalSeconds() const {
    int total = 0;
    for (const QuestionRecord& a : answers) {
        total += a.seconds;
    }
    return total;
}

int ResultRun::helpCount(HelpKind kind) const {
    int count = 0;
    for (const QuestionRecord& a : answers) {
        count += a.used(kind) ? 1 : 0;
    }
    return count;
}

int ResultRun::lastQuestion() const {
    int last = 0;
    for (const QuestionRecord& a : answers) {
        last = std::max(last, a.question);
    }
    return last;
}

namespace {

constexpr char fieldBreak = 0x1f;
// Below this every whole number is a double exactly, and "%.17g" writes it
// without an exponent.
constexpr double wholeDoubles = 1e15;
// Help flags (five characters) go into an answer's text as they are.
constexpr qsizetype maxInlineFlags = 16;

// A key: the SHA-1 of the kind and the fields in UTF-8, a field break
// between them. Fed piece by piece, the same digest as of the joined text.
class KeyHash {
public:
    explicit KeyHash(char kind) : hash_(QCryptographicHash::Sha1) { hash_.addData({&kind, 1}); }

    KeyHash& field(QStringView text) {
        separate();
        hash_.addData(text.toUtf8());
        return *this;
    }
    KeyHash& field(const QByteArray& ascii) {
        separate();
        hash_.addData(ascii);
        return *this;
    }
    // The answer as "question:answer:validity:key:weight:seconds:attempts:flags".
    KeyHash& answer(const QuestionRecord& a) {
        separate();
        char text[160];
        char* at = text;
        const auto whole = [&at](long long n) {
            at = std::to_chars(at, at + 24, n).ptr;
            *at++ = ':';
        };
        const auto decimal = [&at, &whole](double d) {
            // A whole number prints as "%.17g" prints it: its digits.
            if (d == std::trunc(d) && std::abs(d) < wholeDoubles && !(d == 0 && std::signbit(d))) {
                whole((long long)(d));
                return;
            }
            const QByteArray digits = QByteArray::number(d, 'g', 17);
            std::copy(digits.cbegin(), digits.cend(), at);
            at += digits.size();
            *at++ = ':';
        };
        whole(a.question);
        whole(a.answer);
        whole(a.validity);
        decimal(a.key);
        decimal(a.weight);
        whole(a.seconds);
        whole(a.attempts);
        const bool ascii = a.help_flags.size() <= maxInlineFlags &&
                           std::all_of(a.help_flags.cbegin(), a.help_flags.cend(),
                                       [](QChar c) { return c.unicode() < 0x80; });
        if (ascii) {
            for (const QChar c : a.help_flags) {
                *at++ = char(c.unicode());
            }
            hash_.addData({text, at - text});
        } else {
            hash_.addData({text, at - text});
            hash_.addData(a.help_flags.toUtf8());
        }
        return *this;
    }
    QString result() const { return QString::fromLatin1(hash_.result().toHex()); }

private:
    void separate() {
        if (fields_++ > 0) {
            hash_.addData({&fieldBreak, 1});
        }
    }

    QCryptographicHash hash_;
    int fields_ = 0;
};

KeyHash& addWho(KeyHash& hash, const ResultRun& run) {
    return hash.field(QStringView(run.test_code).trimmed())
        .field(QStringView(run.class_name).trimmed())
        .field(QStringView(run.class_number).trimmed())
        .field(QStringView(run.student_name).trimmed());
}

KeyHash& addHeader(KeyHash& hash, const ResultRun& run) {
    return hash.field(run.date.toString(Qt::ISODate))
        .field(run.time.toString(QStringLiteral("HH:mm:ss")))
        .field(run.option_order);
}

KeyHash& addResults(KeyHash& hash, const ResultRun& run) {
    hash.field(run.percent ? QByteArray::number(*run.percent) : QByteArray())
        .field(QStringView(run.grade).trimmed());
    for (const QuestionRecord& a : run.answers) {
        hash.answer(a);
    }
    return hash;
}

} // namespace

QString whoKey(const ResultRun& run) {
    KeyHash hash('W');
    return addWho(hash, run).result();
}

QString headerKey(const ResultRun& run) {
    KeyHash hash('H');
    addWho(hash, run);
    return addHeader(hash, run).result();
}

QString resultsKey(const ResultRun& run) {
    KeyHash hash('R');
    addWho(hash, run);
    return addResults(hash, run).result();
}

QString contentKey(const ResultRun& run) {
    KeyHash hash('C');
    addWho(hash, run);
    hash.field(run.has_header ? QByteArray("H") : QByteArray());
    if (run.has_header) {
        addHeader(hash, run);
    }
    hash.field(run.has_results ? QByteArray("R") : QByteArray());
    if (run.has_results) {
        addResults(hash, run);
    }
    return hash.result();
}

bool resultsAgree(const ResultRun& a, const ResultRun& b) {
    if (a.percent != b.percent ||
        QStringView(a.grade).trimmed() != QStringView(b.grade).trimmed()) {
        return false;
    }
    QHash<int, const QuestionRecord*> by_question;
    for (const QuestionRecord& answer : a.answers) {
        by_question.insert(answer.question, &answer);
    }
    for (const QuestionRecord& answer : b.answers) {
        const QuestionRecord* other = by_question.value(answer.question);
        if (other && !(*other == answer)) {
            return false;
        }
    }
    return true;
}

} // namespace vedalin
