// A bank's texts as the program shows them: HTML, Moodle's own format,
// Markdown and plain text to lines, the pictures they name.
#include "plain_text.h"

#include <gtest/gtest.h>

using namespace vedalin;
using namespace Qt::Literals::StringLiterals;

namespace {

struct TextCase {
    TextMarkup markup;
    QString text;
    QStringList lines;
    QStringList pictures;
};

} // namespace

TEST(ImportText, BecomesLinesOfPlainText) {
    const TextCase cases[] = {
        // Paragraphs and line breaks are lines; white space runs together.
        {TextMarkup::Html,
         u"<p>Първи  ред\n продължава</p><p>Втори<br>трети<br/></p>"_s,
         {u"Първи ред продължава"_s, u"Втори"_s, u"трети"_s},
         {}},
        // Entities: named, decimal, hexadecimal; an unknown one stays.
        {TextMarkup::Html,
         u"&bdquo;Ом&ldquo; &amp; 3&nbsp;&Omega; &#1040;&#x411; &lt;5&gt; &nope;"_s,
         {u"„Ом“ & 3 Ω АБ <5> &nope;"_s},
         {}},
        // Tags go, their text stays; a lone "<" is text.
        {TextMarkup::Html,
         u"<P CLASS=\"x\">a <b>получер</b>, <span style='a>b'>c</span> a < b</P>"_s,
         {u"a получер, c a < b"_s},
         {}},
        // What a script or a style holds is not shown, nor a comment.
        {TextMarkup::Html,
         u"<style>p { x: 1 }</style>видимо<script>if (a<b) x();</script> <!-- не --> също"_s,
         {u"видимо също"_s},
         {}},
        // List items and table rows are lines; cells stand side by side.
        {TextMarkup::Html,
         u"<ul><li>едно</li><li>две</li></ul><table><tr><td>1</td><td>2</td></tr></table>"_s,
         {u"– едно"_s, u"– две"_s, u"1 2"_s},
         {}},
        // A power keeps its place; a soft hyphen goes.
        {TextMarkup::Html,
         u"x<sup>2</sup> + H<sub>2</sub>O, свет&shy;лина"_s,
         {u"x^2 + H2O, светлина"_s},
         {}},
        // Pictures leave their sources, entities in them decoded.
        {TextMarkup::Html,
         u"<p>Фигура <img src=\"@@PLUGINFILE@@/a%20b.png\" alt=\"1 > 0\"> и <IMG SRC='x.gif?a=1&amp;b=2'></p>"_s,
         {u"Фигура и"_s},
         {u"@@PLUGINFILE@@/a%20b.png"_s, u"x.gif?a=1&b=2"_s}},
        // Moodle's own format: HTML in which a line break of the source counts.
        {TextMarkup::MoodleAuto,
         u"ред 1\r\nред <i>2</i>\n\n  ред 3  "_s,
         {u"ред 1"_s, u"ред 2"_s, u"ред 3"_s},
         {}},
        // Plain text stands as written, but for blank lines and blanks at the ends.
        {TextMarkup::Plain,
         u"  <b>не е таг</b> &amp;\n\nвтори  ред "_s,
         {u"<b>не е таг</b> &amp;"_s, u"втори  ред"_s},
         {}},
        // Markdown: marks go, a link keeps its text, a picture its source.
        {TextMarkup::Markdown,
         u"# Заглавие\n**Плътност** и *маса*, `код`, [връзка](http://x.bg)\n- точка\n> цитат ![фиг](p.png)"_s,
         {u"Заглавие"_s, u"Плътност и маса, код, връзка"_s, u"– точка"_s, u"цитат"_s},
         {u"p.png"_s}},
        // An underscore inside a word is no emphasis.
        {TextMarkup::Markdown,
         u"snake_case_name и _наклонен_"_s,
         {u"snake_case_name и наклонен"_s},
         {}},
    };
    for (const TextCase& c : cases) {
        const PlainText plain = toPlainText(c.text, c.markup);
        EXPECT_EQ(plain.lines, c.lines)
            << c.text.toStdString() << "\ngot: " << plain.lines.join(u'|').toStdString();
        EXPECT_EQ(plain.pictures, c.pictures) << c.text.toStdString();
    }
}

TEST(ImportText, ReferencesToNoCharacterBecomeTheReplacementCharacter) {
    EXPECT_EQ(decodeEntities(u"a&#0;b&#xD800;c&#x110000;d&#65;"_s), u"a\uFFFDb\uFFFDc\uFFFDdA"_s);
    EXPECT_EQ(decodeEntities(u"&#;&#x;&;&amp"_s), u"&#;&#x;&;&amp"_s);
}
