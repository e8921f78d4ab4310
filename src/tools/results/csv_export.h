#pragma once

#include "results/result_run.h"

#include <QByteArray>
#include <QList>

namespace vedalin {

// The runs as a spreadsheet table: UTF-8 with a byte order mark (so that
// Excel as well as LibreOffice takes it for UTF-8), a header line, one line
// per run, comma-separated, fields quoted where they need it, CR LF lines.
// Every text from a result file is shown as the report shows it (a control
// or direction character becomes a blank, displayText) and neutralised as
// the program's own result files are (registrationField): one that begins
// with =, +, -, @, blanks before them or not, or with a quote begins with an
// apostrophe, so no spreadsheet runs it.
QByteArray runsCsv(const QList<ResultRun>& runs);

} // namespace vedalin
