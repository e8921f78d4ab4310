#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vedalin {

// How a text of a question bank is written.
enum class TextMarkup {
    Html,       // tags and entities; white space runs together
    MoodleAuto, // HTML in which a line break of the source is a line break
    Plain,      // as it stands
    Markdown,
};

// A bank's text as the program shows it: its paragraphs and line breaks as
// lines, each trimmed, no empty ones; the pictures it shows, by their source.
struct PlainText {
    QStringList lines;
    QStringList pictures;

    QString joined() const { return lines.join(u'\n'); }
};

PlainText toPlainText(QStringView text, TextMarkup markup);

// The text with every line break, Windows' CR LF and the old Mac's CR, made LF.
QString withLineFeeds(QStringView text);

// Character references (&amp; &#1040; &#x410;) and the named entities a
// question bank uses; an unknown name stays as written.
QString decodeEntities(QStringView text);

} // namespace vedalin
