#pragma once

// What the archive keeps while it imports: its prepared statements and the
// state of the file being imported. Only the archive's own files include it.

#include "archive.h"
#include "archive_statement.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

namespace vedalin {

struct Archive::Statements {
    std::unique_ptr<archive_sql::Statement> by_content;
    std::unique_ptr<archive_sql::Statement> by_header;
    std::unique_ptr<archive_sql::Statement> count_header;
    std::unique_ptr<archive_sql::Statement> count_results;
    std::unique_ptr<archive_sql::Statement> count_loose;
    std::unique_ptr<archive_sql::Statement> waiting_header;
    std::unique_ptr<archive_sql::Statement> joined_results;
    std::unique_ptr<archive_sql::Statement> by_results;
    std::unique_ptr<archive_sql::Statement> loose_by_results;
    std::unique_ptr<archive_sql::Statement> answers;
    std::unique_ptr<archive_sql::Statement> insert_run;
    std::unique_ptr<archive_sql::Statement> insert_answer;
    std::unique_ptr<archive_sql::Statement> add_header;
    std::unique_ptr<archive_sql::Statement> add_results;
    std::unique_ptr<archive_sql::Statement> set_content;
    std::unique_ptr<archive_sql::Statement> halves;
    std::unique_ptr<archive_sql::Statement> set_joined;
};

// The file being imported.
struct Archive::FileImport {
    enum class Kind { Whole, HeaderAlone, ResultsAlone };
    QString now; // its imported_at
    ImportCount count;
    QList<ImportNote> notes;
    // The rows it added, and what each is.
    QHash<QString, Kind> added;
    // The students whose halves may have to be joined anew.
    QSet<QString> touched;
};

} // namespace vedalin
