/*
 * Puts the runs of one student together under a text key, orders each group in time and marks
 * which runs count. The work is done on indexes into the caller's list, so the result keeps the
 * caller's order whatever the sorting does.
 */
#include "attempts.h"

#include "text_folding.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

namespace vedalin {

namespace {

// The name the program writes for a student who left the name empty where
// no registration was required.
const QString anonymousName = QStringLiteral("Анонимен");

QString normalised(const QString& text) {
    // Trims the ends, makes each stretch of blanks one space and folds case.
    return text.simplified().toCaseFolded();
}

QString normalisedNumber(const QString& text) {
    bool ok = false;
    const qlonglong number = text.trimmed().toLongLong(&ok);
    // "01" and " 1" both become "1"; a text that is no whole number, such as "1а", is compared as
    // text.
    return ok ? QString::number(number) : normalised(text);
}

bool finished(const ResultRun& run) {
    return run.has_results && !run.brokenOff();
}

} // namespace

QString studentIdentity(const ResultRun& run) {
    const QString name = normalised(run.student_name);
    if (name.isEmpty() || name == normalised(anonymousName)) {
        return QString();
    }
    // A separator no text of a result file holds keeps the parts apart.
    return QStringList{foldedCode(run.test_code), foldedCode(run.class_name),
                       normalisedNumber(run.class_number), name}
        .join(QChar(0x1f));
}

QList<Attempt> chooseAttempts(const QList<ResultRun>& runs, Attempts attempts) {
    QList<Attempt> result(runs.size());
    QHash<QString, QList<qsizetype>> by_student;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QString who = studentIdentity(runs[i]);
        if (who.isEmpty()) {
            // A run without an identity joins no group: it keeps number 1 and counts whenever it
            // is finished.
            result[i].counted = finished(runs[i]);
        } else {
            by_student[who] << i;
        }
    }
    for (QList<qsizetype>& own : by_student) {
        std::stable_sort(own.begin(), own.end(), [&](qsizetype a, qsizetype b) {
            const ResultRun& x = runs[a];
            const ResultRun& y = runs[b];
            const bool x_dated = x.date.isValid();
            const bool y_dated = y.date.isValid();
            if (x_dated != y_dated) {
                return x_dated;
            }
            if (x_dated && (x.date != y.date || x.time != y.time)) {
                return x.date != y.date ? x.date < y.date : x.time < y.time;
            }
            // Undated runs, and runs of the same moment, go by key, so their order does not hang
            // on the order of the input.
            return x.key < y.key;
        });
        bool first_finished_seen = false;
        for (qsizetype n = 0; n < own.size(); ++n) {
            Attempt& a = result[own[n]];
            a.number = int(n + 1);
            // An unfinished run takes a number but does not use up the first try. For broken off,
            // finished, finished the numbers are 1, 2, 3; with Attempts::First only run 2 counts,
            // and run 3 is marked repeated.
            if (!finished(runs[own[n]])) {
                continue;
            }
            a.repeated = first_finished_seen;
            a.counted = attempts == Attempts::All || !first_finished_seen;
            first_finished_seen = true;
        }
    }
    return result;
}

} // namespace vedalin
