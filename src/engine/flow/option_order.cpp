#include "flow/option_order.h"

namespace vedalin {

namespace {

constexpr int labelWidth = 5;
// A generator stuck on taken digits would loop for ever; after this many
// draws the free digits follow in order.
constexpr int maxDraws = 10000;

} // namespace

QChar Take_Digit(QString& digit_pool, QChar c) {
    const qsizetype i = digit_pool.indexOf(c);
    if (c == u'0' || i < 0) {
        return u'0';
    }
    digit_pool[i] = u'0';
    return c;
}

QString shuffleOptions(int option_count, bool shuffled, const std::function<double()>& random,
                       QString& digit_pool) {
    const QString base = QStringLiteral("123456789").left(option_count);
    digit_pool = base;
    if (!shuffled) {
        return base;
    }
    QString order;
    for (int draws = 0; order.size() < option_count; ++draws) {
        if (draws == maxDraws) {
            for (QChar c : base) {
                if (Take_Digit(digit_pool, c) != u'0') {
                    order += c;
                }
            }
            break;
        }
        const int x = int(random() * 100 + 1);
        const int d = x % (option_count + 1);
        const QChar t = Take_Digit(digit_pool, QChar(u'0' + d));
        if (t != u'0') {
            order += t;
        }
    }
    return order;
}

QString Option_Label(int style, int slot) {
    static const char* const upper_roman[] = {"I", "II", "III", "IV", "V", "VI"};
    static const char* const lower_roman[] = {"i", "ii", "iii", "iv", "v", "vi"};
    const int i = slot - 1;
    const QString digit = QString::number(slot);
    QString text;
    switch (style) {
    case BlankLabel:
        text = QStringLiteral(" ");
        break;
    case DashLabel:
        text = QStringLiteral(" - ");
        break;
    case StarLabel:
        text = QStringLiteral(" * ");
        break;
    case DigitParenLabel:
        text = u' ' + digit + QStringLiteral(") ");
        break;
    case LatinCapitalLabel:
        text = u' ' + QChar(u'A' + i) + QStringLiteral(". ");
        break;
    case LatinSmallLabel:
        text = u' ' + QChar(u'a' + i) + QStringLiteral(") ");
        break;
    case CyrillicCapitalLabel:
        text = u' ' + QStringLiteral("АБВГДЕ").at(i) + QStringLiteral(". ");
        break;
    case CyrillicSmallLabel:
        text = u' ' + QStringLiteral("абвгде").at(i) + QStringLiteral(") ");
        break;
    case RomanCapitalLabel:
        text = u' ' + QLatin1String(upper_roman[i]) + QStringLiteral(". ");
        break;
    case RomanSmallLabel:
        text = u' ' + QLatin1String(lower_roman[i]) + QStringLiteral(") ");
        break;
    default: // DigitDotLabel, and styles outside the list
        text = u' ' + digit + QStringLiteral(". ");
        break;
    }
    return text.leftJustified(labelWidth, u' ', true);
}

QString spokenLabel(int style, int slot) {
    if (style == BlankLabel || style == DashLabel || style == StarLabel) {
        return QString::number(slot);
    }
    QString word = Option_Label(style, slot).trimmed();
    while (!word.isEmpty() && !word.back().isLetterOrNumber()) {
        word.chop(1);
    }
    return word;
}

} // namespace vedalin
