// Taking runs out of the archive: the selections of the report, the export
// and the removal, and what the archive holds.

#include "archive.h"
#include "archive_sql.h"
#include "content/header.h"
#include "text_folding.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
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
    // Compared as text, "10" would come before "9"; as numbers, 9 comes first.
    if (a_ok && b_ok && x != y) {
        return x < y;
    }
    // Numbers come before anything toInt cannot read, such as an empty text, letters or digits too
    // large for an int.
    if (a_ok != b_ok) {
        return a_ok;
    }
    // Reached when both are text or both give the same number. "07" and "7" are equal as numbers,
    // so the text decides and two different spellings still get a fixed order.
    return a < b;
}

// The conditions of a selection, with the values they bind. Results joined
// to a header line are taken with it, never on their own.
void choiceConditions(const RunFilter& filter, bool with_dates, QStringList* conditions,
                      QVariantList* values) {
    *conditions << QStringLiteral("r.removed_at IS NULL") << QStringLiteral("r.joined_to IS NULL");
    // An empty field adds no condition, so an empty filter selects every run not removed and not
    // joined. Each "?" must gain its value in the same step: values are bound by position, and a
    // condition added without its value would shift the ones after it.
    if (!filter.test_code.isEmpty()) {
        *conditions << QStringLiteral("r.test_fold = ?");
        *values << foldedCode(filter.test_code);
    }
    if (!filter.class_name.isEmpty()) {
        *conditions << QStringLiteral("r.class_fold = ?");
        *values << foldedCode(filter.class_name);
    }
    if (!filter.student_name.isEmpty()) {
        *conditions << QStringLiteral("r.name_fold = ?");
        *values << foldedForChoice(filter.student_name);
    }
    // The start of a key is enough, so a short prefix may select several runs. It is lowered
    // because LIKE on PostgreSQL tells capitals from small letters.
    if (!filter.run_id.isEmpty()) {
        // The listing's keys are hexadecimal digits and "-": nothing in the
        // bound prefix is a LIKE pattern character.
        *conditions << QStringLiteral("r.run_key LIKE ?");
        *values << filter.run_id.toLower() + u'%';
    }
    // run_date is text in the form yyyy-MM-dd, so comparing it as text gives date order. Both
    // bounds are inclusive. A NULL date satisfies neither comparison, so one bound is enough to
    // drop the undated runs, which undatedRuns counts.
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

// The map is walked in key order and only a strictly higher count replaces the best, so a tie goes
// to the spelling that sorts first: with 3 runs each, "7a" wins over "7b". An empty map gives an
// empty text.
QString mostWritten(const QMap<QString, int>& spellings) {
    QString best;
    int most = -1;
    for (auto it = spellings.cbegin(); it != spellings.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    }
    return best;
}

// Four queries share one WHERE and its values: the runs, the percent and grade joined to them,
// their own answers, and the answers joined to them. In each query the alias r must stand for the
// chosen run, never for the joined results, since the conditions are written for r.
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
    // Gathered here and handed to the caller only at the end, so a query that fails leaves *out as
    // it was.
    QList<ResultRun> found;
    // From a run's key to its place in the list. The places hold only until the sort, so
    // everything looked up by key has to be attached before it.
    QHash<QString, qsizetype> index;
    while (query.next()) {
        const ResultRun run = runFrom(query, 0);
        index.insert(run.key, found.size());
        found << run;
    }
    // The results joined to the header lines chosen: the run's results.
    if (!runBound(query,
                  QStringLiteral("SELECT r.run_key, j.percent, j.grade FROM runs r"
                                 " JOIN runs j ON j.joined_to = r.run_key") +
                      where + QStringLiteral(" AND j.removed_at IS NULL"),
                  values)) {
        *error = sqlError(query.lastError());
        return false;
    }
    // The runs that have already taken joined results: if several rows are joined to one run, the
    // first one read gives the percent and grade.
    QSet<qsizetype> joined;
    while (query.next()) {
        const auto it = index.constFind(query.value(0).toString());
        if (it == index.constEnd() || joined.contains(*it)) {
            continue;
        }
        joined.insert(*it);
        ResultRun& run = found[*it];
        run.has_results = true;
        // A NULL percent has to stay unset; toInt would turn it into 0, a real result.
        run.percent.reset();
        if (!query.value(1).isNull()) {
            run.percent = query.value(1).toInt();
        }
        run.grade = query.value(2).toString();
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
    // The answers of joined results are stored under the key of their own row, which the
    // conditions on r leave out, so the query before this one cannot return them. Here they are
    // read through joined_to and filed under the key of the header line's run.
    if (!runBound(query,
                  QStringLiteral("SELECT r.run_key, ") + answerColumns +
                      QStringLiteral(" FROM runs r JOIN runs j ON j.joined_to = r.run_key"
                                     " JOIN answers a ON a.run_key = j.run_key") +
                      where +
                      QStringLiteral(" AND j.removed_at IS NULL"
                                     " ORDER BY r.run_key, a.question"),
                  values)) {
        *error = sqlError(query.lastError());
        return false;
    }
    while (query.next()) {
        const auto it = index.constFind(query.value(0).toString());
        // Answers the run already has count towards the limit too.
        if (it != index.constEnd() && found[*it].answers.size() < maxQuestions) {
            found[*it].answers << answerFrom(query, 1);
        }
    }
    // By the spelling as stored, not by the folded text, so two spellings of one class form
    // separate blocks. Runs of one student follow in order of time, and an invalid date or time
    // sorts before a valid one.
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
    // Without the date bounds: an undated run can never meet them, so with them the count would
    // always be 0.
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

// The query groups by spelling as well as by fold, so one test and class can come back as several
// rows, which are merged here by their folds. Spellings with 12 and 3 runs become one holding of
// 15 runs, named by the spelling with 12.
bool Archive::holdings(QList<Holding>* out, QString* error) const {
    QSqlQuery query(database());
    if (!runBound(query,
                  QStringLiteral("SELECT r.test_fold, r.class_fold, r.test_code, r.class_name,"
                                 " COUNT(*), MIN(r.run_date), MAX(r.run_date) FROM runs r"
                                 " WHERE r.removed_at IS NULL AND r.joined_to IS NULL"
                                 " GROUP BY r.test_fold, r.class_fold, r.test_code, r.class_name"),
                  {})) {
        *error = sqlError(query.lastError());
        return false;
    }
    // A test and a class as most of their runs write them.
    struct Group {
        Holding holding;
        QMap<QString, int> codes;
        QMap<QString, int> classes;
    };
    // Sorted by test fold and then class fold, which is also the order of the list returned.
    QMap<std::pair<QString, QString>, Group> groups;
    while (query.next()) {
        Group& g = groups[{query.value(0).toString(), query.value(1).toString()}];
        const int runs = query.value(4).toInt();
        g.codes[query.value(2).toString()] += runs;
        // Spellings that differ only in blanks around them are counted as one.
        g.classes[query.value(3).toString().trimmed()] += runs;
        g.holding.runs += runs;
        // MIN and MAX skip NULL and give NULL when no run of the row has a date. That reads as an
        // invalid date and is passed over, so a holding with only undated runs keeps its dates as
        // they started.
        const QDate first = QDate::fromString(query.value(5).toString(), Qt::ISODate);
        const QDate last = QDate::fromString(query.value(6).toString(), Qt::ISODate);
        if (first.isValid() && (!g.holding.first.isValid() || first < g.holding.first)) {
            g.holding.first = first;
        }
        if (last.isValid() && (!g.holding.last.isValid() || last > g.holding.last)) {
            g.holding.last = last;
        }
    }
    out->clear();
    for (Group& g : groups) {
        g.holding.test_code = mostWritten(g.codes);
        g.holding.class_name = mostWritten(g.classes);
        *out << g.holding;
    }
    return true;
}

// Runs are marked, not deleted: the rows and their answers stay, and the selections pass over them
// by removed_at. Either every key is handled or nothing changes.
bool Archive::removeRuns(const QStringList& keys, int* removed, QString* error) {
    QSqlDatabase db = database();
    QSqlQuery query(db);
    *removed = 0;
    // On SQLite, IMMEDIATE takes the write lock at once, so a busy archive is reported here and
    // not halfway through the keys.
    if (!query.exec(postgres_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"))) {
        *error = sqlError(query.lastError());
        return false;
    }
    QSqlQuery remove(db);
    if (!remove.prepare(QStringLiteral("UPDATE runs SET removed_at = ?"
                                       " WHERE (run_key = ? OR joined_to = ?)"
                                       " AND removed_at IS NULL"))) {
        *error = sqlError(remove.lastError());
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    // Read once, so everything removed in one call carries the same time.
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    // A key that is unknown, already removed or listed a second time changes no row; it adds
    // nothing to the count and is not an error.
    for (const QString& key : keys) {
        remove.bindValue(0, now);
        remove.bindValue(1, key);
        remove.bindValue(2, key);
        if (!remove.exec()) {
            *error = sqlError(remove.lastError());
            // This also undoes the keys already marked, hence the count goes back to 0.
            query.exec(QStringLiteral("ROLLBACK"));
            *removed = 0;
            return false;
        }
        // A run and the results joined to it are one run.
        *removed += remove.numRowsAffected() > 0 ? 1 : 0;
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
