#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vedalin {

// The result file's name after the test code: "0" and the digits of the
// number ("-" and the digits when negative), then ".CSV" for formats 1 and 2
// and ".TXT" otherwise.
QString resultFileSuffix(int name_number, int format);

// Field separator of a result-file format: a comma for 1 and 2, a tab
// otherwise (formats above 4 are written like 3 and 4, as their .TXT name
// says).
QChar resultSeparator(int format);

// Registration texts in the result file: commas, tabs and line breaks would
// split a field or a line, so they become blanks.
QString Replace_Commas(const QString& text);

// A registration text as a field: a text a spreadsheet would run as a formula
// (first character =, +, - or @) gets a leading apostrophe.
QString registrationField(const QString& text);

// One line of fields: joined by the separator, CR LF at the end, in
// Windows-1251 (a character it cannot hold becomes "?").
QByteArray resultLine(const QStringList& fields, QChar separator);

// Appends bytes to a file in one write and flushes them to disk. A file whose
// last line was cut short (a run broken off while writing) first gets the
// line break it lacks, so the new lines start on a line of their own.
// False with the reason in error when any step fails.
bool appendToFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace vedalin
