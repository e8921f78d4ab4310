// Taking runs out of the archive: the selections of the report, the export
// and the removal, and what the archive holds.

#include "archive.h"
#include "archive_sql.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <algorithm>

namespace vedalin {

using namespace archive_sql;

namespace {

// Class numbers are typed by the students: numerically where they are
// numbers, else as text.
bool numberBefore(const QString& a, const QString& b) {
    bool a_ok = false;
    bool b_ok = false;
    const int x = a.trimmed().toInt(&a_ok);
    const int y = b.trimmed().toInt(&b_ok);
    if (a_ok && b_ok && x != y) {
        return x < y;
    }
    if (a_ok != b_ok) {
        return a_ok;
    }
    return a < b;
}

// The conditions of a selection, with the values they bind.
void choiceConditions(const RunFilter& filter, bool with_dates, QStringList* conditions,
                      QVariantList* values) {
    *conditions << QStringLiteral("r.removed_at IS NULL");
    if (!filter.test_code.isEmpty()) {
        *conditions << QStringLiteral("r.test_fold = ?");
        *values << foldedForChoice(filter.test_code);
    }
    if (!filter.class_name.isEmpty()) {
        *conditions << QStringLiteral("r.class_fold = ?");
        *values << foldedForChoice(filter.class_name);
    }
    if (!filter.student_name.isEmpty()) {
        *conditions << QStringLiteral("r.name_fold = ?");
        *values << foldedForChoice(filter.student_name);
    }
    if (!filter.run_id.isEmpty()) {
        // The listing's keys are hexadecimal digits and "-": nothing in the
        // bound prefix is a LIKE pattern character.
        *conditions << QStringLiteral("r.run_key LIKE ?");
        *values << filter.run_id.toLower() + u'%';
    }
    if (with_dates && filter.from.isValid()) {
        *conditions << QStringLiteral("r.run_date >= ?");
        *values << filter.from.toString(Qt::ISODate);
    }
    if (with_dates && filter.to.isValid()) {
        *conditions << QStringLiteral("r.run_date <= ?");
        *values << filter.to.toString(Qt::ISODate);
    }
}

} // namespace

bool Archive::runs(const RunFilter& filter, QList<ResultRun>* out, QString* error) const {
    QStringList conditions;
    QVariantList values;
    choiceConditions(filter, true, &conditions, &values);
    const QString where = QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!runBound(query,
                  QStringLiteral("SELECT ") + runColumns + QStringLiteral(" FROM runs r") + where,
                  values)) {
        *error = sqlError(query.lastError());
        return false;
    }
    QList<ResultRun> found;
    QHash<QString, qsizetype> index;
    while (query.next()) {
        ResultRun run;
        run.key = query.value(0).toString();
        run.test_code = query.value(1).toString();
        run.class_name = query.value(2).toString();
        run.class_number = query.value(3).toString();
        run.student_name = query.value(4).toString();
        run.has_header = query.value(5).toInt() != 0;
        run.date = QDate::fromString(query.value(6).toString(), Qt::ISODate);
        run.time = QTime::fromString(query.value(7).toString(), QStringLiteral("HH:mm:ss"));
        run.option_order = query.value(8).toString();
        run.has_results = query.value(9).toInt() != 0;
        if (!query.value(10).isNull()) {
            run.percent = query.value(10).toInt();
        }
        run.grade = query.value(11).toString();
        run.source = query.value(12).toString();
        index.insert(run.key, found.size());
        found << run;
    }
    if (!runBound(query,
                  QStringLiteral("SELECT a.run_key, ") + answerColumns +
                      QStringLiteral(" FROM answers a JOIN runs r ON r.run_key = a.run_key") +
                      where + QStringLiteral(" ORDER BY a.run_key, a.question"),
                  values)) {
        *error = sqlError(query.lastError());
        return false;
    }
    while (query.next()) {
        const auto it = index.constFind(query.value(0).toString());
        if (it == index.constEnd()) {
            continue; // a run imported between the two queries
        }
        found[*it].answers << answerFrom(query, 1);
    }
    std::stable_sort(found.begin(), found.end(), [](const ResultRun& a, const ResultRun& b) {
        if (a.test_code != b.test_code) {
            return a.test_code < b.test_code;
        }
        if (a.class_name != b.class_name) {
            return a.class_name < b.class_name;
        }
        if (a.class_number != b.class_number) {
            return numberBefore(a.class_number, b.class_number);
        }
        if (a.student_name != b.student_name) {
            return a.student_name < b.student_name;
        }
        if (a.date != b.date) {
            return a.date < b.date;
        }
        return a.time < b.time;
    });
    *out = std::move(found);
    return true;
}

bool Archive::undatedRuns(const RunFilter& filter, int* count, QString* error) const {
    QStringList conditions;
    QVariantList values;
    choiceConditions(filter, false, &conditions, &values);
    conditions << QStringLiteral("r.run_date IS NULL");
    QSqlQuery query(database());
    if (!runBound(query,
                  QStringLiteral("SELECT COUNT(*) FROM runs r WHERE ") +
                      conditions.join(QStringLiteral(" AND ")),
                  values) ||
        !query.next()) {
        *error = sqlError(query.lastError());
        return false;
    }
    *count = query.value(0).toInt();
    return true;
}

bool Archive::holdings(QList<Holding>* out, QString* error) const {
    QSqlQuery query(database());
    if (!runBound(query,
                  QStringLiteral("SELECT r.test_code, r.class_name, COUNT(*), MIN(r.run_date),"
                                 " MAX(r.run_date) FROM runs r WHERE r.removed_at IS NULL"
                                 " GROUP BY r.test_code, r.class_name"
                                 " ORDER BY r.test_code, r.class_name"),
                  {})) {
        *error = sqlError(query.lastError());
        return false;
    }
    out->clear();
    while (query.next()) {
        Holding h;
        h.test_code = query.value(0).toString();
        h.class_name = query.value(1).toString();
        h.runs = query.value(2).toInt();
        h.first = QDate::fromString(query.value(3).toString(), Qt::ISODate);
        h.last = QDate::fromString(query.value(4).toString(), Qt::ISODate);
        *out << h;
    }
    return true;
}

bool Archive::removeRuns(const QStringList& keys, int* removed, QString* error) {
    QSqlDatabase db = database();
    QSqlQuery query(db);
    *removed = 0;
    if (!query.exec(postgres_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"))) {
        *error = sqlError(query.lastError());
        return false;
    }
    QSqlQuery remove(db);
    if (!remove.prepare(QStringLiteral(
            "UPDATE runs SET removed_at = ? WHERE run_key = ? AND removed_at IS NULL"))) {
        *error = sqlError(remove.lastError());
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    for (const QString& key : keys) {
        remove.bindValue(0, now);
        remove.bindValue(1, key);
        if (!remove.exec()) {
            *error = sqlError(remove.lastError());
            query.exec(QStringLiteral("ROLLBACK"));
            *removed = 0;
            return false;
        }
        *removed += remove.numRowsAffected();
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        *error = sqlError(query.lastError());
        query.exec(QStringLiteral("ROLLBACK"));
        *removed = 0;
        return false;
    }
    return true;
}

} // namespace vedalin
