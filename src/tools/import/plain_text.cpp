/*
 * Turns a text in HTML, Moodle's own format, Markdown or plain form into trimmed, non-empty lines
 * and a list of picture sources. toPlainText unifies the line ends and picks the path: a small tag
 * scanner for the two HTML forms, regular expressions for Markdown, a split into lines for plain
 * text. One function reads character references for both HTML and Markdown; plain text keeps them
 * as written. Blank lines are dropped at the end of each path, so the steps before may add line
 * breaks freely.
 */
#include "plain_text.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace vedalin {

namespace {

// The entities of HTML 4, which is what question banks write; the rarer
// ones of HTML 5 are left as they stand.
const QHash<QString, char32_t>& namedEntities() {
    // Built on the first call and kept. The keys are case-sensitive, as the names are: "Alpha" is
    // 913 and "alpha" is 945.
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        // Gives the names consecutive codes from first on; "-" uses up a code without a name.
        const auto run = [&t](char32_t first, const char* names) {
            char32_t code = first;
            for (const QString& name : QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts)) {
                if (name != u"-") {
                    t.insert(name, code);
                }
                ++code;
            }
        };
        // Position is the code here: "nbsp" is 160, "iexcl" 161, and so on to "yuml" at 255. A
        // name added or lost in the middle shifts those after it.
        run(160,
            "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg "
            "macr deg plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 "
            "frac12 frac34 iquest Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave "
            "Eacute Ecirc Euml Igrave Iacute Icirc Iuml ETH Ntilde Ograve Oacute Ocirc Otilde "
            "Ouml times Oslash Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave aacute acirc "
            "atilde auml aring aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml "
            "eth ntilde ograve oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml "
            "yacute thorn yuml");
        // "Rho" is 929 and "Sigma" 931; the "-" steps over 930, which Unicode leaves unassigned.
        run(913, "Alpha Beta Gamma Delta Epsilon Zeta Eta Theta Iota Kappa Lambda Mu Nu Xi "
                 "Omicron Pi Rho - Sigma Tau Upsilon Phi Chi Psi Omega");
        run(945, "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi "
                 "omicron pi rho sigmaf sigma tau upsilon phi chi psi omega");
        const struct {
            const char* name;
            char32_t code;
        } single[] = {
            {"quot", 34},     {"amp", 38},       {"apos", 39},     {"lt", 60},
            {"gt", 62},       {"OElig", 338},    {"oelig", 339},   {"Scaron", 352},
            {"scaron", 353},  {"Yuml", 376},     {"fnof", 402},    {"circ", 710},
            {"tilde", 732},   {"thetasym", 977}, {"upsih", 978},   {"piv", 982},
            {"ensp", 8194},   {"emsp", 8195},    {"thinsp", 8201}, {"zwnj", 8204},
            {"zwj", 8205},    {"lrm", 8206},     {"rlm", 8207},    {"ndash", 8211},
            {"mdash", 8212},  {"lsquo", 8216},   {"rsquo", 8217},  {"sbquo", 8218},
            {"ldquo", 8220},  {"rdquo", 8221},   {"bdquo", 8222},  {"dagger", 8224},
            {"Dagger", 8225}, {"bull", 8226},    {"hellip", 8230}, {"permil", 8240},
            {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249}, {"rsaquo", 8250},
            {"oline", 8254},  {"frasl", 8260},   {"euro", 8364},   {"image", 8465},
            {"weierp", 8472}, {"real", 8476},    {"trade", 8482},  {"alefsym", 8501},
            {"larr", 8592},   {"uarr", 8593},    {"rarr", 8594},   {"darr", 8595},
            {"harr", 8596},   {"crarr", 8629},   {"lArr", 8656},   {"uArr", 8657},
            {"rArr", 8658},   {"dArr", 8659},    {"hArr", 8660},   {"forall", 8704},
            {"part", 8706},   {"exist", 8707},   {"empty", 8709},  {"nabla", 8711},
            {"isin", 8712},   {"notin", 8713},   {"ni", 8715},     {"prod", 8719},
            {"sum", 8721},    {"minus", 8722},   {"lowast", 8727}, {"radic", 8730},
            {"prop", 8733},   {"infin", 8734},   {"ang", 8736},    {"and", 8743},
            {"or", 8744},     {"cap", 8745},     {"cup", 8746},    {"int", 8747},
            {"there4", 8756}, {"sim", 8764},     {"cong", 8773},   {"asymp", 8776},
            {"ne", 8800},     {"equiv", 8801},   {"le", 8804},     {"ge", 8805},
            {"sub", 8834},    {"sup", 8835},     {"nsub", 8836},   {"sube", 8838},
            {"supe", 8839},   {"oplus", 8853},   {"otimes", 8855}, {"perp", 8869},
            {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},  {"lfloor", 8970},
            {"rfloor", 8971}, {"lang", 9001},    {"rang", 9002},   {"loz", 9674},
            {"spades", 9824}, {"clubs", 9827},   {"hearts", 9829}, {"diams", 9830},
        };
        for (const auto& e : single) {
            t.insert(QString::fromLatin1(e.name), e.code);
        }
        return t;
    }();
    return table;
}

