// The archive's tables: making them, and bringing an archive written by an
// earlier version of the tool up to date.

#include "archive.h"
#include "archive_sql.h"
#include "archive_statement.h"
#include "text_folding.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <iterator>

namespace vedalin {

using namespace archive_sql;

namespace {

// Serialises creating or bringing up to date the tables when several imports
// start at once.
constexpr int schemaLockId = 20261222;
// The version of the tables, kept in archive_info. Version 1 (no
// archive_info) had neither the keys that recognise a run nor the folded
// texts a selection compares, and kept the blank before a number or class
// chosen from its list. Version 2 had no content key, no last question, no
// halves of a split run kept apart (joined_to, written_by), and folded
// classes and tests without reading Latin look-alikes as Cyrillic.
constexpr int schemaVersion = 3;

const char* const schema[] = {
    "CREATE TABLE IF NOT EXISTS runs ("
    " run_key TEXT PRIMARY KEY,"
    " test_code TEXT NOT NULL,"
    " class_name TEXT NOT NULL,"
    " class_number TEXT NOT NULL,"
    " student_name TEXT NOT NULL,"
    " has_header INTEGER NOT NULL,"
    " run_date TEXT," // yyyy-MM-dd
    " run_time TEXT," // HH:mm:ss
    " option_order TEXT,"
    " has_results INTEGER NOT NULL,"
    " percent INTEGER,"
    " grade TEXT,"
    " source TEXT NOT NULL,"
    " imported_at TEXT NOT NULL,"
    " header_key TEXT,"
    " who_key TEXT,"
    " test_fold TEXT,"
    " class_fold TEXT,"
    " name_fold TEXT,"
    " removed_at TEXT,"
    " content_key TEXT,"      // contentKey
    " last_question INTEGER," // the highest question number of its answers
    " written_by TEXT,"       // results without a header: by when they were written (ISO)
    " joined_to TEXT)",       // such results: the run of the header line they complete
    "CREATE TABLE IF NOT EXISTS answers ("
    " run_key TEXT NOT NULL REFERENCES runs(run_key),"
    " question INTEGER NOT NULL,"
    " answer INTEGER NOT NULL,"
    " validity INTEGER NOT NULL,"
    " answer_key DOUBLE PRECISION NOT NULL,"
    " weight DOUBLE PRECISION NOT NULL,"
    " seconds INTEGER NOT NULL,"
    " attempts INTEGER NOT NULL,"
    " help_flags TEXT NOT NULL,"
    " PRIMARY KEY (run_key, question))",
};

// Both for a new archive and after bringing an old one up to date. An
// import looks a run up by its content, by its header line and by its
// student's results; each index leads an import's query to at most the few
// rows it takes, however many runs share a header line or a student.
const char* const indexesAndInfo[] = {
    "DROP INDEX IF EXISTS runs_by_test",
    "DROP INDEX IF EXISTS runs_by_student",
    "CREATE INDEX IF NOT EXISTS runs_by_choice ON runs (test_fold, class_fold, run_date)",
    // One statement in two literals (the parentheses say so to clang).
    ("CREATE INDEX IF NOT EXISTS runs_by_results"
     " ON runs (who_key, has_results, percent, has_header, run_key)"),
    "CREATE INDEX IF NOT EXISTS runs_by_header ON runs (header_key, has_results, run_key)",
    "CREATE INDEX IF NOT EXISTS runs_by_content ON runs (content_key)",
    "CREATE INDEX IF NOT EXISTS runs_by_join ON runs (joined_to) WHERE joined_to IS NOT NULL",
    "CREATE TABLE IF NOT EXISTS archive_info (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
};

const char* const addedInVersion2[] = {"header_key", "who_key",   "test_fold",
                                       "class_fold", "name_fold", "removed_at"};
const char* const addedInVersion3[] = {"content_key TEXT", "last_question INTEGER",
                                       "written_by TEXT", "joined_to TEXT"};

} // namespace

bool Archive::tableExists(const QString& name, bool* exists, QString* error) const {
    QSqlQuery query(database());
    const QString sql =
        postgres_
            ? QStringLiteral("SELECT table_name FROM information_schema.tables"
                             " WHERE table_schema = current_schema() AND table_name = ?")
            : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?");
    if (!runBound(query, sql, {name})) {
        *error = sqlError(query.lastError());
        return false;
    }
    *exists = query.next();
    return true;
}

bool Archive::readVersion(bool* has_runs, int* version, QString* error) const {
    bool has_info = false;
    if (!tableExists(QStringLiteral("runs"), has_runs, error) ||
        !tableExists(QStringLiteral("archive_info"), &has_info, error)) {
        return false;
    }
    *version = 0;
    if (has_info) {
        QSqlQuery query(database());
        if (!runBound(query, QStringLiteral("SELECT value FROM archive_info WHERE name = ?"),
                      {QStringLiteral("version")})) {
            *error = sqlError(query.lastError());
            return false;
        }
        *version = query.next() ? query.value(0).toInt() : 0;
    }
    return true;
}

bool Archive::prepareTables(Opening opening, QString* error) {
    bool has_runs = false;
    int version = 0;
    // An archive of this version is only read: a report from a file the
    // teacher may not write to still works.
    if (!readVersion(&has_runs, &version, error)) {
        return false;
    }
    if (has_runs && version == schemaVersion) {
        return true;
    }
    const auto refusal = [&](bool has_runs_now, int version_now) {
        if (!has_runs_now && opening == Opening::ExistingOnly) {
            *error = QStringLiteral("това не е архив на vedalin-results: няма таблица runs "
                                    "(архивът се създава с import)");
            return true;
        }
        if (version_now > schemaVersion) {
            *error = QStringLiteral("архивът е от по-нова версия на vedalin-results (%1); "
                                    "обновете програмата")
                         .arg(version_now);
            return true;
        }
        return false;
    };
    if (refusal(has_runs, version)) {
        return false;
    }
    QSqlDatabase db = database();
    QSqlQuery query(db);
    const auto fail = [&](const QString& text) {
        *error = text;
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    };
    // In one transaction that holds the write lock from its start: two
    // imports starting at once create or bring up to date the tables once.
    if (postgres_) {
        if (!query.exec(QStringLiteral("BEGIN"))) {
            *error = sqlError(query.lastError());
            return false;
        }
        // The server's notices that a table is there already are no news.
        if (!query.exec(QStringLiteral("SET LOCAL client_min_messages TO WARNING")) ||
            !query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(schemaLockId))) {
            return fail(sqlError(query.lastError()));
        }
    } else if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *error = sqlError(query.lastError());
        return false;
    }
    // Again, now that no one else is at it.
    if (!readVersion(&has_runs, &version, error)) {
        return fail(*error);
    }
    if (refusal(has_runs, version)) {
        return fail(*error);
    }
    QString failure;
    if (!has_runs) {
        if (!execAll(query,
                     statementList(std::begin(schema), std::end(schema)) +
                         statementList(std::begin(indexesAndInfo), std::end(indexesAndInfo)),
                     &failure)) {
            return fail(failure);
        }
    } else if ((version < 2 && !migrateFromFirstVersion(&failure)) ||
               (version < 3 && !migrateFromSecondVersion(&failure)) ||
               !execAll(query, statementList(std::begin(indexesAndInfo), std::end(indexesAndInfo)),
                        &failure)) {
        return fail(failure);
    }
    if (!has_runs || version != schemaVersion) {
        // Bound values: the same statement on both servers.
        QSqlQuery info(db);
        if (!runBound(info, QStringLiteral("DELETE FROM archive_info WHERE name = ?"),
                      {QStringLiteral("version")}) ||
            !runBound(info, QStringLiteral("INSERT INTO archive_info (name, value) VALUES (?, ?)"),
                      {QStringLiteral("version"), QString::number(schemaVersion)})) {
            return fail(sqlError(info.lastError()));
        }
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        return fail(sqlError(query.lastError()));
    }
    return true;
}

