/*
 * Gives one Statement interface two implementations and picks between them by the connection's
 * driver handle. prepareStatement uses SQLite's C interface when the handle is an sqlite3*, and a
 * QSqlQuery otherwise. A caller binds its values, calls exec, and reads columns after each next
 * that returns true; it may then bind and run the same statement again. The SQLite side tracks
 * when a reset is due, so callers need not ask for one.
 */
#include "archive_statement.h"

#include "archive_sql.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>

namespace vedalin::archive_sql {

namespace {

// The page cache of an SQLite connection in KiB (SQLite's negative
// cache_size): a school year's archive of about 100 MB keeps most of its
// indexes in it while it grows.
constexpr int sqliteCacheKiB = 65536;

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    // The type name is compared before the cast below, because the variant holds a different
    // pointer type for each driver. Null means "not SQLite" and sends prepareStatement to Qt.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return nullptr;
    }
    return *static_cast<sqlite3* const*>(handle.constData());
}

// SQLite has one step call for both running and fetching, while the interface separates exec from
// next. exec therefore takes the first step, and pending_ remembers that its row has not been
// given out yet.
class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    // The connection belongs to Qt, the statement to this object. SQLite needs it finalized before
    // the connection is closed.
    ~SqliteStatement() override { sqlite3_finalize(statement_); }

    void bind(int place, qint64 value) override {
        ready();
        // SQLite counts parameters from 1, the interface from 0.
        sqlite3_bind_int64(statement_, place + 1, value);
    }
    void bind(int place, double value) override {
        ready();
        sqlite3_bind_double(statement_, place + 1, value);
    }
    void bind(int place, const QString& value) override {
        ready();
        // The length is in bytes, two for each UTF-16 unit. SQLITE_TRANSIENT makes SQLite copy the
        // text, since the caller's string may be gone by the time of exec.
        sqlite3_bind_text16(statement_, place + 1, value.utf16(), int(value.size() * 2),
                            SQLITE_TRANSIENT);
    }
    void bindNull(int place) override {
        ready();
        sqlite3_bind_null(statement_, place + 1);
    }

    bool exec() override {
        ready();
        fresh_ = false;
        code_ = sqlite3_step(statement_);
        pending_ = code_ == SQLITE_ROW;
        if (code_ == SQLITE_DONE) {
            // Read at once, before another statement on the same connection replaces the count.
            changes_ = sqlite3_changes(db_);
            finish();
        }
        return code_ == SQLITE_ROW || code_ == SQLITE_DONE;
    }

    bool next() override {
        // exec has already stepped to this row; stepping again here would lose the first row.
        if (pending_) {
            pending_ = false;
            return true;
        }
        // After the last row or an error there is nothing to step. Another step would run the
        // statement anew.
        if (code_ != SQLITE_ROW) {
            return false;
        }
        code_ = sqlite3_step(statement_);
        if (code_ != SQLITE_ROW) {
            finish();
        }
        return code_ == SQLITE_ROW;
    }

    bool isNull(int column) const override {
        return sqlite3_column_type(statement_, column) == SQLITE_NULL;
    }
    qint64 integer(int column) const override { return sqlite3_column_int64(statement_, column); }
    double real(int column) const override { return sqlite3_column_double(statement_, column); }
    QString text(int column) const override {
        const auto* data = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
        // Asked after the text, because the conversion to UTF-16 settles the byte count. A NULL
        // column gives a null pointer and so a null QString.
        const int bytes = sqlite3_column_bytes16(statement_, column);
        return data ? QString::fromUtf16(data, bytes / 2) : QString();
    }

    int changes() const override { return changes_; }
    QString error() const override { return QString::fromUtf8(sqlite3_errmsg(db_)); }
    bool transient() const override {
        // The low byte of an extended result code is its primary code: 517, a busy snapshot, gives
        // 517 & 0xff = 5, SQLITE_BUSY.
        const int primary = code_ & 0xff;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    }

private:
    // A statement that has run is reset before it is bound again.
    void ready() {
        // SQLite refuses to bind to a statement that has been stepped and not reset. A reset keeps
        // the values bound before, so only those that differ need binding again.
        if (!fresh_) {
            sqlite3_reset(statement_);
            fresh_ = true;
        }
    }
    // Done with its rows: reset at once, so that it holds nothing open.
    void finish() {
        // After an error the statement is left as it is; the next bind or exec resets it through
        // ready.
        if (code_ == SQLITE_DONE) {
            sqlite3_reset(statement_);
            fresh_ = true;
        }
    }

    sqlite3* db_;
    sqlite3_stmt* statement_;
    int code_ = SQLITE_OK;
    int changes_ = 0;
    bool fresh_ = true;
    bool pending_ = false;
};

class QtStatement final : public Statement {
public:
    // Rows are read once and in order, so Qt need not keep those already passed.
    explicit QtStatement(const QSqlDatabase& db) : query_(db) { query_.setForwardOnly(true); }

    bool prepare(const QString& sql) { return query_.prepare(sql); }

    void bind(int place, qint64 value) override { query_.bindValue(place, value); }
    void bind(int place, double value) override { query_.bindValue(place, value); }
    void bind(int place, const QString& value) override {
        // Qt would bind a null QString as NULL; an empty one is put in its place to keep the rule
        // that a text is bound as text.
        query_.bindValue(place, value.isNull() ? QStringLiteral("") : value);
    }
    void bindNull(int place) override {
        query_.bindValue(place, QVariant(QMetaType::fromType<QString>()));
    }

    bool exec() override { return query_.exec(); }
    bool next() override { return query_.next(); }
    bool isNull(int column) const override { return query_.isNull(column); }
    qint64 integer(int column) const override { return query_.value(column).toLongLong(); }
    double real(int column) const override { return query_.value(column).toDouble(); }
    QString text(int column) const override { return query_.value(column).toString(); }

    int changes() const override { return query_.numRowsAffected(); }
    QString error() const override { return sqlError(query_.lastError()); }
    // Whatever is not SQLite is judged by PostgreSQL's codes.
    bool transient() const override { return isTransient(query_.lastError(), true); }

private:
    QSqlQuery query_;
};

} // namespace

std::unique_ptr<Statement> prepareStatement(const QSqlDatabase& db, const QString& sql,
                                            QString* error) {
    if (sqlite3* handle = sqliteHandle(db)) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * 2), &statement, nullptr) !=
            SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
            // The pointer is null after a failed prepare, and finalizing null does nothing.
            sqlite3_finalize(statement);
            return nullptr;
        }
        return std::make_unique<SqliteStatement>(handle, statement);
    }
    auto statement = std::make_unique<QtStatement>(db);
    if (!statement->prepare(sql)) {
        *error = statement->error();
        return nullptr;
    }
    return statement;
}

// Both settings belong to the connection and not to the file, so each newly opened connection
// needs them again. The cache comes to 65536 KiB, that is 64 MiB.
bool tuneSqlite(const QSqlDatabase& db, QString* error) {
    QSqlQuery query(db);
    for (const QString& pragma : {QStringLiteral("PRAGMA temp_store = MEMORY"),
                                  QStringLiteral("PRAGMA cache_size = -%1").arg(sqliteCacheKiB)}) {
        if (!query.exec(pragma)) {
            *error = sqlError(query.lastError());
            return false;
        }
    }
    return true;
}

} // namespace vedalin::archive_sql
