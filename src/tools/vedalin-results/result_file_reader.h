#pragma once

#include "result_run.h"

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
    QList<ResultRun> runs; // in the order of the file
    QList<ReadProblem> problems;
    int result_lines = 0; // lines read as header, summary, question or title lines
};

// The field separator of a result file: a tab for a .TXT file, a comma for a
// .CSV file; for other names a tab when the bytes hold one.
QChar resultFileSeparator(const QString& file_name, const QByteArray& bytes);

// Reads a result file in the program's form (Windows-1251, CR LF lines; a
// line of column titles at the start or not) into its runs. A summary line
// and the question lines after it belong to the latest run of the same
// student that has a header and no results yet; without one they make a run
// of their own. A line that is not a result line is a problem and is left
// out; so is a last line cut short, unless what is left of it is whole.
// source names the file in each run's source.
ResultFileContents readResultFile(const QByteArray& bytes, QChar separator,
                                  const QString& source = QString());

} // namespace vedalin
