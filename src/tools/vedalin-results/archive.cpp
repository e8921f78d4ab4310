#include "archive.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <atomic>

namespace vedalin {

namespace {

constexpr int busyTimeoutMs = 60000;
// Tries of a file's transaction that a concurrent import made fail (a
// deadlock or a busy database): the file is imported again from its start.
constexpr int importTries = 8;
// Serialises creating the tables when several imports start at once.
constexpr int schemaLockId = 20261222;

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
    " imported_at TEXT NOT NULL)",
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
    "CREATE INDEX IF NOT EXISTS runs_by_test ON runs (test_code, class_name, run_date)",
};

const QString runColumns = QStringLiteral(
    "r.run_key, r.test_code, r.class_name, r.class_number, r.student_name, r.has_header,"
    " r.run_date, r.run_time, r.option_order, r.has_results, r.percent, r.grade, r.source");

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

} // namespace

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

std::unique_ptr<Archive> Archive::open(const QString& location, QString* error) {
    const bool postgres = isPostgresUrl(location);
    const QString driver = postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        *error = QStringLiteral("липсва драйверът %1 на Qt (пакет %2)")
                     .arg(driver, postgres ? QStringLiteral("libqt6sql6-psql")
                                           : QStringLiteral("libqt6sql6-sqlite"));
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
        db.setPassword(url.password());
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
        *error = sqlError(db.lastError());
        return nullptr;
    }
    if (!archive->createTables(error)) {
        return nullptr;
    }
    return archive;
}