void appendCodePoint(QString& out, char32_t code) {
    // No NUL, no lone surrogate, nothing past Unicode: a reference to one is
    // a fault of the bank, shown as the replacement character.
    if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        code = 0xFFFD;
    }
    // A code above 0xFFFF becomes two QChars, a surrogate pair.
    out += QString::fromUcs4(&code, 1);
}

// The reference at text[at] ('&'): its length and what it stands for, or 0.
qsizetype readReference(QStringView text, qsizetype at, QString& out) {
    constexpr qsizetype longestName = 10;
    const qsizetype semicolon = text.indexOf(u';', at + 1);
    // The length limit keeps a stray "&" from pairing with a semicolon far off. Wherever 0 is
    // returned, out is untouched and the caller shows the "&" itself.
    if (semicolon < 0 || semicolon - at - 1 > longestName + 1 || semicolon == at + 1) {
        return 0;
    }
    const QStringView body = text.sliced(at + 1, semicolon - at - 1);
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        bool ok = false;
        // "&#x41;" has the body "#x41", so "41" is read in base 16 and gives "A". With no digits,
        // as in "&#;" or "&#x;", the conversion fails and the text stays.
        const qulonglong code = body.sliced(hex ? 2 : 1).toULongLong(&ok, hex ? 16 : 10);
        if (!ok) {
            return 0;
        }
        // Compared before the value is narrowed: "&#x100000041;" cut to 32 bits would turn into
        // "A" instead of the replacement character.
        appendCodePoint(out, code > 0x10FFFF ? 0xFFFD : char32_t(code));
        return semicolon - at + 1;
    }
    const auto found = namedEntities().constFind(body.toString());
    if (found == namedEntities().constEnd()) {
        return 0;
    }
    appendCodePoint(out, found.value());
    // Counts the "&" and the ";" as well: 6 for "&nbsp;".
    return semicolon - at + 1;
}

// HTML to lines of text: paragraphs, line breaks, list items and table rows
// become lines; other tags go; a picture leaves its source.
class HtmlFlattener {
public:
    // With source_breaks a '\n' in the source ends a line, as MoodleAuto needs; without it a '\n'
    // is ordinary white space.
    explicit HtmlFlattener(bool source_breaks) : source_breaks_(source_breaks) {}

    // Meant for one call per object, since the collected text and pictures are not reset.
    PlainText flatten(QStringView html);

private:
    void text(QStringView run);
    void character(QChar c);
    void lineBreak() {
        out_ += u'\n';
        // A space still waiting belongs to the line just ended and must not open the next one.
        space_ = false;
    }
    // The tag at html[at] ('<'): how much it takes, 0 when it is no tag.
    qsizetype tag(QStringView html, qsizetype at);
    void element(const QString& name, bool closing, QStringView attributes);

