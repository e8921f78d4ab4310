/*
 * Reads a Moodle XML bank into a Bank in one forward pass of a stream reader. The entry function
 * first looks for bytes that break UTF-8, then hands the raw bytes to a reader that walks the
 * children of <quiz>, gathers the parts of each question and has assembleQuestion judge them. The
 * read methods share one cursor: each is entered on a start tag and leaves on the matching end
 * tag, so the caller's loop goes on with the next sibling. XML errors are not checked on the way;
 * they end the loops and are reported once at the end.
 */
#include "moodle_xml.h"

#include "question_parts.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QXmlStreamReader>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace vedalin {

namespace {

// The kinds of question Moodle has and the program does not give, as a
// teacher knows them.
QString kindName(const QString& type) {
    static const QHash<QString, QString> names = {
        {u"shortanswer"_s, u"кратък отговор"_s},
        {u"numerical"_s, u"числов отговор"_s},
        {u"matching"_s, u"съответствие"_s},
        {u"randomsamatch"_s, u"случайно съответствие"_s},
        {u"essay"_s, u"есе"_s},
        {u"description"_s, u"описание, а не въпрос"_s},
        {u"multianswer"_s, u"въпрос с вградени отговори"_s},
        // Moodle writes its multianswer questions so in XML.
        {u"cloze"_s, u"въпрос с вградени отговори"_s},
        {u"calculated"_s, u"изчисляване"_s},
        {u"calculatedsimple"_s, u"изчисляване"_s},
        {u"calculatedmulti"_s, u"изчисляване с избор"_s},
        {u"ddwtos"_s, u"плъзгане в текст"_s},
        {u"gapselect"_s, u"избор на липсващи думи"_s},
        {u"ddimageortext"_s, u"плъзгане върху картинка"_s},
        {u"ddmarker"_s, u"маркери върху картинка"_s},
        {u"ordering"_s, u"подреждане"_s},
        {u"random"_s, u"случаен въпрос"_s},
    };
    // A type outside the table is shown by its own name in quotes, so a question of an unlisted
    // kind still gets a reason the teacher can look up.
    return names.value(type, u"„%1“"_s.arg(type));
}

TextMarkup markupOf(QStringView format) {
    if (format == u"html") {
        return TextMarkup::Html;
    }
    if (format == u"plain_text") {
        return TextMarkup::Plain;
    }
    if (format == u"markdown") {
        return TextMarkup::Markdown;
    }
    // A missing format attribute lands here too, and then line breaks in the source count as line
    // breaks.
    return TextMarkup::MoodleAuto;
}

// The last name of a category's path ("$course$/top/Физика/8. клас"); a
// "/" inside a name is written "//".
QString categoryName(const QString& path) {
    static const QStringList placeholders = {u"$course$"_s, u"$system$"_s, u"$module$"_s,
                                             u"$coursecategory$"_s, u"top"_s};
    QString text = path;
    // U+001F holds the place of "//" while the path is split at "/". XML 1.0 does not allow that
    // character, so it cannot clash with a name: "$course$/top/Физика 7//8" gives "Физика 7/8".
    text.replace(u"//"_s, QString(QChar(0x1F)));
    const QStringList parts = text.split(u'/', Qt::SkipEmptyParts);
    // Goes from the deepest name up and passes over placeholders. "$course$/top" therefore gives
    // an empty name, and a later category can still name the bank.
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        QString name = parts[i].trimmed();
        name.replace(QChar(0x1F), u'/');
        if (!name.isEmpty() && !placeholders.contains(name, Qt::CaseInsensitive)) {
            return name;
        }
    }
    return QString();
}

// Good for one read(): xml_ moves forward only, and bank_ fills up as it goes.
class MoodleReader {
public:
    explicit MoodleReader(const QByteArray& bytes) : xml_(bytes) {}
    Bank read();

private:
    void readQuestion();
    // The text element xml_ is on (<questiontext>, <feedback>, ...), to its end.
    BankText readText();
    void readFile(EmbeddedFiles& files);
    BankAnswer readAnswer(bool true_false);
    // Serves both <name> and <category>, which each wrap their string in a <text>.
    QString readName();

    QXmlStreamReader xml_;
    Bank bank_;
};

