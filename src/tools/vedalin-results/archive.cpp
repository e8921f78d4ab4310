#include "archive.h"

#include "run_matching.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <atomic>
#include <functional>

namespace vedalin {

namespace {

constexpr int busyTimeoutMs = 60000;
// Tries of a file's transaction that a concurrent import made fail (a
// deadlock or a busy database): the file is imported again from its start.
constexpr int importTries = 8;
// Serialises creating or bringing up to date the tables when several imports
// start at once.
constexpr int schemaLockId = 20261222;
// Serialises the imports of one server: which stored run an incoming run is
// must be decided by one import at a time, or two imports of the same new run
// would both store it.
constexpr int importLockId = 20261223;

// The version of the tables, kept in archive_info. Version 1 (no
// archive_info) had neither the keys that recognise a run nor the folded
// texts a selection compares, and kept the blank before a number or class
// chosen from its list.
constexpr int schemaVersion = 2;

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
    " removed_at TEXT)",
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

// Both for a new archive and after bringing an old one up to date.
const char* const indexesAndInfo[] = {
    "CREATE INDEX IF NOT EXISTS runs_by_test ON runs (test_code, class_name, run_date)",
    "CREATE INDEX IF NOT EXISTS runs_by_student ON runs (who_key)",
    "CREATE INDEX IF NOT EXISTS runs_by_choice ON runs (test_fold, class_fold, run_date)",
    "CREATE TABLE IF NOT EXISTS archive_info (name TEXT PRIMARY KEY, value TEXT NOT NULL)",
};

const char* const addedInVersion2[] = {"header_key", "who_key",   "test_fold",
                                       "class_fold", "name_fold", "removed_at"};

const QString runColumns = QStringLiteral(
    "r.run_key, r.test_code, r.class_name, r.class_number, r.student_name, r.has_header,"
    " r.run_date, r.run_time, r.option_order, r.has_results, r.percent, r.grade, r.source");

const QString answerColumns =
    QStringLiteral("a.question, a.answer, a.validity, a.answer_key, a.weight, a.seconds,"
                   " a.attempts, a.help_flags");

bool isPostgresUrl(const QString& location) {
    return location.startsWith(QStringLiteral("postgresql://")) ||
           location.startsWith(QStringLiteral("postgres://"));
}

QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("vedalin-archive-%1").arg(counter.fetch_add(1));
}

QString sqlError(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed();
}

// Errors after which the whole transaction may simply be tried again.
bool isTransient(const QSqlError& error, bool postgres) {
    const QString code = error.nativeErrorCode();
    if (postgres) {
        return code == QStringLiteral("40001") || code == QStringLiteral("40P01");
    }
    return code == QStringLiteral("5") || code == QStringLiteral("6"); // busy, locked
}

QVariant orNull(const std::optional<int>& value) {
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<int>());
}

QVariant textOrNull(const QString& value, bool present) {
    return present ? QVariant(value) : QVariant(QMetaType::fromType<QString>());
}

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

