#pragma once

#include "archive.h"
#include "tool_outcome.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace vedalin {

class LabFileLines;

// How far an import is, as it tells its caller between the pieces of a file
// it reads (every few thousand lines) and at each file's start and end.
struct ImportProgress {
    QString file;         // the file being read, as the import's lines name it
    int file_number = 0;  // from 1, of files
    int files = 0;        // the result files found in what was named
    qint64 lines = 0;     // lines of the file read so far, in this reading
    bool storing = false; // in the second reading, into the archive (the first checks)
    qint64 done = 0;      // bytes read of total: each file is read twice
    qint64 total = 0;
};
// Returning false stops the import: the file being read is not imported
// (all or nothing, as always), the files imported before it stay.
using ImportProgressFn = std::function<bool(const ImportProgress&)>;

// Imports result files into an archive, each file all or nothing, and tells
// what it did and what it could not read.
class Importer {
public:
    using Output = std::function<void(const QString&)>;
    using Sink = std::function<void(const tool::Message&)>;

    struct Totals {
        int files = 0; // result files imported
        int added = 0;
        int completed = 0;
        int known = 0;
        int skipped_lines = 0; // lines that could not be read or were left out
        int skipped_files = 0; // files left out for what they are (see importPaths)
        int failed_files = 0;  // files that could not be read or stored
        bool stopped = false;  // the caller stopped it (ImportProgressFn)
    };

    // said gets each line as it is made: a line per file imported (Info),
    // a line per unreadable line or file left out and what the teacher
    // should know of the runs imported (Warning), a line per file that
    // could not be read or stored (Fault).
    Importer(Archive& archive, Sink said, ImportProgressFn progress = {});
    // The Info lines to done, the others to problems.
    Importer(Archive& archive, Output done, Output problems);
    // Finishes, if finish was not called.
    ~Importer();

    // Result files, and folders searched with their subfolders for *.CSV
    // and *.TXT files (the fallback files in a student's home folder are
    // found so too). In a folder, a file with no result line in it is
    // passed over.
    //
    // The import stays inside what it is given: a link (to a file or a
    // folder) whose target lies outside the folders and files named is
    // named and left out; a link inside them is followed, a folder once (a
    // folder already searched, by a link back up the tree or two links to
    // one folder, is named and passed over); /proc, /sys and /dev are never
    // entered. Only regular files are read, line by line, none larger than
    // largestLabFile; anything else (a device, a FIFO, a file too large, a
    // file in two encodings) is named and left out.
    //
    // Each file is read twice: first for its encoding and the lengths of
    // its tests' runs, then into the archive. A run never gains a question
    // beyond its test's length, the highest question number most finished
    // runs of the test hold (those in the archive and those of the files
    // imported): a line of a question beyond it is named and left out.
    void importPaths(const QStringList& paths);
    void importPath(const QString& path) { importPaths({path}); }

    // Commits what was imported; false (and a problem told) when that fails,
    // and then nothing of this import is in the archive.
    bool finish();

    const Totals& totals() const { return totals_; }

private:
    struct FileRead;
    struct Planned;
    void say(tool::Message::Kind kind, const QString& text, const QString& file = {}, int line = 0);
    // Tells the caller how far the import is; false once it was stopped.
    bool goOn();
    void importFile(const QString& path, bool named);
    // The second reading, into the archive; retry when the failure came from
    // another import at the same time.
    bool storeFile(LabFileLines& file, const QString& path, FileRead& read,
                   QList<Archive::ImportNote>* notes, Archive::ImportCount* count, QString* error,
                   bool* retry);
    // Adds the result files under folder to files, searching each folder once.
    void findFiles(const QString& folder, QSet<QPair<quint64, quint64>>* searched,
                   QStringList* files, QStringList* journals);
    void skipped(const QString& path, const QString& why);
    // Why a path the import came to is left out for where it is; empty when
    // it is inside what was named.
    QString outside(const QString& real_path) const;
    // The highest question number the runs of a test agree on; 0 when none
    // is known.
    int testLength(const QString& test_fold, const QMap<int, int>& in_file);
    // Says once an import when one class of a test is written both with
    // Latin and with Cyrillic letters.
    void noteClassSpellings(const FileRead& read);

    Archive& archive_;
    Sink said_;
    ImportProgressFn progress_;
    ImportProgress where_;
    // While the files are looked for: what is said then, to be said when
    // their import comes (so the lines come in the order of the paths).
    QList<tool::Message>* deferred_ = nullptr;
    Totals totals_;
    Totals batch_; // imported since the last commit
    bool started_ = false;
    // The real paths of the folders and files named.
    QStringList root_folders_;
    QStringList root_files_;
    // What the archive holds, read once a test or class, with what this
    // import has added to it since.
    QHash<QString, QMap<int, int>> lengths_;
    QHash<QPair<QString, QString>, QMap<QString, int>> spellings_;
    QSet<QPair<QString, QString>> spellings_told_;
};

} // namespace vedalin
