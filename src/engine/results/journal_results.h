#pragma once

#include "platform/fallback_folders.h"
#include "results/answer_journal_reader.h"
#include "results/result_file_reader.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

namespace vedalin {

// Where the results of a journal's run are, when the program wrote them
// after all: in the test folder's result file (a power loss took the
// journal's deletion), or in a fallback file (a folder that would take no
// lines, nor let the journal and the marker go). The program, refusing the
// next start, and the teacher's recovery look here alike.

// The largest file read in search of a run (a machine's result file of a
// whole school year is about 10 MB).
inline constexpr qint64 largestSearchedFile = 64 * 1024 * 1024;

struct SearchedFile {
    std::optional<ResultFileContents> contents;
    // Why it was not read, as an errno: ENOENT when it is not there, ELOOP
    // for a symbolic link, EINVAL for anything but a regular file, EFBIG for
    // a file over the limit; 0 when it was read.
    int error = 0;
};

// Reads a result file that any student may have put in place: a regular
// file only, never through a link in the last place of the path, never
// waiting on a FIFO, at most largestSearchedFile.
SearchedFile readSearchedFile(const QString& path, QChar separator);

// Whether a file that holds runs without a header may hold the journal's:
// the test folder's own file does (in replace mode the header is deleted
// before the results), a fallback file never (the program puts the header
// in front of results it writes there).
enum class Headerless { Match, Ignore };

// The journal's run in a result file's contents, with its results: the run
// of its header line, or with Headerless::Match the latest results of the
// same student without a header. Null when the file holds no results of it.
const ResultRun* journalRunIn(const ResultFileContents& contents, const JournalRegistration& r,
                              Headerless headerless);

// The questions shown in the journal's run (every one the result lines
// hold) that the run read from a file lacks, in order.
QList<int> questionsLacking(const ResultRun& stored, const JournalRun& run);

// The files outside the test folder that may hold the run's results: the
// one the journal names (when it bears the result file's name, or its
// name in a shared folder), then the run's student's file in each fallback
// folder.
QStringList fallbackCandidates(const JournalRun& run, const QList<FallbackFolder>& folders,
                               uid_t student);

// Whether a file's name is the result file's, or that name with a user's tag
// (a shared folder's form): "ABC00.CSV", "ABC00-ivan.CSV".
bool resultFileNameOf(const QString& file_name, const QString& result_file_name);

// The first of the files (the test folder's own result file, then the
// fallback candidates) that holds the journal's run with every question it
// has; empty when none does.
QString fileWithWholeRun(const JournalRun& run, const QString& test_folder_file,
                         const QStringList& fallback_files);

} // namespace vedalin