bool execAll(QSqlQuery& query, const QStringList& statements, QString* error) {
    for (const QString& statement : statements) {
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

bool runBound(QSqlQuery& query, const QString& sql, const QVariantList& values) {
    if (!query.prepare(sql)) {
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        query.bindValue(i, values[i]);
    }
    return query.exec();
}

ResultAnswer answerFrom(const QSqlQuery& query, int first) {
    ResultAnswer a;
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

// The password of a server address, or empty.
QString passwordOf(const QString& location) {
    return isPostgresUrl(location) ? QUrl(location).password() : QString();
}

} // namespace

QString foldedForChoice(const QString& text) {
    return text.simplified().toCaseFolded();
}

Archive::Archive(QString connection, bool postgres)
    : connection_(std::move(connection)), postgres_(postgres) {}

Archive::~Archive() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

QSqlDatabase Archive::database() const {
    return QSqlDatabase::database(connection_, false);
}

QString Archive::displayLocation(const QString& location) {
    if (!isPostgresUrl(location)) {
        return location;
    }
    // By hand rather than through QUrl, so that an address QUrl cannot read
    // loses its password too: "scheme://user:password@host..." without
    // ":password".
    const qsizetype authority = location.indexOf(QStringLiteral("://")) + 3;
    qsizetype end = location.indexOf(u'/', authority);
    if (end < 0) {
        end = location.size();
    }
    const qsizetype at = location.lastIndexOf(u'@', end - 1);
    if (at < authority) {
        return location;
    }
    const qsizetype colon = location.indexOf(u':', authority);
    if (colon < 0 || colon > at) {
        return location;
    }
    return location.left(colon) + location.mid(at);
}

std::unique_ptr<Archive> Archive::open(const QString& location, QString* error, Opening opening) {
    const bool postgres = isPostgresUrl(location);
    const QString password = passwordOf(location);
    // Whatever a driver says, the password is not in it.
    const auto withoutPassword = [&password](QString text) {
        if (!password.isEmpty()) {
            text.replace(password, QStringLiteral("***"));
        }
        return text;
    };
    const QString driver = postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        *error = QStringLiteral("липсва драйверът %1 на Qt (пакет %2)")
                     .arg(driver, postgres ? QStringLiteral("libqt6sql6-psql")
                                           : QStringLiteral("libqt6sql6-sqlite"));
        return nullptr;
    }
    if (!postgres && opening == Opening::ExistingOnly && !QFileInfo(location).isFile()) {
        *error = QStringLiteral("няма такъв архив (архивът се създава с import)");
        return nullptr;
    }
    std::unique_ptr<Archive> archive(new Archive(nextConnectionName(), postgres));
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, archive->connection_);
    if (postgres) {
        const QUrl url(location);
        const QString name = url.path().mid(1);
        if (!url.isValid() || name.isEmpty()) {
            *error = QStringLiteral("адресът трябва да има вида "
                                    "postgresql://потребител@сървър/база");
            return nullptr;
        }
        db.setDatabaseName(name);
        db.setHostName(url.host());
        if (url.port() > 0) {
            db.setPort(url.port());
        }
        db.setUserName(url.userName());
        db.setPassword(password);
        // libpq's own parameters, such as sslmode=require.
        QStringList options;
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            options << key + u'=' + value;
        }
        db.setConnectOptions(options.join(u';'));
    } else {
        db.setDatabaseName(location);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    }
    if (!db.open()) {
        *error = withoutPassword(sqlError(db.lastError()));
        return nullptr;
    }
    if (!archive->prepareTables(opening, error)) {
        *error = withoutPassword(*error);
        return nullptr;
    }
    return archive;
}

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
    } else if (version < schemaVersion && !migrateFromFirstVersion(&failure)) {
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
              QVariant(foldedForChoice(run.test_code)), QVariant(foldedForChoice(run.class_name)),
              QVariant(foldedForChoice(run.student_name)), QVariant(run.key)}) {
            update.bindValue(i++, value);
        }
        if (!update.exec()) {
            *error = sqlError(update.lastError());
            return false;
        }
    }
    return execAll(query, statementList(std::begin(indexesAndInfo), std::end(indexesAndInfo)),
                   error);
}

bool Archive::importRuns(const QList<ResultRun>& runs, ImportCount* count, QString* error) {
    for (int attempt = 1;; ++attempt) {
        bool retry = false;
        ImportCount this_try;
        if (importOnce(runs, &this_try, error, &retry)) {
            *count = this_try;
            return true;
        }
        if (!retry || attempt == importTries) {
            return false;
        }
    }
}

bool Archive::beginBatch(QString* error) {
    if (postgres_ || batch_) {
        return true;
    }
    QSqlQuery query(database());
    // The write lock from the start: a second import waits here, not half-way.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *error = sqlError(query.lastError());
        return false;
    }
    batch_ = true;
    batch_age_.start();
    return true;
}

