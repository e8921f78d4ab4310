#pragma once

#include "archive.h"

#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace vedalin {

// Imports result files into an archive, each file in a transaction of its
// own, and tells what it did and what it could not read.
class Importer {
public:
    using Output = std::function<void(const QString&)>;

    struct Totals {
        int files = 0; // result files imported
        int added = 0;
        int completed = 0;
        int known = 0;
        int skipped_lines = 0; // lines that could not be read
        int skipped_files = 0; // files left out for what they are (see importPath)
        int failed_files = 0;  // files that could not be read or stored
    };

    // done gets a line per file, problems a line per unreadable line or file.
    Importer(Archive& archive, Output done, Output problems);
    // Finishes, if finish was not called.
    ~Importer();

    // A result file, or a folder searched with its subfolders for *.CSV and
    // *.TXT files (the fallback files in a student's home folder are found so
    // too). In a folder, a file with no result line in it is passed over.
    //
    // Only regular files are read, line by line, none larger than
    // largestLabFile; a link to a file is followed to a regular file only. A
    // link to a folder is followed once: a folder already searched (a link
    // back up the tree, two links to one folder) is named and passed over.
    // Anything else (a device, a FIFO, a file too large, a file in two
    // encodings) is named and left out.
    void importPath(const QString& path);

    // Commits what was imported; false (and a problem told) when that fails,
    // and then nothing of this import is in the archive.
    bool finish();

    const Totals& totals() const { return totals_; }

private:
    void importFile(const QString& path, bool named);
    // Adds the result files under folder to files, searching each folder once.
    void findFiles(const QString& folder, QSet<QPair<quint64, quint64>>* searched,
                   QStringList* files, QStringList* journals);
    void skipped(const QString& path, const QString& why);

    Archive& archive_;
    Output done_;
    Output problems_;
    Totals totals_;
    Totals batch_; // imported since the last commit
    bool started_ = false;
};

} // namespace vedalin
