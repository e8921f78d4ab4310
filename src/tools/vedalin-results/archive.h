#pragma once

#include "result_run.h"

#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <memory>

class QSqlDatabase;

namespace vedalin {

// Which runs a report, an export or a removal takes; an empty field takes
// all. Texts are compared as a teacher reads them: without the blanks around
// them, a run of blanks inside as one, and without regard to capitals, in
// Cyrillic as in Latin ("10В" takes "10в", "in_ohra" takes "IN_OHRA").
struct RunFilter {
    QString test_code;
    QString class_name;
    QDate from; // runs without a date (no header line) fall outside a date range
    QDate to;
    QString student_name;
    QString run_id; // the beginning of a run's key, as the listing of remove shows it

    bool takesAll() const {
        return test_code.isEmpty() && class_name.isEmpty() && !from.isValid() && !to.isValid() &&
               student_name.isEmpty() && run_id.isEmpty();
    }
};

// A text as the archive compares it for a selection.
QString foldedForChoice(const QString& text);

// The teacher's archive of runs: an SQLite file, or a PostgreSQL database
// shared by several teachers. Both hold the same tables, runs and answers.
//
// A run is stored once however often and from however many copies it is
// imported: an incoming run is the stored run of the same student (whoKey)
// with the same header line (headerKey) whose results agree with its own
// (resultsAgree), and adds to it what it lacks (its results, questions a
// partial copy missed). Two runs with one header line and different answers
// are two runs. The halves of a run split between the lab folder and the
// fallback folder (the header line in one file, the results in the other)
// are joined: results without a header go to the latest run of the student
// that has its header alone, and a header alone to the student's latest
// results without one.
class Archive {
public:
    enum class Opening {
        CreateIfMissing, // import: a new archive is made
        ExistingOnly,    // report, export, remove: a mistyped name is an error
    };
    // "postgresql://user[:password]@host[:port]/database", else the path of
    // an SQLite file. Creates the tables when they are missing (with
    // CreateIfMissing), and brings the tables of an archive written by an
    // earlier version of the tool up to date. Null with the reason in error
    // when the archive cannot be used; the reason never holds the password.
    static std::unique_ptr<Archive> open(const QString& location, QString* error,
                                         Opening opening = Opening::CreateIfMissing);
    // The location as it may be shown: a server's address without the
    // password.
    static QString displayLocation(const QString& location);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    struct ImportCount {
        int added = 0;     // runs new to the archive
        int completed = 0; // stored runs that got what they lacked
        int known = 0;     // runs the archive already held whole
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
    // date and time. Removed runs are never taken.
    bool runs(const RunFilter& filter, QList<ResultRun>* out, QString* error) const;

    // How many runs the filter would take but for their missing date.
    bool undatedRuns(const RunFilter& filter, int* count, QString* error) const;

    // What the archive holds, per test and class, to tell the teacher what a
    // selection could take.
    struct Holding {
        QString test_code;
        QString class_name;
        int runs = 0;
        QDate first;
        QDate last;
    };
    bool holdings(QList<Holding>* out, QString* error) const;

    // Takes the runs of these keys out of the archive's reports and exports
    // for good: they stay recorded as removed, so that importing the same
    // files again does not bring them back.
    bool removeRuns(const QStringList& keys, int* removed, QString* error);

    bool isPostgres() const { return postgres_; }

private:
    Archive(QString connection, bool postgres);
    QSqlDatabase database() const;
    bool prepareTables(Opening opening, QString* error);
    bool tableExists(const QString& name, bool* exists, QString* error) const;
    bool readVersion(bool* has_runs, int* version, QString* error) const;
    bool migrateFromFirstVersion(QString* error);
    bool importOnce(const QList<ResultRun>& runs, ImportCount* count, QString* error, bool* retry);

    QString connection_;
    bool postgres_;
    bool batch_ = false;
    QElapsedTimer batch_age_;
};

} // namespace vedalin