bool Archive::commitBatch(QString* error) {
    if (!batch_) {
        return true;
    }
    batch_ = false;
    QSqlQuery query(database());
    if (!query.exec(QStringLiteral("COMMIT"))) {
        *error = sqlError(query.lastError());
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

bool Archive::importOnce(const QList<ResultRun>& runs, ImportCount* count, QString* error,
                         bool* retry) {
    QSqlDatabase db = database();
    QSqlQuery control(db);
    const auto failed = [&](const QSqlQuery* query) {
        const QSqlError e = query ? query->lastError() : db.lastError();
        *error = sqlError(e);
        *retry = !batch_ && isTransient(e, postgres_);
        if (batch_) {
            control.exec(QStringLiteral("ROLLBACK TO one_file"));
            control.exec(QStringLiteral("RELEASE one_file"));
        } else {
            control.exec(QStringLiteral("ROLLBACK"));
        }
        return false;
    };
    // Outside a batch, an SQLite file is locked for writing from the start
    // and a server's imports take their turns, so that no other import
    // stores a run between this one's looking and storing.
    if (batch_) {
        if (!control.exec(QStringLiteral("SAVEPOINT one_file"))) {
            *error = sqlError(control.lastError());
            return false;
        }
    } else {
        if (!control.exec(postgres_ ? QStringLiteral("BEGIN")
                                    : QStringLiteral("BEGIN IMMEDIATE"))) {
            *error = sqlError(control.lastError());
            *retry = isTransient(control.lastError(), postgres_);
            return false;
        }
        if (postgres_ &&
            !control.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(importLockId))) {
            return failed(&control);
        }
    }

    QSqlQuery student_runs(db);
    QSqlQuery stored_answers(db);
    QSqlQuery insert_run(db);
    QSqlQuery add_header(db);
    QSqlQuery add_results(db);
    QSqlQuery insert_answer(db);
    if (!student_runs.prepare(QStringLiteral(
            "SELECT r.run_key, r.has_header, r.header_key, r.has_results, r.percent, r.grade,"
            " r.run_date, r.run_time FROM runs r WHERE r.who_key = ?"
            " ORDER BY r.imported_at, r.run_key"))) {
        return failed(&student_runs);
    }
    if (!stored_answers.prepare(QStringLiteral("SELECT ") + answerColumns +
                                QStringLiteral(" FROM answers a WHERE a.run_key = ?"
                                               " ORDER BY a.question"))) {
        return failed(&stored_answers);
    }
    if (!insert_run.prepare(QStringLiteral(
            "INSERT INTO runs (run_key, test_code, class_name, class_number, student_name,"
            " has_header, run_date, run_time, option_order, has_results, percent, grade, source,"
            " imported_at, header_key, who_key, test_fold, class_fold, name_fold)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT (run_key) DO NOTHING"))) {
        return failed(&insert_run);
    }
    if (!add_header.prepare(QStringLiteral(
            "UPDATE runs SET has_header = 1, run_date = ?, run_time = ?, option_order = ?,"
            " header_key = ? WHERE run_key = ? AND has_header = 0"))) {
        return failed(&add_header);
    }
    if (!add_results.prepare(
            QStringLiteral("UPDATE runs SET has_results = 1, percent = ?, grade = ?"
                           " WHERE run_key = ? AND has_results = 0"))) {
        return failed(&add_results);
    }
    if (!insert_answer.prepare(QStringLiteral(
            "INSERT INTO answers (run_key, question, answer, validity, answer_key, weight,"
            " seconds, attempts, help_flags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        return failed(&insert_answer);
    }
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    const auto store_answers = [&](const QString& key, const QList<ResultAnswer>& answers) {
        for (const ResultAnswer& a : answers) {
            insert_answer.bindValue(0, key);
            insert_answer.bindValue(1, a.question);
            insert_answer.bindValue(2, a.answer);
            insert_answer.bindValue(3, a.validity);
            insert_answer.bindValue(4, a.key);
            insert_answer.bindValue(5, a.weight);
            insert_answer.bindValue(6, a.seconds);
            insert_answer.bindValue(7, a.attempts);
            insert_answer.bindValue(8, a.help_flags);
            if (!insert_answer.exec()) {
                return false;
            }
        }
        return true;
    };
    for (const ResultRun& run : runs) {
        const QString who = whoKey(run);
        student_runs.bindValue(0, who);
        if (!student_runs.exec()) {
            return failed(&student_runs);
        }
        QList<StoredRun> stored;
        while (student_runs.next()) {
            StoredRun s;
            s.run.key = student_runs.value(0).toString();
            s.run.has_header = student_runs.value(1).toInt() != 0;
            s.header_key = student_runs.value(2).toString();
            s.run.has_results = student_runs.value(3).toInt() != 0;
            if (!student_runs.value(4).isNull()) {
                s.run.percent = student_runs.value(4).toInt();
            }
            s.run.grade = student_runs.value(5).toString();
            s.run.date = QDate::fromString(student_runs.value(6).toString(), Qt::ISODate);
            s.run.time =
                QTime::fromString(student_runs.value(7).toString(), QStringLiteral("HH:mm:ss"));
            stored << s;
        }
        for (StoredRun& s : stored) {
            if (!s.run.has_results) {
                continue;
            }
            stored_answers.bindValue(0, s.run.key);
            if (!stored_answers.exec()) {
                return failed(&stored_answers);
            }
            while (stored_answers.next()) {
                s.run.answers << answerFrom(stored_answers, 0);
            }
        }

        const Match match = matchRun(run, stored);
        if (!match.stored) {
            // A new run; its content key, or (taken by another run with the
            // same header) a key made of it and a number, which differs from
            // the first from its first character on, as remove shows them.
            const QString base = !run.key.isEmpty() ? run.key
                                 : run.has_header   ? headerKey(run)
                                                    : resultsKey(run);
            bool inserted = false;
            QString key;
            for (int n = 1; !inserted; ++n) {
                key = n == 1 ? base
                             : QString::fromLatin1(QCryptographicHash::hash(
                                                       (base + u'-' + QString::number(n)).toUtf8(),
                                                       QCryptographicHash::Sha1)
                                                       .toHex());
                int i = 0;
                for (const QVariant& value :
                     {QVariant(key), QVariant(run.test_code), QVariant(run.class_name.trimmed()),
                      QVariant(run.class_number.trimmed()), QVariant(run.student_name),
                      QVariant(int(run.has_header)),
                      textOrNull(run.date.toString(Qt::ISODate), run.has_header),
                      textOrNull(run.time.toString(QStringLiteral("HH:mm:ss")), run.has_header),
                      textOrNull(run.option_order, run.has_header), QVariant(int(run.has_results)),
                      orNull(run.percent), textOrNull(run.grade, run.has_results),
                      QVariant(run.source), QVariant(now),
                      textOrNull(headerKey(run), run.has_header), QVariant(who),
                      QVariant(foldedForChoice(run.test_code)),
                      QVariant(foldedForChoice(run.class_name)),
                      QVariant(foldedForChoice(run.student_name))}) {
                    insert_run.bindValue(i++, value);
                }
                if (!insert_run.exec()) {
                    return failed(&insert_run);
                }
                inserted = insert_run.numRowsAffected() == 1;
            }
            if (!store_answers(key, run.answers)) {
                return failed(&insert_answer);
            }
            ++count->added;
            continue;
        }

        const StoredRun& s = *match.stored;
        bool changed = false;
        if (run.has_header && !s.run.has_header) {
            add_header.bindValue(0, run.date.toString(Qt::ISODate));
            add_header.bindValue(1, run.time.toString(QStringLiteral("HH:mm:ss")));
            add_header.bindValue(2, run.option_order);
            add_header.bindValue(3, headerKey(run));
            add_header.bindValue(4, s.run.key);
            if (!add_header.exec()) {
                return failed(&add_header);
            }
            changed = true;
        }
        if (run.has_results && !s.run.has_results) {
            add_results.bindValue(0, orNull(run.percent));
            add_results.bindValue(1, run.grade);
            add_results.bindValue(2, s.run.key);
            if (!add_results.exec()) {
                return failed(&add_results);
            }
            changed = true;
        }
        QSet<int> held;
        for (const ResultAnswer& a : s.run.answers) {
            held.insert(a.question);
        }
        QList<ResultAnswer> missing;
        for (const ResultAnswer& a : run.answers) {
            if (!held.contains(a.question)) {
                missing << a;
            }
        }
        if (!store_answers(s.run.key, missing)) {
            return failed(&insert_answer);
        }
        changed = changed || !missing.isEmpty();
        ++(changed ? count->completed : count->known);
    }
    if (batch_) {
        return control.exec(QStringLiteral("RELEASE one_file")) || failed(&control);
    }
    return control.exec(QStringLiteral("COMMIT")) || failed(&control);
}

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
