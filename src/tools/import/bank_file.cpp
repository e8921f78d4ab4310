/*
 * Turns the raw bytes of a bank file into a Bank by decoding the text, telling the format apart
 * and handing over to the reader of that format. detectFormat and readBank both go through
 * bankText, the one for a look at the lines and the other for the text that is parsed, so they see
 * the same characters. Nothing is kept between calls; remarks for the user leave through the note
 * pointer or the bank's hint.
 */
#include "bank_file.h"

#include "aiken.h"
#include "gift.h"
#include "moodle_xml.h"
#include "platform/windows1251.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

namespace vedalin {

std::optional<BankFormat> formatByName(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == u"moodle" || n == u"xml" || n == u"moodlexml") {
        return BankFormat::MoodleXml;
    }
    if (n == u"gift") {
        return BankFormat::Gift;
    }
    if (n == u"aiken") {
        return BankFormat::Aiken;
    }
    return std::nullopt;
}

QString formatName(BankFormat format) {
    switch (format) {
    case BankFormat::MoodleXml:
        return u"Moodle XML"_s;
    case BankFormat::Gift:
        return u"GIFT"_s;
    case BankFormat::Aiken:
        return u"Aiken"_s;
    }
    return QString();
}

QString bankText(const QByteArray& bytes, QString* note) {
    // UTF-16 is settled by its mark before UTF-8 is tried; the mark also tells the decoder the
    // byte order.
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        QStringDecoder utf16(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInitialBom);
        return utf16.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid sequence anywhere drops the whole UTF-8 result, and the file is decoded afresh
    // below, so two encodings are not mixed in one text.
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF))) {
            text.remove(0, 1);
        }
        return text;
    }
    if (note != nullptr) {
        *note = u"файлът не е в UTF-8 и е прочетен като Windows-1251"_s;
    }
    return fromWindows1251(bytes);
}

namespace {

// Aiken's "ANSWER:" lines, without the braces of GIFT's answers.
bool readsAsAiken(const QString& text) {
    static const QRegularExpression answer_line(u"^\\s*ANSWER\\s*:"_s,
                                                QRegularExpression::MultilineOption |
                                                    QRegularExpression::CaseInsensitiveOption);
    // A brace right after a backslash is an escaped character in GIFT, so "\{" does not count and
    // "{" does.
    static const QRegularExpression gift_answers(u"(^|[^\\\\])\\{"_s);
    return text.contains(answer_line) && !text.contains(gift_answers);
}

} // namespace

BankFormat detectFormat(const QByteArray& bytes, const QString& file_name) {
    QByteArray start = bytes.left(256);
    if (start.startsWith("\xef\xbb\xbf")) {
        start.remove(0, 3);
    }
    if (start.trimmed().startsWith('<')) {
        return BankFormat::MoodleXml;
    }
    const QString suffix = QFileInfo(file_name).suffix().toLower();
    if (suffix == u"xml") {
        return BankFormat::MoodleXml;
    }
    if (suffix == u"gift") {
        return BankFormat::Gift;
    }
    if (suffix == u"aiken") {
        return BankFormat::Aiken;
    }
    // The null note keeps this trial decoding silent; readBank decodes again and reports the
    // encoding then.
    return readsAsAiken(bankText(bytes, nullptr)) ? BankFormat::Aiken : BankFormat::Gift;
}

Bank readBank(const QByteArray& bytes, BankFormat format, QString* note) {
    switch (format) {
    case BankFormat::MoodleXml:
        return readMoodleXml(bytes);
    case BankFormat::Gift: {
        const QString text = bankText(bytes, note);
        Bank bank = readGift(text);
        // A file named .gift that holds Aiken: no question has answers.
        if (readsAsAiken(text)) {
            bank.hint = u"във файла няма отговори в „{…}“, а има редове „ANSWER:“ като във "
                        u"формата Aiken: ако е такъв, посочете --format aiken"_s;
        }
        return bank;
    }
    case BankFormat::Aiken:
        return readAiken(bankText(bytes, note));
    }
    return Bank();
}

} // namespace vedalin
