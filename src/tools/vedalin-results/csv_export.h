#pragma once

#include "result_run.h"

#include <QByteArray>
#include <QList>

namespace vedalin {

// The runs as a spreadsheet table: UTF-8 with a byte order mark (so that
// Excel as well as LibreOffice takes it for UTF-8), a header line, one line
// per run, comma-separated, fields quoted where they need it, CR LF lines.
QByteArray runsCsv(const QList<ResultRun>& runs);

} // namespace vedalin
