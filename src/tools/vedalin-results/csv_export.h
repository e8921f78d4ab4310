#pragma once

#include "result_run.h"

#include <QByteArray>
#include <QList>

namespace vedalin {

// The runs as a spreadsheet table: UTF-8 with a byte order mark (so that
// Excel as well as LibreOffice takes it for UTF-8), a header line, one line
// per run, comma-separated, fields quoted where they need it, CR LF lines.
// Every text from a result file is neutralised as the program's own result
// files are (registrationField): one that begins with =, +, -, @, a quote, a
// tab or a CR begins with an apostrophe, so no spreadsheet runs it.
QByteArray runsCsv(const QList<ResultRun>& runs);

} // namespace vedalin
