#include "results/result_lines.h"

#include "content/content_store.h"
#include "platform/windows1251.h"
#include "scoring/scoring.h"

#include <algorithm>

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
    if (!text.isEmpty() && QStringLiteral("\"\t\r").contains(text[0])) {
        return u'\'' + text;
    }
    const auto first =
        std::find_if_not(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
    if (first != text.cend() && QStringLiteral("=+-@").contains(*first)) {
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
    QStringList f(result_field::whoFields);
    f[result_field::testCode] = test_code;
    f[result_field::className] = registrationField(class_name);
    f[result_field::classNumber] = registrationField(number);
    f[result_field::studentName] = registrationField(name);
    return f;
}

QStringList headerFields(const QStringList& who, const QDateTime& when,
                         const QString& option_order) {
    using namespace result_field;
    QStringList f = who;
    f.resize(lineFields);
    f[dateLabel] = QStringLiteral(" Дата ");
    f[date] = when.toString(QStringLiteral("MM-dd-yyyy"));
    f[timeLabel] = QStringLiteral(" Час ");
    f[time] = when.toString(QStringLiteral("HH:mm:ss"));
    f[optionOrderLabel] = QStringLiteral(" Вид пермутация ");
    f[optionOrder] = option_order;
    f[extraLabel] = QStringLiteral(" Допълнителни ");
    return f;
}

QStringList summaryFields(const QString& percent_text, const QString& grade_words) {
    using namespace result_field;
    QStringList f(grade + 1);
    f[percentLabel] = QStringLiteral("% успеваемост: ");
    f[percent] = percent_text;
    f[gradeLabel] = QStringLiteral("Словесна оценка ");
    // The grade words come from a configuration file, which the lab folder
    // lets anyone replace: cleaned as the registration texts are, so that a
    // line break or a separator in them never cuts the line.
    f[grade] = registrationField(Replace_Commas(grade_words));
    const QStringList tail{QStringLiteral(" Въпрос "),    QStringLiteral(" Отговор "),
                           QStringLiteral(" Валидност "), QStringLiteral("Тежест "),
                           QStringLiteral(" Секунди "),   QStringLiteral("Опити"),
                           QStringLiteral(" указания")};
    static_assert(summaryTailLabels == 7);
    return f + tail;
}

QStringList questionFields(const QStringList& who, const QuestionRecord& r) {
    using namespace result_field;
    QStringList f = who;
    f.resize(lineFields);
    f[question] = numberText(r.question);
    f[answer] = numberText(r.answer);
    f[validityAndKey] = numberText(r.validity) + u'_' + numberText(r.key);
    f[weight] = numberText(r.weight);
    f[seconds] = numberText(r.seconds);
    f[attempts] = numberText(r.attempts);
    f[helpFlags] = u'_' + r.help_flags;
    return f;
}

QString resultLineText(const QStringList& fields, QChar separator) {
    return fields.join(separator) + QStringLiteral("\r\n");
}

QuestionRecord questionRecord(const AnswerSheet& sheet, int question, const QString& key,
                              const QString& weight, const QString& option_order) {
    const int given_slot = sheet.given_answer[question];
    QuestionRecord r;
    r.question = question;
    r.answer = given_slot > 0 ? option_order.mid(given_slot - 1, 1).toInt() : 0;
    r.validity = given_slot == 0 ? 0 : (given_slot == sheet.correct_answer[question] ? 1 : -1);
    r.key = strictNumber(key).value_or(0);
    // As scoring counts it.
    r.weight = weightNumber(weight).value_or(0);
    r.seconds = sheet.question_time[question];
    r.attempts = sheet.attempts[question];
    r.help_flags = sheet.help_flags[question];
    return r;
}

QByteArray resultLine(const QStringList& fields, QChar separator) {
    return toWindows1251Lossy(resultLineText(fields, separator));
}

} // namespace vedalin