    bool source_breaks_;
    QString out_;
    // White space seen but not yet written. It is written as one space before the next visible
    // character, so runs collapse and none is left at the start of a line.
    bool space_ = false;
    QString skip_until_; // inside <script> or <style>: its closing tag
    QStringList pictures_;
};

void HtmlFlattener::character(QChar c) {
    if (c == u'\n' && source_breaks_) {
        lineBreak();
    } else if (c.isSpace()) {
        space_ = true;
    } else if (c == QChar(0xAD)) {
        // A soft hyphen only says where a word may be broken.
    } else {
        // "a \t b" becomes "a b"; at the start of the text or of a line the waiting space is
        // dropped.
        if (space_ && !out_.isEmpty() && !out_.endsWith(u'\n')) {
            out_ += u' ';
        }
        space_ = false;
        out_ += c;
    }
}

// References are decoded after the tags have been found, so "&lt;b&gt;" is shown as "<b>" and is
// not taken for a tag.
void HtmlFlattener::text(QStringView run) {
    for (qsizetype i = 0; i < run.size(); ++i) {
        if (run[i] == u'&') {
            QString decoded;
            if (const qsizetype n = readReference(run, i, decoded)) {
                for (QChar c : decoded) {
                    // A no-break space is a space in a line of the program.
                    character(c == QChar(0xA0) ? QChar(u' ') : c);
                }
                // The loop adds the last step itself, hence n - 1.
                i += n - 1;
                continue;
            }
        }
        character(run[i]);
    }
}

qsizetype HtmlFlattener::tag(QStringView html, qsizetype at) {
    if (html.sliced(at).startsWith(u"<!--")) {
        const qsizetype end = html.indexOf(u"-->", at + 4);
        // A comment that is never closed takes the rest of the text with it.
        return end < 0 ? html.size() - at : end + 3 - at;
    }
    if (at + 1 >= html.size()) {
        return 0;
    }
    const QChar next = html[at + 1];
    if (next == u'!' || next == u'?') {
        const qsizetype end = html.indexOf(u'>', at);
        // Covers "<!DOCTYPE html>" and "<?xml ...?>"; without a '>' the '<' is shown as text.
        return end < 0 ? 0 : end + 1 - at;
    }
    const bool closing = next == u'/';
    qsizetype i = at + (closing ? 2 : 1);
    if (i >= html.size() || !html[i].isLetter()) {
        return 0; // "a < b": no tag
    }
    const qsizetype name_start = i;
    while (i < html.size() && (html[i].isLetterOrNumber() || html[i] == u'-' || html[i] == u':')) {
        ++i;
    }
    const QString name = html.sliced(name_start, i - name_start).toString().toLower();
    // The end of the tag, past quoted attribute values that may hold '>'.
    QChar quote;
    // Within quotes '>' does not count: <img alt="a>b" src="x.png"> ends at its last character.
    qsizetype end = i;
    for (; end < html.size(); ++end) {
        const QChar c = html[end];
        if (!quote.isNull()) {
            if (c == quote) {
                quote = QChar();
            }
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            break;
        }
    }
    if (end >= html.size()) {
        // A tag without an end is shown as text, so the words after it are not lost.
        return 0;
    }
    element(name, closing, html.sliced(i, end - i));
    return end + 1 - at;
}

// The value of an attribute in a tag's attribute text.
QString attribute(QStringView attributes, QStringView name) {
    // Attributes are matched whole, one after another. So "src" inside the quoted value of another
    // attribute is not found, and "data-src" is a different name.
    static const QRegularExpression pattern(QStringLiteral(
        R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*(?:=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))?)re"));
    const QString text = attributes.toString();
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedView(1).compare(name, Qt::CaseInsensitive) == 0) {
            for (int group = 2; group <= 4; ++group) {
                // Groups 2, 3 and 4 are the double-quoted, single-quoted and bare forms.
                // hasCaptured also accepts an empty value, as in src="".
                if (m.hasCaptured(group)) {
                    // The tag's text is still raw here, so "a?x=1&amp;y=2" has to be decoded to
                    // "a?x=1&y=2".
                    return decodeEntities(m.capturedView(group));
                }
            }
            return QString();
        }
    }
    return QString();
}

