#pragma once

#include "platform/windows1251.h"
#include "results/result_run.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace vedalin {

// The longest line of a result file that is read: longer than any the
// program writes. The number in class and the class are typed into the
// edit boxes of their lists, 32,767 characters at most each; the name takes
// 40 and the grade words 36 (one configuration record); a file saved again
// as UTF-8 takes two bytes for a Cyrillic letter.
inline constexpr qsizetype longestResultLine = 256 * 1024;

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

// A run as the reader put it together, without its key (headerKey or
// resultsKey), which only a reader that keeps the run needs.
struct ReadRun {
    ResultRun run;
    QList<int> answer_lines; // the line each of run.answers was read from
    int first_line = 0;
    // The highest question number among the lines written with the run's
    // summary line, not counting lines a recovery added later; 0 without.
    int written_questions = 0;
};

// Which code page a result file is in, judged from all its whole lines.
// Windows-1251 Cyrillic is practically never valid UTF-8 (its letters are
// bytes 0xC0..0xFF, which UTF-8 must follow by 0x80..0xBF): a file whose
// lines beyond ASCII are all valid UTF-8 was saved again as UTF-8, and a
// byte order mark says so outright. A file with lines of both kinds is
// neither, and is not read.
class ResultFileEncoding {
public:
    enum class Verdict { Windows1251, Utf8, Mixed };

    // Each whole line in order, numbered from 1. A last line cut short is
    // no evidence (it may end inside a character).
    void line(QByteArrayView bytes, int number);
    Verdict verdict() const;
    // Why a mixed file is not read, with the first line of each kind.
    QString mixedReason() const;

    // Whether the bytes hold something beyond ASCII and are valid UTF-8.
    static bool utf8BeyondAscii(QByteArrayView bytes);

private:
    bool marked_ = false;
    int first_utf8_ = 0;  // the first line valid UTF-8 beyond ASCII (1 when marked)
    int first_other_ = 0; // the first line that is not valid UTF-8
};

// Reads the lines of a result file one at a time (the program's form:
// Windows-1251, CR LF lines; a line of column titles at the start or not)
// and hands on each run once nothing later in the file can change it. The
// same file saved again by a spreadsheet or an editor reads the same: in
// UTF-8 (with a byte order mark or without), with LF lines, with the blanks
// around its fields trimmed.
//
// A summary line and the question lines after it are the results of the
// student's latest run in the file when that run has a header line and no
// results yet; otherwise (another run of the student began in between, or
// the student has none) they make a run of their own. Question lines with
// no summary line before them are the lines a recovery added to a run whose
// results reached the file in part: they complete the student's latest run
// when it has results and lacks them. A line that is not a result line is a
// problem and is left out; so is a last line cut short, unless what is left
// of it is whole; so are a summary line that belongs to no run and question
// lines that complete none. source names the file in each run's source.
//
// What it keeps is bounded: a student's earlier runs are handed on when a
// new one begins, and of the students' latest runs at most openRuns stay
// open, those longest untouched handed on first.
class ResultFileReader {
public:
    enum class Decoding {
        Windows1251,
        Utf8,
        EachLine, // each line as it is: UTF-8 when it is valid UTF-8, else Windows-1251
    };
    struct Sinks {
        std::function<void(ReadRun&&)> run;
        std::function<void(ReadProblem&&)> problem;
    };
    static constexpr int openRuns = 1000;

    ResultFileReader(QChar separator, Decoding decoding, const QString& source, Sinks sinks);
    ~ResultFileReader();
    ResultFileReader(const ResultFileReader&) = delete;
    ResultFileReader& operator=(const ResultFileReader&) = delete;

    // A whole line without its LF (a CR before it is taken away here).
    void line(QByteArrayView bytes, int number);
    // The file's last line, which no line break ends: it may be cut short.
    void lastLineCut(QByteArrayView bytes, int number);
    // A line longer than longestResultLine, which is not kept.
    void lineTooLong(int number);
    // Hands on the runs still open.
    void finish();

    // Lines read as header, summary, question or title lines.
    int resultLines() const;

private:
    class Assembler;
    void take(QByteArrayView bytes, int number, bool cut);

    QChar separator_;
    Decoding decoding_;
    Windows1251Decoder decoder_;
    std::unique_ptr<Assembler> assembler_;
};

// The field separator of a result file: a tab for a .TXT file, a comma for a
// .CSV file; for other names a tab when the bytes hold one.
QChar resultFileSeparator(const QString& file_name, const QByteArray& bytes);
QChar resultFileSeparator(const QString& file_name, const QList<QByteArray>& lines);

// One line of a result file as the reader takes it, on its own: its kind and,
// for a header or question line, the student's name as its field holds it.
enum class ResultLineKind { Empty, Titles, Header, Summary, Question, Unreadable };
struct ResultLineReading {
    ResultLineKind kind = ResultLineKind::Unreadable;
    QString student_name;
};
ResultLineReading readResultLine(const QString& text, QChar separator);

// The whole of a file's lines (without their LF; the last one without a line
// break when cut_tail) read at once, as ResultFileReader reads them, its runs
// in the order of their first line. A file of both encodings is refused.
ResultFileContents readResultLines(const QList<QByteArray>& lines, bool cut_tail, QChar separator,
                                   const QString& source = QString());
ResultFileContents readResultFile(const QByteArray& bytes, QChar separator,
                                  const QString& source = QString());

} // namespace vedalin
