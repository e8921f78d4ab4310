/*
 * Replaces characters that would not show, or would mislead, and shortens texts. Both functions
 * work on UTF-16 units and treat a surrogate pair as one character.
 */
#include "display_text.h"

namespace vedalin {

namespace {

constexpr char16_t replacement = 0xfffd;
constexpr char16_t ellipsis = 0x2026;

bool isNonCharacter(char16_t c) {
    return c == 0xfffe || c == 0xffff;
}

} // namespace

bool hiddenCharacter(QChar c) {
    const char16_t u = c.unicode();
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator || u == 0x200e || u == 0x200f ||
           (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
}

QString displayText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Whole pairs are taken first, so the next branch meets only halves that stand alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate() || isNonCharacter(c.unicode())) {
            out += QChar(replacement);
        } else if (hiddenCharacter(c)) {
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

QString shortened(const QString& text, int limit) {
    if (text.size() <= limit || limit < 1) {
        return text;
    }
    // One unit is kept free for the ellipsis: "abcdefg" with limit 5 gives "abcd…". If the cut
    // would fall within a pair, the text becomes one unit shorter.
    qsizetype keep = limit - 1;
    if (keep > 0 && text[keep - 1].isHighSurrogate()) {
        --keep;
    }
    return text.left(keep) + QChar(ellipsis);
}

} // namespace vedalin
