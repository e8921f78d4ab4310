#pragma once

#include "bank.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace vedalin {

// The format a --format value names: "moodle" (or "xml"), "gift", "aiken".
std::optional<BankFormat> formatByName(const QString& name);
QString formatName(BankFormat format);

// The format of a bank file: XML by its first character, otherwise by the
// file's extension (.xml, .gift, .aiken), otherwise by its lines (Aiken's
// "ANSWER:" lines and no GIFT braces).
BankFormat detectFormat(const QByteArray& bytes, const QString& file_name);

// The text of a GIFT or Aiken file: UTF-8 (with or without its byte-order
// mark) or UTF-16 with its mark; a file that is not UTF-8 is read as
// Windows-1251, as Bulgarian Windows editors save it, and said so in note.
QString bankText(const QByteArray& bytes, QString* note);

// The questions of a bank file in the given format.
Bank readBank(const QByteArray& bytes, BankFormat format, QString* note);

} // namespace vedalin
