/*
 * Holds the SQL text and value conversions shared by the archive's SQLite and PostgreSQL sides. A
 * row becomes a record by position: runFrom and answerFrom take the index of the first column and
 * read the rest at fixed offsets, so the column lists and these readers must change together. In
 * the other direction, orNull and textOrNull make the values that runBound binds by place.
 */
#include "archive_sql.h"

#include "archive_statement.h"

#include <QSqlError>

namespace vedalin::archive_sql {

// The query has to name the runs table r. Counted from the first column, has_header is at offset
// 5, percent at 10 and source at 12, as runFrom reads them.
const QString runColumns = QStringLiteral(
    "r.run_key, r.test_code, r.class_name, r.class_number, r.student_name, r.has_header,"
    " r.run_date, r.run_time, r.option_order, r.has_results, r.percent, r.grade, r.source");

// The query has to name the answers table a. Both answerFrom functions read these from question at
// offset 0 to help_flags at offset 7.
const QString answerColumns =
    QStringLiteral("a.question, a.answer, a.validity, a.answer_key, a.weight, a.seconds,"
                   " a.attempts, a.help_flags");

bool isPostgresUrl(const QString& location) {
    return location.startsWith(QStringLiteral("postgresql://")) ||
           location.startsWith(QStringLiteral("postgres://"));
}

QString sqlError(const QSqlError& error) {
    // The database's own words are preferred; the combined text with the driver's part is the
    // fallback when the database said nothing.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed();
}

bool isTransient(const QSqlError& error, bool postgres) {
    const QString code = error.nativeErrorCode();
    if (postgres) {
        // The SQLSTATE codes of a serialization failure and of a detected deadlock.
        return code == QStringLiteral("40001") || code == QStringLiteral("40P01");
    }
    return code == QStringLiteral("5") || code == QStringLiteral("6"); // busy, locked
}

QVariant orNull(const std::optional<int>& value) {
    // The null carries the type int, so the driver still knows what kind of value is missing.
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

QVariant textOrNull(const QString& value, bool present) {
    return present ? QVariant(value) : QVariant(QMetaType::fromType<QString>());
}

bool execAll(QSqlQuery& query, const QStringList& statements, QString* error) {
    for (const QString& statement : statements) {
        // Stops at the first failure. Statements before it have run, and undoing them is up to the
        // caller's transaction.
        if (!query.exec(statement)) {
            *error = sqlError(query.lastError());
            return false;
        }
    }
    return true;
}

QStringList statementList(const char* const* first, const char* const* last) {
    QStringList out;
    for (const char* const* s = first; s != last; ++s) {
        out << QString::fromLatin1(*s);
    }
    return out;
}

bool runBound(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (!query.prepare(sql)) {
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        // The place in the list is the place of the "?" in the statement, both from 0.
        query.bindValue(i, values[i]);
    }
    return query.exec();
}

QuestionRecord answerFrom(const QSqlQuery& query, int first) {
    QuestionRecord a;
    a.question = query.value(first).toInt();
    a.answer = query.value(first + 1).toInt();
    a.validity = query.value(first + 2).toInt();
    a.key = query.value(first + 3).toDouble();
    a.weight = query.value(first + 4).toDouble();
    a.seconds = query.value(first + 5).toInt();
    a.attempts = query.value(first + 6).toInt();
    a.help_flags = query.value(first + 7).toString();
    return a;
}

QuestionRecord answerFrom(const Statement& query, int first) {
    QuestionRecord a;
    // The statement gives 64-bit integers; the record's fields are int.
    a.question = int(query.integer(first));
    a.answer = int(query.integer(first + 1));
    a.validity = int(query.integer(first + 2));
    a.key = query.real(first + 3);
    a.weight = query.real(first + 4);
    a.seconds = int(query.integer(first + 5));
    a.attempts = int(query.integer(first + 6));
    a.help_flags = query.text(first + 7);
    return a;
}

ResultRun runFrom(const QSqlQuery& query, int first) {
    ResultRun run;
    run.key = query.value(first).toString();
    run.test_code = query.value(first + 1).toString();
    run.class_name = query.value(first + 2).toString();
    run.class_number = query.value(first + 3).toString();
    run.student_name = query.value(first + 4).toString();
    run.has_header = query.value(first + 5).toInt() != 0;
    // A text that is no ISO date, an empty one included, gives an invalid date, which is how a run
    // without a date is told.
    run.date = QDate::fromString(query.value(first + 6).toString(), Qt::ISODate);
    run.time = QTime::fromString(query.value(first + 7).toString(), QStringLiteral("HH:mm:ss"));
    run.option_order = query.value(first + 8).toString();
    run.has_results = query.value(first + 9).toInt() != 0;
    // A NULL would read as 0 through toInt, so it is tested first and leaves percent unset: no
    // percent and 0 percent stay different.
    if (!query.value(first + 10).isNull()) {
        run.percent = query.value(first + 10).toInt();
    }
    run.grade = query.value(first + 11).toString();
    run.source = query.value(first + 12).toString();
    return run;
}

} // namespace vedalin::archive_sql
