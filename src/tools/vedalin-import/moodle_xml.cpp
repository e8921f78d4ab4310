#include "moodle_xml.h"

#include "question_parts.h"

#include <QXmlStreamReader>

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
        {u"multianswer"_s, u"въпрос с вградени отговори (Cloze)"_s},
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
    return TextMarkup::MoodleAuto;
}

// The last name of a category's path ("$course$/top/Физика/8. клас"); a
// "/" inside a name is written "//".
QString categoryName(const QString& path) {
    static const QStringList placeholders = {u"$course$"_s, u"$system$"_s, u"$module$"_s,
                                             u"$coursecategory$"_s, u"top"_s};
    QString text = path;
    text.replace(u"//"_s, QString(QChar(0x1F)));
    const QStringList parts = text.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = parts.size() - 1; i >= 0; --i) {
        QString name = parts[i].trimmed();
        name.replace(QChar(0x1F), u'/');
        if (!name.isEmpty() && !placeholders.contains(name, Qt::CaseInsensitive)) {
            return name;
        }
    }
    return QString();
}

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
    QString readName();

    QXmlStreamReader xml_;
    Bank bank_;
};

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
    parts.line = int(xml_.lineNumber());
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
        parts.unsupported_kind = kindName(type);
    }
    while (xml_.readNextStartElement()) {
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
            parts.several_choices = single == u"false" || single == u"0";
        } else if (element == u"shuffleanswers") {
            const QString shuffle = xml_.readElementText().trimmed().toLower();
            parts.fixed_order = shuffle == u"false" || shuffle == u"0";
        } else {
            xml_.skipCurrentElement();
        }
    }
    bank_.questions << assembleQuestion(parts);
}

Bank MoodleReader::read() {
    if (!xml_.readNextStartElement() || xml_.name() != u"quiz") {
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
    if (xml_.hasError()) {
        bank_.error = u"ред %1: файлът не е правилен XML (%2)"_s.arg(xml_.lineNumber())
                          .arg(xml_.errorString());
    }
    return bank_;
}

} // namespace

Bank readMoodleXml(const QByteArray& bytes) {
    return MoodleReader(bytes).read();
}

} // namespace vedalin
