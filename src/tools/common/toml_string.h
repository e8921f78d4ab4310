#pragma once

#include <QString>

namespace vedalin {

// A text as a TOML basic string, as every tool writes one: UTF-8 as it
// stands, the quote, the backslash and the control characters escaped (so a
// line break stays in the string), a lone surrogate replaced.
inline QString tomlString(const QString& text) {
    QString out = QStringLiteral("\"");
    out.reserve(text.size() + 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c.isSurrogate()) {
            out += QChar(0xFFFD);
        } else if (c == u'"') {
            out += QStringLiteral("\\\"");
        } else if (c == u'\\') {
            out += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

// A comment line as every tool writes one: "# " and the text on one line
// without control characters. A line break would end the comment and make
// the rest of the text TOML.
inline QString tomlComment(const QString& text) {
    QString line = text.simplified();
    line.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return QStringLiteral("# ") + line;
}

} // namespace vedalin
