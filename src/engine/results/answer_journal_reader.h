#pragma once

#include "base/limits.h"
#include "flow/answer_sheet.h"
#include "results/answer_journal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vedalin {

// The grade words of a run whose results were recovered from its journal.
inline const QString brokenOffGrade = QStringLiteral("прекъснат");

// A test run as its journal shows it at the journal's last line: its
// registration, how far it went and its answer sheet, which the result lines
// are made of.
struct JournalRun {
    JournalRegistration registration;
    int position = 0;     // of the question on screen last
    int max_position = 0; // furthest position reached
    // Each question as the run left it (no answer is frozen in a journal).
    AnswerSheet sheet;
    int events = 0; // lines read after the registration
    // The file the program wrote the run's results to, when that was not
    // the test folder's result file; empty when it wrote none elsewhere.
    QString results_written_to;
};

struct JournalReading {
    std::optional<JournalRun> run; // none without a readable registration
    // Lines that could not be read, each with its line number; they are
    // left out of the run.
    QStringList problems;
};

// Reads a journal written by AnswerJournal. A last line without its line
// break was cut short by a power loss and is left out without a problem.
JournalReading readJournal(const QByteArray& bytes);

// The summary line and question lines the program writes at the end of a run
// (result_files.cpp), for the run as the journal left it, with the given
// grade words; empty when no question was ever shown, as the program then
// writes nothing. The registration texts are cleaned as the program cleans
// them (Replace_Commas, registrationField), so a journal that holds a line
// break or a formula writes neither.
QByteArray recoveredResultLines(const JournalRun& run, const QString& grade_words = brokenOffGrade);

} // namespace vedalin