bool Archive::migrateFromFirstVersion(QString* error) {
    QSqlDatabase db = database();
    QSqlQuery query(db);
    for (const char* column : addedInVersion2) {
        if (!query.exec(QStringLiteral("ALTER TABLE runs ADD COLUMN %1 TEXT")
                            .arg(QString::fromLatin1(column)))) {
            *error = sqlError(query.lastError());
            return false;
        }
    }
    // The keys and folded texts are made here, as import makes them.
    if (!query.exec(QStringLiteral("SELECT r.run_key, r.test_code, r.class_name, r.class_number,"
                                   " r.student_name, r.has_header, r.run_date, r.run_time,"
                                   " r.option_order FROM runs r"))) {
        *error = sqlError(query.lastError());
        return false;
    }
    QList<ResultRun> stored;
    while (query.next()) {
        ResultRun run;
        run.key = query.value(0).toString();
        run.test_code = query.value(1).toString();
        run.class_name = query.value(2).toString().trimmed();
        run.class_number = query.value(3).toString().trimmed();
        run.student_name = query.value(4).toString();
        run.has_header = query.value(5).toInt() != 0;
        run.date = QDate::fromString(query.value(6).toString(), Qt::ISODate);
        run.time = QTime::fromString(query.value(7).toString(), QStringLiteral("HH:mm:ss"));
        run.option_order = query.value(8).toString();
        stored << run;
    }
    QSqlQuery update(db);
    if (!update.prepare(QStringLiteral(
            "UPDATE runs SET class_name = ?, class_number = ?, header_key = ?, who_key = ?,"
            " test_fold = ?, class_fold = ?, name_fold = ? WHERE run_key = ?"))) {
        *error = sqlError(update.lastError());
        return false;
    }
    for (const ResultRun& run : stored) {
        int i = 0;
        for (const QVariant& value :
             {QVariant(run.class_name), QVariant(run.class_number),
              textOrNull(headerKey(run), run.has_header), QVariant(whoKey(run)),
              QVariant(foldedCode(run.test_code)), QVariant(foldedCode(run.class_name)),
              QVariant(foldedForChoice(run.student_name)), QVariant(run.key)}) {
            update.bindValue(i++, value);
        }
        if (!update.exec()) {
            *error = sqlError(update.lastError());
            return false;
        }
    }
    return true;
}

