#pragma once

#include <QString>

namespace vedalin {

// A text from a result file as a report shows it: a control character (a
// line break, a tab, any other) becomes a blank, and what is no character at
// all (half of a surrogate pair, U+FFFE, U+FFFF) becomes U+FFFD. What is left
// is plain text that every output can hold: escaped, it is well-formed XML.
QString displayText(const QString& text);

// The text cut to at most limit characters, "…" its last, or the text itself
// when it is not longer; a surrogate pair is never split.
QString shortened(const QString& text, int limit);

} // namespace vedalin
