#pragma once

#include <QByteArray>
#include <QString>

namespace vedalin {

// Writes every file the tool makes for the teacher (the report, its plots,
// the export): the bytes go into a new file in the same folder, which then
// takes the name. Whatever stood under the name before, a link planted there
// included, is replaced and never written through. False with the reason in
// error when the file could not be written; nothing is left behind then.
bool replaceFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace vedalin
