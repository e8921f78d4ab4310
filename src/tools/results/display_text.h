#pragma once

#include <QString>

namespace vedalin {

// Whether the character is one no output of the tool shows as it is: a
// control character (a line break, a tab, BEL, ESC, any other), a line or
// paragraph separator, or a mark that sets the direction of the text around
// it (U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), which could make a
// name or a line read as another.
bool hiddenCharacter(QChar c);

// A text from a result file as a report and an export show it: a hidden
// character becomes a blank, and what is no character at all (half of a
// surrogate pair, U+FFFE, U+FFFF) becomes U+FFFD. What is left is plain text
// that every output can hold: escaped, it is well-formed XML.
QString displayText(const QString& text);

// The text cut to at most limit characters, "…" its last, or the text itself
// when it is not longer; a surrogate pair is never split.
QString shortened(const QString& text, int limit);

} // namespace vedalin
