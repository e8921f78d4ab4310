#pragma once

// A prepared statement of the archive, for the statements an import runs
// once a run or once an answer. Qt's SQL layer names every bound value's
// place with a text made for it at each bind, which costs more than SQLite
// spends on the whole row: on an SQLite file the statement goes through
// SQLite's own interface, on the connection Qt opened; on a server, whose
// round trips cost more than any of that, through Qt.

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace vedalin::archive_sql {

class Statement {
public:
    virtual ~Statement() = default;

    // Places count from 0. A text is bound as text, empty or not.
    virtual void bind(int place, qint64 value) = 0;
    void bind(int place, int value) { bind(place, qint64(value)); }
    virtual void bind(int place, double value) = 0;
    virtual void bind(int place, const QString& value) = 0;
    virtual void bindNull(int place) = 0;

    // Runs the statement with the values bound; its rows then come one by
    // one through next().
    virtual bool exec() = 0;
    virtual bool next() = 0;
    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual double real(int column) const = 0;
    virtual QString text(int column) const = 0;

    // The rows the last exec changed.
    virtual int changes() const = 0;
    virtual QString error() const = 0;
    // The last failure was a busy database or a deadlock: the transaction
    // may simply be tried again.
    virtual bool transient() const = 0;
};

// Prepares sql ("?" for each value) on the archive's connection; null with
// the reason in error when it cannot be.
std::unique_ptr<Statement> prepareStatement(const QSqlDatabase& db, const QString& sql,
                                            QString* error);

// An SQLite file's connection is set for an import's work: temporary
// tables and statement journals in memory, a page cache that holds a
// school year's archive.
bool tuneSqlite(const QSqlDatabase& db, QString* error);

} // namespace vedalin::archive_sql