// Attributes are read before readElementText, which moves the cursor off the start tag. The key
// has the form "/dir/name": path "img" and name "a.png" give "/img/a.png", and a missing path
// gives "/a.png".
void MoodleReader::readFile(EmbeddedFiles& files) {
    QString path = xml_.attributes().value(QLatin1StringView("path")).toString();
    if (!path.startsWith(u'/')) {
        path.prepend(u'/');
    }
    if (!path.endsWith(u'/')) {
        path += u'/';
    }
    const QString name = path + xml_.attributes().value(QLatin1StringView("name")).toString();
    // A file that is not base64 keeps no bytes, so its picture is refused.
    files.insert(name, base64Bytes(xml_.readElementText()).value_or(QByteArray()));
}

BankText MoodleReader::readText() {
    BankText text;
    text.markup = markupOf(xml_.attributes().value(QLatin1StringView("format")));
    while (xml_.readNextStartElement()) {
        if (xml_.name() == u"text") {
            // readElementText raises an error on a child element, so HTML must come escaped or in
            // CDATA; bare tags here make read() report the file as faulty XML.
            text.text = xml_.readElementText();
        } else if (xml_.name() == u"file") {
            readFile(text.files);
        } else {
            xml_.skipCurrentElement();
        }
    }
    return text;
}

BankAnswer MoodleReader::readAnswer(bool true_false) {
    BankAnswer answer;
    // A missing or unreadable fraction becomes 0, which is the mark of a wrong answer.
    answer.fraction = xml_.attributes().value(QLatin1StringView("fraction")).toDouble();
    answer.text.markup = markupOf(xml_.attributes().value(QLatin1StringView("format")));
    while (xml_.readNextStartElement()) {
        if (xml_.name() == u"text") {
            answer.text.text = xml_.readElementText();
        } else if (xml_.name() == u"file") {
            readFile(answer.text.files);
        } else if (xml_.name() == u"feedback") {
            answer.feedback = readText();
        } else {
            xml_.skipCurrentElement();
        }
    }
    if (true_false) {
        // Moodle writes the two answers as "true" and "false".
        const QString said = answer.text.text.trimmed().toLower();
        // The fixed words replace the markup and drop any files of the answer. A text that is
        // neither word is kept, but as plain text.
        answer.text = {said == u"true"    ? u"Вярно"_s
                       : said == u"false" ? u"Невярно"_s
                                          : answer.text.text,
                       TextMarkup::Plain,
                       {}};
    }
    return answer;
}

QString MoodleReader::readName() {
    QString name;
    while (xml_.readNextStartElement()) {
        if (xml_.name() == u"text") {
            name = xml_.readElementText().simplified();
        } else {
            xml_.skipCurrentElement();
        }
    }
    return name;
}

void MoodleReader::readQuestion() {
    const QString type = xml_.attributes().value(QLatin1StringView("type")).toString();
    BankQuestionParts parts;
    // Taken before any child is read, so messages point at the opening <question> tag and not at
    // its end.
    parts.line = int(xml_.lineNumber());
    // A category is written as a question but adds none to the bank. The first one that gives a
    // name wins; the children are still consumed so that the cursor ends on </question>.
    if (type == u"category") {
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"category" && bank_.title.isEmpty()) {
                bank_.title = categoryName(readName());
            } else {
                xml_.skipCurrentElement();
            }
        }
        return;
    }
    const bool true_false = type == u"truefalse";
    if (type != u"multichoice" && !true_false) {
        // The question is read on in spite of this, so its name and line reach the bank together
        // with the reason.
        parts.unsupported_kind = kindName(type);
    }
    QString old_image_name;
    // Optional, so that an empty <image_base64> can be told from one that is absent.
    std::optional<QString> old_image_base64;
    while (xml_.readNextStartElement()) {
        // This view is valid until the reader moves on. The chain below picks its branch before
        // the branch reads anything, and that order must stay.
        const QStringView element = xml_.name();
        if (element == u"name") {
            parts.name = readName();
        } else if (element == u"questiontext") {
            parts.question = readText();
        } else if (element == u"generalfeedback") {
            parts.general_feedback = readText();
        } else if (element == u"answer") {
            parts.answers << readAnswer(true_false);
        } else if (element == u"hint") {
            parts.hints << readText();
        } else if (element == u"defaultgrade") {
            parts.weight = xml_.readElementText();
        } else if (element == u"single") {
            const QString single = xml_.readElementText().trimmed().toLower();
            // Any value other than "false" or "0" means one choice; without the element the
            // default of BankQuestionParts stands.
            parts.several_choices = single == u"false" || single == u"0";
        } else if (element == u"image") {
            // The older form: the picture's name here, its bytes in
            // <image_base64>, beside the text.
            old_image_name = xml_.readElementText().trimmed();
        } else if (element == u"image_base64") {
            old_image_base64 = xml_.readElementText();
        } else if (element == u"shuffleanswers") {
            const QString shuffle = xml_.readElementText().trimmed().toLower();
            parts.fixed_order = shuffle == u"false" || shuffle == u"0";
        } else {
            xml_.skipCurrentElement();
        }
    }
    // Settled after the loop because the name and the bytes may come in either order.
    if (old_image_base64) {
        // Taken as a <file> of the text that the text shows.
        const QString name = old_image_name.isEmpty() ? u"image"_s : old_image_name;
        // The key has the form readFile makes, while the reference is percent-encoded as in a
        // link: "a b.png" is stored as "/a b.png" and referred to as "@@PLUGINFILE@@/a%20b.png".
        parts.question.files.insert(u'/' + name,
                                    base64Bytes(*old_image_base64).value_or(QByteArray()));
        parts.attached_picture =
            u"@@PLUGINFILE@@/"_s + QString::fromLatin1(QUrl::toPercentEncoding(name));
    } else if (!old_image_name.isEmpty()) {
        // A file of the course that the bank does not carry.
        parts.attached_picture = old_image_name;
    }
    bank_.questions << assembleQuestion(parts);
}

