#pragma once

#include "archive.h"
#include "importer.h"
#include "report.h"
#include "tool_outcome.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace vedalin {

// The teacher's archive as a window or a command line calls it: typed
// options in; a status, the lines to say (each as vedalin-results prints
// it: Info on standard output, the others on standard error) and the typed
// results out; nothing printed, nothing ended.
//
// Every call opens the archive on a connection of its own, in the thread it
// runs on, and closes it before it returns (Qt's connections belong to the
// thread that made them): the calls may run on any thread, several at a
// time, as several commands may.

// Where the archive is, and how it is opened.
struct ArchivePlace {
    // The path of an SQLite file, or "postgresql://user@host[:port]/database".
    QString location;
    // A server's password, when the address holds none and ~/.pgpass has
    // none for it; no line ever says it.
    QString password;
    // CreateIfMissing: a missing archive is made (import's way); an
    // ExistingOnly one must be there, with its tables.
    Archive::Opening opening = Archive::Opening::ExistingOnly;
};

// The archive, brought up to date when an earlier version wrote it; null,
// with the fault said in outcome ("ARCHIVE: архивът не може да бъде отворен:
// WHY", the address without a password), when it cannot be used.
std::unique_ptr<Archive> openArchive(const ArchivePlace& place, tool::Outcome* outcome);

// What the archive holds, per test and class, to choose from.
struct ArchiveContents : tool::Outcome {
    QList<Archive::Holding> holdings;
};
ArchiveContents archiveContents(const ArchivePlace& place);

// Result files and folders into the archive, as `vedalin-results import`
// takes them (importer.h: each file all or nothing, nothing read outside
// what is named), then the line of the totals.
struct ResultsImport {
    ArchivePlace archive{QString(), QString(), Archive::Opening::CreateIfMissing};
    QStringList paths;
};

// Done: every file imported whole. Done with warnings: imported, with lines
// or files left out. Failed: the archive could not be opened or written, a
// file named could not be read or stored, or the import was stopped (the
// file it was reading then is not in the archive; the files before it are).
// Wrong use: no path.
struct ImportedResults : tool::Outcome {
    Importer::Totals totals;
};

// said, when given, gets each line as it is made, on the import's thread,
// besides the outcome's list (the command line prints them as they come).
ImportedResults importResults(const ResultsImport& options, const ImportProgressFn& progress = {},
                              const Importer::Sink& said = {});

// The runs of a selection, with their answers, as report, export and
// remove take them. A selection that takes no run fails with nothing_chosen
// and a line of what the archive holds; one by dates says how many undated
// runs it could not take.
struct ChosenRuns : tool::Outcome {
    QList<ResultRun> runs;
    bool nothing_chosen = false;
};
ChosenRuns chooseRuns(const ArchivePlace& place, const RunFilter& filter);

// The HTML report (report.h) of a selection into a folder.
struct ResultsReport {
    ArchivePlace archive;
    RunFilter filter;
    QString folder;
    ReportChoice choice;
};

struct WrittenReport : tool::Outcome {
    int runs = 0;
    QStringList files; // report.html first
    bool nothing_chosen = false;
};

// The steps progress counts: reading the runs, then one a test.
WrittenReport reportResults(const ResultsReport& options, const tool::Progress& progress = {});
// The same of runs in hand (a window's choice); filter only describes them
// in the page's heading.
WrittenReport reportRuns(const QList<ResultRun>& runs, const RunFilter& filter,
                         const QString& folder, const ReportChoice& choice,
                         const tool::Progress& progress = {});

// A selection as a spreadsheet table (csv_export.h), replacing the file.
struct ResultsExport {
    ArchivePlace archive;
    RunFilter filter;
    QString csv;
};

struct ExportedRuns : tool::Outcome {
    int runs = 0;
    bool nothing_chosen = false;
};
ExportedRuns exportResults(const ResultsExport& options);
ExportedRuns exportRuns(const QList<ResultRun>& runs, const QString& csv);

// The runs of a selection listed, and with really taken out of the archive
// for good (recorded as removed, so that a later import does not bring them
// back). With keys, only the selection's runs of those keys. A selection of
// everything without keys is wrong use, and so is a key's beginning
// (filter.run_id) that more than one run has.
struct ResultsRemoval {
    ArchivePlace archive;
    RunFilter filter;
    QStringList keys;
    bool really = false;
};

struct RemovedRuns : tool::Outcome {
    QList<ResultRun> chosen;
    int removed = 0;
    bool nothing_chosen = false;
};
RemovedRuns removeResults(const ResultsRemoval& options);

// The line remove lists a run with: the beginning of its key, the test, the
// class, the number, the name, when, the result, where it came from.
QString describeRun(const ResultRun& run);

// The answer journals of a test folder turned into result lines
// (journal_recovery.h), as `vedalin-results recover` does.
struct JournalRecovery {
    QString folder;
    QStringList places;
};
tool::Outcome recoverResults(const JournalRecovery& options);

} // namespace vedalin
