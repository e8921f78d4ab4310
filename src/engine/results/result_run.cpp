#include "results/result_run.h"

#include "results/answer_journal_reader.h"

#include <QCryptographicHash>
#include <QHash>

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
        QByteArray text;
        text.reserve(48);
        text += QByteArray::number(a.question) + ':' + QByteArray::number(a.answer) + ':' +
                QByteArray::number(a.validity) + ':' + QByteArray::number(a.key, 'g', 17) + ':' +
                QByteArray::number(a.weight, 'g', 17) + ':' + QByteArray::number(a.seconds) + ':' +
                QByteArray::number(a.attempts) + ':';
        hash_.addData(text);
        hash_.addData(a.help_flags.toUtf8());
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
