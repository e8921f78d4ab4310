#pragma once

#include <QString>

namespace vedalin {

// Texts of result files as a teacher reads them, for choosing runs and
// grouping them: without the blanks around them, a run of blanks inside as
// one, and without regard to capitals, in Cyrillic as in Latin
// ("ана  петрова" is "Ана Петрова").
QString foldedForChoice(const QString& text);

// A class or a test code the same way, and with each Latin letter that
// looks like a Cyrillic one read as that letter: a student who types "10B"
// or "9a" on a Latin keyboard means " 10В" and " 9а".
QString foldedCode(const QString& text);

// Whether the text holds a Latin letter that foldedCode reads as Cyrillic.
bool hasLatinLookAlike(const QString& text);

} // namespace vedalin
