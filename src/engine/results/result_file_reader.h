#pragma once

#include "results/result_run.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

namespace vedalin {

// A line of a result file that could not be read.
struct ReadProblem {
    int line = 0; // from 1
    QString reason;
};

struct ResultFileContents {
    QList<ResultRun> runs;       // in the order of the file
    QList<ReadProblem> problems; // by line
    int result_lines = 0;        // lines read as header, summary, question or title lines
    bool utf8 = false;           // the file was read as UTF-8 (saved again by another program)
    // Why the whole file was not read; empty when it was. Nothing of such a
    // file is imported.
    QString refused;
};

// The field separator of a result file: a tab for a .TXT file, a comma for a
// .CSV file; for other names a tab when the bytes hold one.
QChar resultFileSeparator(const QString& file_name, const QByteArray& bytes);
QChar resultFileSeparator(const QString& file_name, const QList<QByteArray>& lines);

// Reads a result file in the program's form (Windows-1251, CR LF lines; a
// line of column titles at the start or not) into its runs. The same file
// saved again by a spreadsheet or an editor reads the same: in UTF-8 (with a
// byte order mark or without), with LF lines, with the blanks around its
// fields trimmed. A file that begins as UTF-8 and has lines that are not is
// refused whole.
//
// A summary line and the question lines after it belong to the latest run
// of the same student that has a header and no results yet; without one they
// make a run of their own. Question lines with no summary line before them
// are the lines a recovery added to a run whose results reached the file in
// part: they complete the latest run of the same student in the file that
// lacks them. A line that is not a result line is a problem and is left out;
// so is a last line cut short, unless what is left of it is whole; so are a
// summary line that belongs to no run and question lines that complete none.
// source names the file in each run's source.
// One line of a result file as the reader takes it, on its own: its kind and,
// for a header or question line, the student's name as its field holds it.
enum class ResultLineKind { Empty, Titles, Header, Summary, Question, Unreadable };
struct ResultLineReading {
    ResultLineKind kind = ResultLineKind::Unreadable;
    QString student_name;
};
ResultLineReading readResultLine(const QString& text, QChar separator);

ResultFileContents readResultLines(const QList<QByteArray>& lines, bool cut_tail, QChar separator,
                                   const QString& source = QString());
ResultFileContents readResultFile(const QByteArray& bytes, QChar separator,
                                  const QString& source = QString());

} // namespace vedalin