bool Archive::migrateFromSecondVersion(QString* error) {
    QSqlDatabase db = database();
    QSqlQuery query(db);
    for (const char* column : addedInVersion3) {
        if (!query.exec(QStringLiteral("ALTER TABLE runs ADD COLUMN %1")
                            .arg(QString::fromLatin1(column)))) {
            *error = sqlError(query.lastError());
            return false;
        }
    }
    if (!query.exec(QStringLiteral("UPDATE runs SET last_question = (SELECT MAX(a.question)"
                                   " FROM answers a WHERE a.run_key = runs.run_key)"))) {
        *error = sqlError(query.lastError());
        return false;
    }
    // The folds and the content keys are made here, as import makes them,
    // from every run with its answers.
    QSqlQuery runs(db);
    runs.setForwardOnly(true);
    if (!runs.exec(QStringLiteral("SELECT ") + runColumns + QStringLiteral(" FROM runs r"))) {
        *error = sqlError(runs.lastError());
        return false;
    }
    QList<ResultRun> stored;
    while (runs.next()) {
        stored << runFrom(runs, 0);
    }
    const std::unique_ptr<Statement> answers = prepareStatement(
        db,
        QStringLiteral("SELECT ") + answerColumns +
            QStringLiteral(" FROM answers a WHERE a.run_key = ? ORDER BY a.question"),
        error);
    if (!answers) {
        return false;
    }
    QList<std::pair<QString, QVariantList>> updates;
    for (ResultRun& run : stored) {
        answers->bind(0, run.key);
        if (!answers->exec()) {
            *error = answers->error();
            return false;
        }
        while (answers->next()) {
            run.answers << answerFrom(*answers, 0);
        }
        updates.push_back(
            {run.key,
             {foldedCode(run.test_code), foldedCode(run.class_name), contentKey(run), run.key}});
    }
    QSqlQuery update(db);
    if (!update.prepare(QStringLiteral("UPDATE runs SET test_fold = ?, class_fold = ?,"
                                       " content_key = ? WHERE run_key = ?"))) {
        *error = sqlError(update.lastError());
        return false;
    }
    for (const auto& [key, values] : updates) {
        for (int i = 0; i < values.size(); ++i) {
            update.bindValue(i, values[i]);
        }
        if (!update.exec()) {
            *error = sqlError(update.lastError());
            return false;
        }
    }
    return true;
}

} // namespace vedalin
