#pragma once

#include "result_run.h"

#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <memory>

class QSqlDatabase;

namespace vedalin {

// Which runs a report or an export takes; an empty field takes all.
struct RunFilter {
    QString test_code;
    QString class_name;
    QDate from; // runs without a date (no header line) fall outside a date range
    QDate to;
};

// The teacher's archive of runs: an SQLite file, or a PostgreSQL database
// shared by several teachers. Both hold the same two tables, runs and
// answers; a run's key (its content, see ResultRun) is unique, so a run is
// stored once however often and from however many machines it is imported.
class Archive {
public:
    // "postgresql://user[:password]@host[:port]/database", else the path of
    // an SQLite file (created when missing). Creates the tables when they are
    // missing. Null with the reason in error when the archive cannot be used.
    static std::unique_ptr<Archive> open(const QString& location, QString* error);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    struct ImportCount {
        int added = 0;     // runs new to the archive
        int completed = 0; // runs known by their header alone that got their results
        int known = 0;     // runs the archive already held
    };
    // Stores the runs of one file in one transaction: all of them or, on a
    // failure, none. Concurrent imports of the same runs store each once.
    bool importRuns(const QList<ResultRun>& runs, ImportCount* count, QString* error);

    // Many files in a row: in an SQLite file each commit waits for the disk
    // several times, so the files go into one transaction, each file still
    // all or nothing (a savepoint of its own), until commitBatch. A server
    // commits each file as it comes, so there both do nothing.
    bool beginBatch(QString* error);
    bool commitBatch(QString* error);
    // Milliseconds since beginBatch; 0 without a batch.
    qint64 batchAge() const { return batch_ ? batch_age_.elapsed() : 0; }

    // The runs the filter takes, with their answers, by test, class, number,
    // date and time.
    bool runs(const RunFilter& filter, QList<ResultRun>* out, QString* error) const;

    bool isPostgres() const { return postgres_; }

private:
    Archive(QString connection, bool postgres);
    QSqlDatabase database() const;
    bool createTables(QString* error);
    bool importOnce(const QList<ResultRun>& runs, ImportCount* count, QString* error, bool* retry);

    QString connection_;
    bool postgres_;
    bool batch_ = false;
    QElapsedTimer batch_age_;
};

} // namespace vedalin