bool Archive::createTables(QString* error) {
    QSqlDatabase db = database();
    if (!db.transaction()) {
        *error = sqlError(db.lastError());
        return false;
    }
    QSqlQuery query(db);
    // CREATE TABLE IF NOT EXISTS is no guard against another import doing
    // the same at the same moment on the server.
    // The server's notices that a table is there already are no news.
    if (postgres_ &&
        (!query.exec(QStringLiteral("SET LOCAL client_min_messages TO WARNING")) ||
         !query.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(schemaLockId)))) {
        *error = sqlError(query.lastError());
        db.rollback();
        return false;
    }
    for (const char* statement : schema) {
        if (!query.exec(QString::fromLatin1(statement))) {
            *error = sqlError(query.lastError());
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = sqlError(db.lastError());
        return false;
    }
    return true;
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
    QSqlQuery insert_run(db);
    QSqlQuery complete_run(db);
    QSqlQuery insert_answer(db);
    const auto failed = [&](const QSqlQuery* query) {
        const QSqlError e = query ? query->lastError() : db.lastError();
        *error = sqlError(e);
        *retry = !batch_ && isTransient(e, postgres_);
        if (batch_) {
            control.exec(QStringLiteral("ROLLBACK TO one_file"));
            control.exec(QStringLiteral("RELEASE one_file"));
        } else {
            db.rollback();
        }
        return false;
    };
    if (batch_ ? !control.exec(QStringLiteral("SAVEPOINT one_file")) : !db.transaction()) {
        *error = sqlError(batch_ ? control.lastError() : db.lastError());
        *retry = !batch_ && isTransient(db.lastError(), postgres_);
        return false;
    }
    if (!insert_run.prepare(QStringLiteral(
            "INSERT INTO runs (run_key, test_code, class_name, class_number, student_name,"
            " has_header, run_date, run_time, option_order, has_results, percent, grade, source,"
            " imported_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
            " ON CONFLICT (run_key) DO NOTHING"))) {
        return failed(&insert_run);
    }
    if (!complete_run.prepare(
            QStringLiteral("UPDATE runs SET has_results = 1, percent = ?, grade = ?"
                           " WHERE run_key = ? AND has_results = 0"))) {
        return failed(&complete_run);
    }
    if (!insert_answer.prepare(QStringLiteral(
            "INSERT INTO answers (run_key, question, answer, validity, answer_key, weight,"
            " seconds, attempts, help_flags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
        return failed(&insert_answer);
    }
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    for (const ResultRun& run : runs) {
        int i = 0;
        for (const QVariant& value :
             {QVariant(run.key), QVariant(run.test_code), QVariant(run.class_name),
              QVariant(run.class_number), QVariant(run.student_name), QVariant(int(run.has_header)),
              textOrNull(run.date.toString(Qt::ISODate), run.has_header),
              textOrNull(run.time.toString(QStringLiteral("HH:mm:ss")), run.has_header),
              textOrNull(run.option_order, run.has_header), QVariant(int(run.has_results)),
              orNull(run.percent), textOrNull(run.grade, run.has_results), QVariant(run.source),
              QVariant(now)}) {
            insert_run.bindValue(i++, value);
        }
        if (!insert_run.exec()) {
            return failed(&insert_run);
        }
        bool store_answers = insert_run.numRowsAffected() == 1;
        if (store_answers) {
            ++count->added;
        } else if (run.has_results) {
            complete_run.bindValue(0, orNull(run.percent));
            complete_run.bindValue(1, run.grade);
            complete_run.bindValue(2, run.key);
            if (!complete_run.exec()) {
                return failed(&complete_run);
            }
            store_answers = complete_run.numRowsAffected() == 1;
            ++(store_answers ? count->completed : count->known);
        } else {
            ++count->known;
        }
        if (!store_answers) {
            continue;
        }
        for (const ResultAnswer& a : run.answers) {
            insert_answer.bindValue(0, run.key);
            insert_answer.bindValue(1, a.question);
            insert_answer.bindValue(2, a.answer);
            insert_answer.bindValue(3, a.validity);
            insert_answer.bindValue(4, a.key);
            insert_answer.bindValue(5, a.weight);
            insert_answer.bindValue(6, a.seconds);
            insert_answer.bindValue(7, a.attempts);
            insert_answer.bindValue(8, a.help_flags);
            if (!insert_answer.exec()) {
                return failed(&insert_answer);
            }
        }
    }
    if (!batch_) {
        return db.commit() || failed(nullptr);
    }
    return control.exec(QStringLiteral("RELEASE one_file")) || failed(&control);
}

bool Archive::runs(const RunFilter& filter, QList<ResultRun>* out, QString* error) const {
    QStringList conditions;
    QVariantList values;
    if (!filter.test_code.isEmpty()) {
        conditions << QStringLiteral("r.test_code = ?");
        values << filter.test_code;
    }
    if (!filter.class_name.isEmpty()) {
        conditions << QStringLiteral("TRIM(r.class_name) = ?");
        values << filter.class_name.trimmed();
    }
    if (filter.from.isValid()) {
        conditions << QStringLiteral("r.run_date >= ?");
        values << filter.from.toString(Qt::ISODate);
    }
    if (filter.to.isValid()) {
        conditions << QStringLiteral("r.run_date <= ?");
        values << filter.to.toString(Qt::ISODate);
    }
    const QString where =
        conditions.isEmpty() ? QString()
                             : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    QSqlDatabase db = database();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const auto run_query = [&](const QString& sql) {
        if (!query.prepare(sql)) {
            return false;
        }
        for (int i = 0; i < values.size(); ++i) {
            query.bindValue(i, values[i]);
        }
        return query.exec();
    };
    if (!run_query(QStringLiteral("SELECT ") + runColumns + QStringLiteral(" FROM runs r") +
                   where)) {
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
    if (!run_query(QStringLiteral("SELECT a.run_key, a.question, a.answer, a.validity,"
                                  " a.answer_key, a.weight, a.seconds, a.attempts, a.help_flags"
                                  " FROM answers a JOIN runs r ON r.run_key = a.run_key") +
                   where + QStringLiteral(" ORDER BY a.run_key, a.question"))) {
        *error = sqlError(query.lastError());
        return false;
    }
    while (query.next()) {
        const auto it = index.constFind(query.value(0).toString());
        if (it == index.constEnd()) {
            continue; // a run imported between the two queries
        }
        ResultAnswer a;
        a.question = query.value(1).toInt();
        a.answer = query.value(2).toInt();
        a.validity = query.value(3).toInt();
        a.key = query.value(4).toDouble();
        a.weight = query.value(5).toDouble();
        a.seconds = query.value(6).toInt();
        a.attempts = query.value(7).toInt();
        a.help_flags = query.value(8).toString();
        found[*it].answers << a;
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

} // namespace vedalin
