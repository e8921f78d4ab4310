#include "result_run.h"

#include "results/answer_journal_reader.h"

#include <QCryptographicHash>
#include <QHash>

namespace vedalin {

bool ResultRun::brokenOff() const {
    return has_results && grade == brokenOffGrade;
}

int ResultRun::totalSeconds() const {
    int total = 0;
    for (const ResultAnswer& a : answers) {
        total += a.seconds;
    }
    return total;
}

int ResultRun::helpCount(HelpKind kind) const {
    int count = 0;
    for (const ResultAnswer& a : answers) {
        count += a.used(kind) ? 1 : 0;
    }
    return count;
}

namespace {

constexpr char16_t fieldBreak = 0x1f;

QString hashOf(QChar kind, const QStringList& fields) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QString(kind + fields.join(QChar(fieldBreak))).toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

QStringList whoParts(const ResultRun& run) {
    return {run.test_code.trimmed(), run.class_name.trimmed(), run.class_number.trimmed(),
            run.student_name.trimmed()};
}

QString answerText(const ResultAnswer& a) {
    return QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8")
        .arg(a.question)
        .arg(a.answer)
        .arg(a.validity)
        .arg(a.key, 0, 'g', 17)
        .arg(a.weight, 0, 'g', 17)
        .arg(a.seconds)
        .arg(a.attempts)
        .arg(a.help_flags);
}

} // namespace

QString whoKey(const ResultRun& run) {
    return hashOf(u'W', whoParts(run));
}

QString headerKey(const ResultRun& run) {
    return hashOf(u'H', whoParts(run) + QStringList{run.date.toString(Qt::ISODate),
                                                    run.time.toString(QStringLiteral("HH:mm:ss")),
                                                    run.option_order});
}

QString resultsKey(const ResultRun& run) {
    QStringList fields = whoParts(run);
    fields << (run.percent ? QString::number(*run.percent) : QString()) << run.grade.trimmed();
    for (const ResultAnswer& a : run.answers) {
        fields << answerText(a);
    }
    return hashOf(u'R', fields);
}

bool resultsAgree(const ResultRun& a, const ResultRun& b) {
    if (a.percent != b.percent || a.grade.trimmed() != b.grade.trimmed()) {
        return false;
    }
    QHash<int, const ResultAnswer*> by_question;
    for (const ResultAnswer& answer : a.answers) {
        by_question.insert(answer.question, &answer);
    }
    for (const ResultAnswer& answer : b.answers) {
        const ResultAnswer* other = by_question.value(answer.question);
        if (other && !(*other == answer)) {
            return false;
        }
    }
    return true;
}

} // namespace vedalin