void HtmlFlattener::element(const QString& name, bool closing, QStringView attributes) {
    static const QStringList blocks = {
        u"p"_s,       u"div"_s,     u"h1"_s,     u"h2"_s,         u"h3"_s,       u"h4"_s,
        u"h5"_s,      u"h6"_s,      u"ul"_s,     u"ol"_s,         u"dl"_s,       u"dt"_s,
        u"dd"_s,      u"table"_s,   u"tr"_s,     u"blockquote"_s, u"pre"_s,      u"hr"_s,
        u"section"_s, u"article"_s, u"header"_s, u"footer"_s,     u"figure"_s,   u"figcaption"_s,
        u"caption"_s, u"address"_s, u"center"_s, u"form"_s,       u"fieldset"_s, u"main"_s,
        u"nav"_s,     u"aside"_s,   u"tbody"_s,  u"thead"_s,      u"tfoot"_s,
    };
    if (!skip_until_.isEmpty()) {
        // Inside a skipped element nothing but its own closing tag counts; a <title> within a
        // skipped <head> does not change what is waited for.
        if (closing && name == skip_until_) {
            skip_until_.clear();
        }
        return;
    }
    if (name == u"script" || name == u"style" || name == u"head" || name == u"title") {
        if (!closing) {
            skip_until_ = name;
        }
        return;
    }
    // Opening and closing tags both break the line; the empty lines this makes, as between
    // "</p><p>", are dropped in flatten.
    if (name == u"br" || blocks.contains(name)) {
        lineBreak();
        return;
    }
    if (name == u"li" && !closing) {
        lineBreak();
        out_ += u"– "_s;
        return;
    }
    // Keeps neighbouring cells apart: "<td>a</td><td>b</td>" reads "a b", while the row itself is
    // a block and gets its own line.
    if ((name == u"td" || name == u"th") && !closing) {
        space_ = true;
        return;
    }
    if (name == u"sup" && !closing) {
        // x<sup>2</sup> reads x^2 in a line of plain text.
        character(u'^');
        return;
    }
    // Tags that match nothing here leave no trace, so "H<sub>2</sub>O" reads "H2O".
    if (name == u"img" && !closing) {
        // A picture without a src adds an empty string, so the list has one entry for each <img>
        // shown.
        pictures_ << attribute(attributes, u"src");
    }
}

PlainText HtmlFlattener::flatten(QStringView html) {
    // Start of the text not yet written. In "a<b>c" the '<' at 1 writes "a", the tag takes 3
    // characters, run_start becomes 4, and "c" is written after the loop.
    qsizetype run_start = 0;
    for (qsizetype i = 0; i < html.size(); ++i) {
        if (!skip_until_.isEmpty()) {
            // Inside <script> or <style> only its closing tag counts.
            const qsizetype end =
                html.indexOf(QString(u"</"_s + skip_until_), i, Qt::CaseInsensitive);
            if (end < 0) {
                // Without a closing tag the rest of the text belongs to the skipped element and is
                // dropped.
                run_start = html.size();
                break;
            }
            // Jumps to the "</" found, so a '<' in script code such as "a < b" is never read as a
            // tag.
            i = end;
        }
        if (html[i] != u'<') {
            continue;
        }
        // The text before the tag comes first; inside <script> or <style>
        // there is none to show.
        if (skip_until_.isEmpty()) {
            text(html.sliced(run_start, i - run_start));
        }
        // Set before the tag is tried: if it is no tag, the '<' opens the next run and is written
        // with it, so "a < b" comes out whole.
        run_start = i;
        const qsizetype n = tag(html, i);
        if (n == 0) {
            continue; // the '<' is text
        }
        run_start = i + n;
        i += n - 1;
    }
    if (skip_until_.isEmpty()) {
        text(html.sliced(run_start));
    }
    PlainText result;
    for (const QString& line : out_.split(u'\n')) {
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty()) {
            result.lines << trimmed;
        }
    }
    result.pictures = pictures_;
    return result;
}

