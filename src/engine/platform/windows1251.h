#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vedalin {

// The Cyrillic code page of the configuration and result files.
QString fromWindows1251(const QByteArray& bytes);
// nullopt when a character has no place in the code page.
std::optional<QByteArray> toWindows1251(const QString& text);
// Every character the code page cannot hold becomes "?".
QByteArray toWindows1251Lossy(const QString& text);

} // namespace vedalin
