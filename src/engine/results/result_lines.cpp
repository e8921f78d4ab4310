#include "results/result_lines.h"

#include "content/test_content.h"
#include "platform/windows1251.h"
#include "scoring/scoring.h"

namespace vedalin {

QString resultFileSuffix(int name_number, int format) {
    const QString number = name_number >= 0 ? QStringLiteral("0") + QString::number(name_number)
                                            : QStringLiteral("-") + QString::number(-name_number);
    const bool comma_separated = format == 1 || format == 2;
    return number + (comma_separated ? QStringLiteral(".CSV") : QStringLiteral(".TXT"));
}

QChar resultSeparator(int format) {
    return format == 1 || format == 2 ? u',' : u'\t';
}

QString Replace_Commas(const QString& text) {
    QString cleaned = text;
    for (QChar& c : cleaned) {
        // Tab, CR and LF among the control characters; the others (BEL, ESC,
        // NUL ...) have no place in a teacher's file either.
        if (c == u',' || c == u';' || c.category() == QChar::Other_Control) {
            c = u' ';
        }
    }
    return cleaned;
}

QString registrationField(const QString& text) {
    if (!text.isEmpty() && QStringLiteral("=+-@\"\t\r").contains(text[0])) {
        return u'\'' + text;
    }
    return text;
}

QStringList columnTitleFields() {
    return {QStringLiteral("Име на теста"),    QStringLiteral("клас"),
            QStringLiteral("№ в клас"),        QStringLiteral("Име презиме фамилия"),
            QStringLiteral("№ въпрос"),        QStringLiteral("№ въведен отговор"),
            QStringLiteral("валидност_верен"), QStringLiteral("тежест на въпроса"),
            QStringLiteral("време[s]"),        QStringLiteral("брой опити"),
            QStringLiteral("указания")};
}

QStringList whoFields(const QString& test_code, const QString& class_name, const QString& number,
                      const QString& name) {
    return {test_code, registrationField(class_name), registrationField(number),
            registrationField(name)};
}

QStringList headerFields(const QStringList& who, const QDateTime& when,
                         const QString& option_order) {
    return who + QStringList{QStringLiteral(" Дата "),
                             when.toString(QStringLiteral("MM-dd-yyyy")),
                             QStringLiteral(" Час "),
                             when.toString(QStringLiteral("HH:mm:ss")),
                             QStringLiteral(" Вид пермутация "),
                             option_order,
                             QStringLiteral(" Допълнителни ")};
}

QStringList summaryFields(const QString& percent_text, const QString& grade) {
    return {QStringLiteral("% успеваемост: "),  percent_text,
            QStringLiteral("Словесна оценка "), grade,
            QStringLiteral(" Въпрос "),         QStringLiteral(" Отговор "),
            QStringLiteral(" Валидност "),      QStringLiteral("Тежест "),
            QStringLiteral(" Секунди "),        QStringLiteral("Опити"),
            QStringLiteral(" указания")};
}

QStringList questionFields(const QStringList& who, const QuestionRecord& r) {
    return who + QStringList{numberText(r.question),
                             numberText(r.answer),
                             numberText(r.validity) + u'_' + numberText(r.key),
                             numberText(r.weight),
                             numberText(r.seconds),
                             numberText(r.attempts),
                             u'_' + r.help_flags};
}

QString resultLineText(const QStringList& fields, QChar separator) {
    return fields.join(separator) + QStringLiteral("\r\n");
}

QuestionRecord questionRecord(const QuestionOutcome& o, const QString& option_order) {
    QuestionRecord r;
    r.question = o.question;
    r.answer = o.given_slot > 0 ? option_order.mid(o.given_slot - 1, 1).toInt() : 0;
    r.validity = o.given_slot == 0 ? 0 : (o.given_slot == o.correct_slot ? 1 : -1);
    r.key = strictNumber(o.key).value_or(0);
    r.weight = strictNumber(o.weight).value_or(0);
    r.seconds = o.seconds;
    r.attempts = o.attempts;
    r.help_flags = o.help_flags;
    return r;
}

QByteArray resultLine(const QStringList& fields, QChar separator) {
    return toWindows1251Lossy(resultLineText(fields, separator));
}

} // namespace vedalin
