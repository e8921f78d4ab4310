#pragma once

#include "flow/answer_sheet.h"
#include "results/result_records.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vedalin {

// The lines of a result file, as text: what each field holds and how a line
// is put together. Nothing here touches a file.

// The result file's name after the test code: "0" and the digits of the
// number ("-" and the digits when negative), then ".CSV" for formats 1 and 2
// and ".TXT" otherwise.
QString resultFileSuffix(int name_number, int format);

// Field separator of a result-file format: a comma for 1 and 2, a tab
// otherwise (formats above 4 are written like 3 and 4, as their .TXT name
// says).
QChar resultSeparator(int format);

// Registration texts in the result file: commas, tabs and line breaks would
// split a field or a line, and a semicolon would where a spreadsheet splits
// on it too, so they become blanks, as does every other control character.
QString Replace_Commas(const QString& text);

// A registration text as a field: a text a spreadsheet would run as a formula
// (first character =, +, - or @, also after blanks, which a spreadsheet's
// "trim spaces" takes away: a space, a no-break space, an ideographic space,
// a tab, a CR) or read as the start of a quoted field (") gets a leading
// apostrophe. The teacher's tool neutralises every text it passes on to a
// spreadsheet the same way.
QString registrationField(const QString& text);

// The line of column titles a new result file begins with: the titles of
// the fields of a question line.
QStringList columnTitleFields();

// The first four fields of the header and question lines: the test code and
// the registration (class, number in class, name) as fields.
QStringList whoFields(const QString& test_code, const QString& class_name, const QString& number,
                      const QString& name);

QStringList headerFields(const QStringList& who, const QDateTime& when,
                         const QString& option_order);

// percent_text as the percentage box shows it (" 85%"); the grade words
// cleaned and neutralised as a registration text is.
QStringList summaryFields(const QString& percent_text, const QString& grade);

// One question's line.
QStringList questionFields(const QStringList& who, const QuestionRecord& record);

// Question q's record from the run's answer sheet: the slot chosen (0: shown
// but not answered) becomes the authored option the answer order shows
// there, right when it is the slot that holds the key; the key and weight
// as the content writes them.
QuestionRecord questionRecord(const AnswerSheet& sheet, int question, const QString& key,
                              const QString& weight, const QString& option_order);

// One line of fields: joined by the separator, CR LF at the end.
QString resultLineText(const QStringList& fields, QChar separator);
// The same line in Windows-1251 (a character it cannot hold becomes "?").
QByteArray resultLine(const QStringList& fields, QChar separator);

} // namespace vedalin
