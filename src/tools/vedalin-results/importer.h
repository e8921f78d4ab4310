#pragma once

#include "archive.h"

#include <QString>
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
        int failed_files = 0;  // files that could not be read or stored
    };

    // done gets a line per file, problems a line per unreadable line or file.
    Importer(Archive& archive, Output done, Output problems);
    // Finishes, if finish was not called.
    ~Importer();

    // A result file, or a folder searched with its subfolders for *.CSV and
    // *.TXT files (the fallback files in a student's home folder are found so
    // too). In a folder, a file with no result line in it is passed over.
    void importPath(const QString& path);

    // Commits what was imported; false (and a problem told) when that fails,
    // and then nothing of this import is in the archive.
    bool finish();

    const Totals& totals() const { return totals_; }

private:
    void importFile(const QString& path, bool named);

    Archive& archive_;
    Output done_;
    Output problems_;
    Totals totals_;
    Totals batch_; // imported since the last commit
    bool started_ = false;
};

} // namespace vedalin