PlainText plainLines(QStringView text) {
    PlainText result;
    for (QStringView line : text.split(u'\n')) {
        if (const QStringView trimmed = line.trimmed(); !trimmed.isEmpty()) {
            result.lines << trimmed.toString();
        }
    }
    return result;
}

// Markdown to lines: headings, quotes and list marks go, emphasis and code
// marks go, a link keeps its text, a picture leaves its source.
PlainText markdownLines(QStringView markdown) {
    // The source ends at white space or ')', so a title after it is left out: ![x](a.png "t")
    // gives "a.png".
    static const QRegularExpression picture(QStringLiteral(R"(!\[[^\]]*\]\(\s*([^)\s]*)[^)]*\))"));
    static const QRegularExpression link(QStringLiteral(R"(\[([^\]]*)\]\([^)]*\))"));
    static const QRegularExpression heading(QStringLiteral(R"(^\s{0,3}#{1,6}\s+)"));
    static const QRegularExpression quote(QStringLiteral(R"(^\s*(>\s*)+)"));
    static const QRegularExpression bullet(QStringLiteral(R"(^\s*[-*+]\s+)"));
    static const QRegularExpression strong(QStringLiteral(R"((\*\*|__)(\S(?:.*?\S)?)\1)"));
    // The marks must not touch ASCII word characters on the outside, so "a_b_c" and "2*3*4" stay
    // as they are.
    static const QRegularExpression emphasis(
        QStringLiteral(R"((?<![\w*])([*_])(\S(?:.*?\S)?)\1(?![\w*]))"));
    PlainText result;
    QString text = markdown.toString();
    // The sources are collected first, because the next step removes the pictures. Pictures must
    // go before links: the link pattern also fits the "[x](a.png)" of a picture and would leave
    // its "!" behind.
    for (auto it = picture.globalMatch(text); it.hasNext();) {
        result.pictures << it.next().captured(1);
    }
    text.replace(picture, QString());
    text.replace(link, QStringLiteral("\\1"));
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        line.replace(heading, QString());
        line.replace(quote, QString());
        // Done after the quote marks and before the emphasis, so that a "*" opening an item is not
        // paired with a later one: "> * **a**" becomes "* **a**", then "– **a**", then "– a".
        if (line.contains(bullet)) {
            line.replace(bullet, QStringLiteral("– "));
        }
        // Double marks go before single ones; the emphasis pattern run first would strip only the
        // outer pair of "**a**".
        line.replace(strong, QStringLiteral("\\2"));
        line.replace(emphasis, QStringLiteral("\\2"));
        line.remove(u'`');
        lines << line;
    }
    // Decoded last, so "&#42;a&#42;" shows its asterisks instead of losing them as emphasis marks.
    result.lines = plainLines(decodeEntities(lines.join(u'\n'))).lines;
    return result;
}

} // namespace

QString decodeEntities(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            // One pass, and what was decoded is not read again: "&amp;lt;" gives "&lt;", not "<".
            // A no-break space stays U+00A0 here, unlike in HtmlFlattener::text.
            if (const qsizetype n = readReference(text, i, out)) {
                i += n - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString withLineFeeds(QStringView text) {
    QString unified = text.toString();
    // "\r\n" must be replaced first; the other way round each Windows line end would become two
    // breaks. readGift numbers its lines on this result, so an extra break would also put its
    // messages on the wrong line.
    unified.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    return unified;
}

PlainText toPlainText(QStringView text, TextMarkup markup) {
    // A named local, because the functions below take views and the text must outlive them.
    const QString unified = withLineFeeds(text);
    switch (markup) {
    case TextMarkup::Html:
        return HtmlFlattener(false).flatten(unified);
    case TextMarkup::MoodleAuto:
        return HtmlFlattener(true).flatten(unified);
    case TextMarkup::Markdown:
        return markdownLines(unified);
    case TextMarkup::Plain:
        // Plain text shares the return after the switch and keeps its "&" and "<" as typed.
        break;
    }
    return plainLines(unified);
}

} // namespace vedalin
