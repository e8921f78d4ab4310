#pragma once

#include "flow/help_flags.h"
#include "results/result_records.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace vedalin {

// One student's test run as the result files show it: the header line
// written at the start, the summary and question lines written at the end.
// Either part may be missing: a run broken off leaves its header alone, a
// run in replace mode leaves no header.
struct ResultRun {
    // Identifies the run in the archive. Read from a file: a key made of its
    // content (headerKey, or resultsKey for results without a header).
    QString key;
    QString test_code;
    // The registration texts as the file holds them; the number and the
    // class without the blank that a choice from their lists begins with.
    QString class_name;
    QString class_number;
    QString student_name;

    bool has_header = false;
    QDate date;
    QTime time;
    QString option_order;

    bool has_results = false;
    std::optional<int> percent;
    QString grade;
    QList<QuestionRecord> answers; // by question number
    // Results without a header line: by when they were written, as far as
    // their file tells (the start of the next run in it, or the file's last
    // change); invalid when it does not. Like every time of a run, the lab
    // machine's clock time, kept as Qt::UTC so that no zone ever shifts it.
    QDateTime written_by;

    // Where it was first read: file and line.
    QString source;

    bool brokenOff() const;
    // Finished: with results, and not broken off.
    bool finished() const { return has_results && !brokenOff(); }
    int totalSeconds() const;
    // The highest question number the run has a line for; 0 without any.
    int lastQuestion() const;
    // Questions on which the student used the help of that kind.
    int helpCount(HelpKind kind) const;
};

// How the same run is recognised in whatever file or copy it is read from
// (another machine's copy, LF lines, a file renamed, saved again in UTF-8 or
// with its blanks trimmed): by its content, never by where it was read.
//
// The student of a run: the test code and the registration texts, without
// the blanks around them.
QString whoKey(const ResultRun& run);
// The student, the date and time of the start and the answer order: the
// header line. Two runs may share one (two anonymous students on two
// machines in the same second with the same answer order); their answers
// tell them apart.
QString headerKey(const ResultRun& run);
// The student and the results, for a run without a header.
QString resultsKey(const ResultRun& run);
// Everything the run holds: the student, the header line when it has one,
// the results when it has them. Two runs of one content key are copies of
// one run.
QString contentKey(const ResultRun& run);

// Whether the results of two runs (both with results) can be the same
// run's: the same percentage and grade, and the same line for every question
// both hold. One may hold fewer questions than the other (a file copied while
// its results were being written).
bool resultsAgree(const ResultRun& a, const ResultRun& b);

} // namespace vedalin
