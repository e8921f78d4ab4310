#include "aiken.h"

#include "bulgarian_count.h"
#include "content/header.h"
#include "plain_text.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace vedalin {

namespace {

// The letter of the option at that place, in either alphabet: "A" or "А"
// first, then "B" or "Б" ...
bool isLetterAt(QChar letter, qsizetype place) {
    static const QString latin = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s;
    static const QString cyrillic = u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЬЮЯ"_s;
    return (place < latin.size() && latin[place] == letter) ||
           (place < cyrillic.size() && cyrillic[place] == letter);
}

// Cyrillic capitals that look like Latin ones: a letter typed in the other
// alphabet still names the option.
QChar latinLookalike(QChar letter) {
    static const QString cyrillic = u"АВЕКМНОРСТХ"_s;
    static const QString latin = u"ABEKMHOPCTX"_s;
    const qsizetype at = cyrillic.indexOf(letter);
    return at < 0 ? letter : latin[at];
}

class AikenReader {
public:
    explicit AikenReader(const QString& text) : text_(text) {}
    Bank read();

private:
    void finish(const QString& answer);
    void abandon(const QString& why);
    bool open() const { return !question_.isEmpty(); }

    QString text_;
    Bank bank_;
    int line_ = 0;
    QStringList question_;
    QList<QChar> letters_;
    QStringList options_;
};

void AikenReader::abandon(const QString& why) {
    BankQuestion q;
    q.line = line_;
    q.text = question_.join(u'\n');
    q.skipped = why;
    bank_.questions << q;
    question_.clear();
    letters_.clear();
    options_.clear();
}

void AikenReader::finish(const QString& answer) {
    BankQuestion q;
    q.line = line_;
    q.text = question_.join(u'\n');
    q.options = options_;
    const QString letter = answer.trimmed().toUpper();
    if (options_.size() < minOptions) {
        q.skipped =
            u"има %1, а са нужни поне %2"_s.arg(answersCounted(options_.size())).arg(minOptions);
    } else if (options_.size() > maxOptions) {
        q.skipped = u"има %1, а програмата дава най-много %2"_s.arg(answersCounted(options_.size()))
                        .arg(maxOptions);
    } else if (letter.size() != 1) {
        q.skipped = letter.contains(QRegularExpression(u"^\\w([,; ]+\\w)+$"_s))
                        ? u"има няколко верни отговора, а програмата приема един"_s
                        : u"верният отговор „%1“ не е една буква"_s.arg(answer.trimmed());
    } else {
        for (qsizetype i = 0; i < letters_.size() && q.right < 0; ++i) {
            if (letters_[i] == letter[0]) {
                q.right = int(i);
            }
        }
        for (qsizetype i = 0; i < letters_.size() && q.right < 0; ++i) {
            if (latinLookalike(letters_[i]) == latinLookalike(letter[0])) {
                q.right = int(i);
            }
        }
        if (q.right < 0) {
            q.skipped = u"верният отговор „%1“ не е сред буквите на отговорите"_s.arg(letter);
        }
    }
    bank_.questions << q;
    question_.clear();
    letters_.clear();
    options_.clear();
}

Bank AikenReader::read() {
    // "A) text", "A. text", "A)text" as Moodle takes them, and in small
    // letters too. Without the blank, the letter must be the next in its
    // alphabet, so that a line of the question such as "В.Левски ..." does
    // not pass for an option.
    static const QRegularExpression option(u"^([A-Za-zА-Яа-я])[.)](\\s*)(\\S.*)$"_s);
    static const QRegularExpression answer(u"^ANSWER\\s*:(.*)$"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    int line_number = 0;
    for (QStringView raw : QStringView(text_).split(u'\n')) {
        ++line_number;
        const QString line = raw.trimmed().toString();
        if (line.isEmpty()) {
            continue;
        }
        if (const QRegularExpressionMatch m = answer.match(line); m.hasMatch()) {
            if (open()) {
                finish(m.captured(1));
            }
            continue;
        }
        const QRegularExpressionMatch m = option.match(line);
        const QChar letter = m.hasMatch() ? m.captured(1)[0].toUpper() : QChar();
        if (m.hasMatch() && open() &&
            (!m.captured(2).isEmpty() || isLetterAt(letter, options_.size()))) {
            letters_ << letter;
            options_ << m.captured(3).trimmed();
            continue;
        }
        if (!options_.isEmpty()) {
            // Text after the options: the question before had no answer line.
            abandon(u"няма ред „ANSWER:“ с верния отговор"_s);
        }
        if (!open()) {
            line_ = line_number;
        }
        question_ << line;
    }
    if (open()) {
        abandon(u"няма ред „ANSWER:“ с верния отговор"_s);
    }
    return bank_;
}

} // namespace

Bank readAiken(const QString& text) {
    return AikenReader(withLineFeeds(text)).read();
}

} // namespace vedalin