Bank MoodleReader::read() {
    if (!xml_.readNextStartElement() || xml_.name() != u"quiz") {
        // With an XML error, an empty file for instance, the fault is left to the checks below,
        // which name its line.
        if (!xml_.hasError()) {
            bank_.error = u"това не е Moodle XML: няма елемент <quiz>"_s;
            return bank_;
        }
    } else {
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"question") {
                readQuestion();
            } else {
                xml_.skipCurrentElement();
            }
        }
    }
    // Tested first because hasError() is true for a premature end as well. Questions read before
    // the fault stay in the bank beside the error.
    if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        bank_.error =
            u"ред %1: файлът свършва, преди XML в него да е завършен"_s.arg(xml_.lineNumber());
    } else if (xml_.hasError()) {
        bank_.error = u"ред %1, знак %2: файлът не е правилен XML"_s.arg(xml_.lineNumber())
                          .arg(xml_.columnNumber());
    }
    return bank_;
}

// Whether the file says it is in UTF-8, as XML is unless it names another
// encoding or begins with UTF-16's mark.
bool declaredUtf8(const QByteArray& bytes) {
    // A UTF-16 mark settles the matter before any declaration is looked for.
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        return false;
    }
    static const QRegularExpression declaration(
        u"^\\s*<\\?xml[^>]*\\sencoding\\s*=\\s*[\"']([^\"']*)[\"']"_s);
    constexpr int declarationLength = 256;
    QByteArray start = bytes.left(declarationLength);
    // As Latin-1 the UTF-8 mark would be three visible characters, and the pattern, which allows
    // only white space before "<?xml", would miss the declaration.
    if (start.startsWith("\xef\xbb\xbf")) {
        start.remove(0, 3);
    }
    // Latin-1 maps each byte to one character, so the ASCII declaration can be read before the
    // encoding is known.
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(start));
    // Hyphens and case do not matter: "UTF-8" and "utf8" both count, "windows-1251" does not.
    return !m.hasMatch() || m.captured(1).remove(u'-').compare(u"utf8"_s, Qt::CaseInsensitive) == 0;
}

// The line of the first bytes that are not UTF-8; nullopt when there are none.
std::optional<int> firstLineNotUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    int line = 1;
    for (qsizetype from = 0; from < bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', from);
        end = end < 0 ? bytes.size() : end + 1;
        // Decoded into a text: the decoder works only when its result is taken.
        const QString decoded = utf8.decode(QByteArrayView(bytes).sliced(from, end - from));
        if (utf8.hasError()) {
            return line;
        }
        from = end;
    }
    return std::nullopt;
}

} // namespace

Bank readMoodleXml(const QByteArray& bytes) {
    // The XML reader names the line of such bytes wrongly, in its own words:
    // the teacher is told the line, and how to save the file.
    if (declaredUtf8(bytes)) {
        if (const std::optional<int> line = firstLineNotUtf8(bytes)) {
            Bank bank;
            bank.error = u"ред %1: текстът не е в UTF-8, в която е XML, когато в началото си не "
                         u"обявява друга кодировка: запишете файла отново в UTF-8 или обявете "
                         u"кодировката му, например <?xml version=\"1.0\" "
                         u"encoding=\"windows-1251\"?>"_s.arg(*line);
            return bank;
        }
    }
    // The bytes go in undecoded, because the XML reader picks the encoding from their mark or
    // declaration.
    return MoodleReader(bytes).read();
}

} // namespace vedalin
