#pragma once

#include "results/result_run.h"
#include "text_folding.h"

#include <QDate>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class QSqlDatabase;

namespace vedalin {

// Which runs a report, an export or a removal takes; an empty field takes
// all. Texts are compared as a teacher reads them (foldedForChoice): without
// the blanks around them, a run of blanks inside as one, and without regard
// to capitals, in Cyrillic as in Latin ("10В" takes "10в", "in_ohra" takes
// "IN_OHRA"); a test and a class also with Latin look-alike letters read as
// Cyrillic (foldedCode: "10B" takes " 10В").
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

// Of texts counted by how many runs write them, the one most do (the first
// in order among equals).
QString mostWritten(const QMap<QString, int>& spellings);

// The teacher's archive of runs: an SQLite file, or a PostgreSQL database
// shared by several teachers. Both hold the same tables, runs and answers.
//
// A run is stored once however often and from however many copies it is
// imported: an incoming run is the stored run of the same content
// (contentKey), else the stored run of the same student (whoKey) with the
// same header line (headerKey) whose results agree with its own
// (resultsAgree), and adds to it what it lacks (its results, questions a
// partial copy missed). Two runs with one header line and different answers
// are two runs. The halves of a run split between the lab folder and the
// fallback folder (the header line in one file, the results in the other)
// are kept as they came and joined as pairHalves joins them, again whenever
// a half of the student comes in, so that the join does not depend on the
// order of the imports; a selection takes a joined pair as one run.
//
// Every look-up of an import is one index's range of at most comparedRuns
// rows, so that an import takes a time in proportion to its lines however
// many runs share a header line or a student: beyond that many runs of one
// header line (or of one student's results with one percentage) only a
// copy of the same content is recognised.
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
    // A server's password given apart is taken when the address has none
    // (else libpq's ~/.pgpass is asked).
    static std::unique_ptr<Archive> open(const QString& location, QString* error,
                                         Opening opening = Opening::CreateIfMissing,
                                         const QString& password = {});
    // The location as it may be shown: a server's address without the
    // password.
    static QString displayLocation(const QString& location);
    // Whether the location is a server's address rather than a file.
    static bool isServer(const QString& location);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    struct ImportCount {
        int added = 0;     // runs new to the archive
        int completed = 0; // stored runs that got what they lacked
        int known = 0;     // runs the archive already held whole
    };
    // What an import has to say about a run beyond the counts.
    struct ImportNote {
        QString source; // the incoming run's
        QString text;
    };
    // The most stored runs an incoming run is compared with answer by answer.
    static constexpr int comparedRuns = 32;

    // The runs of one file go in between beginFile and endFile, in as many
    // calls of importRuns as it takes: all of them or, after a failure or
    // abandonFile, none. On a failure, retry says that another import at
    // the same time caused it: the file may be imported again from its
    // start. Concurrent imports of the same runs store each once.
    bool beginFile(QString* error, bool* retry);
    bool importRuns(const QList<ResultRun>& runs, QString* error, bool* retry);
    bool endFile(ImportCount* count, QList<ImportNote>* notes, QString* error, bool* retry);
    void abandonFile();

    // How many finished runs (with results, not broken off) of a test
    // (foldedCode) the archive holds for each highest question number.
    bool finishedRunLengths(const QString& test_fold, QMap<int, int>* lengths,
                            QString* error) const;
    // The class names the archive's runs of a test and class (both
    // foldedCode) are written with, trimmed, each with its number of runs.
    bool classSpellings(const QString& test_fold, const QString& class_fold,
                        QMap<QString, int>* spellings, QString* error) const;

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

    // Takes the runs of these keys (with the results joined to them) out of
    // the archive's reports and exports for good: they stay recorded as
    // removed, so that importing the same files again does not bring them
    // back.
    bool removeRuns(const QStringList& keys, int* removed, QString* error);

private:
    Archive(QString connection, bool postgres);
    QSqlDatabase database() const;
    bool prepareTables(Opening opening, QString* error);
    bool tableExists(const QString& name, bool* exists, QString* error) const;
    bool readVersion(bool* has_runs, int* version, QString* error) const;
    bool migrateFromFirstVersion(QString* error);
    bool migrateFromSecondVersion(QString* error);

    struct Statements;
    struct FileImport;
    class RunImport;
    bool prepareStatements(QString* error);

    QString connection_;
    bool postgres_;
    bool batch_ = false;
    QElapsedTimer batch_age_;
    std::unique_ptr<Statements> statements_;
    std::unique_ptr<FileImport> file_;
    // The students (whoKey) with results without a header line: the only
    // ones whose halves an import may have to join anew. Read at the first
    // file.
    std::optional<QSet<QString>> loose_results_;
};

} // namespace vedalin
