#include "gift.h"

#include "question_parts.h"

#include <QRegularExpression>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace vedalin {

namespace {

// The characters a backslash takes its meaning from.
bool isEscapable(QChar c) {
    return c == u'~' || c == u'=' || c == u'#' || c == u'{' || c == u'}' || c == u':' || c == u'\\';
}

// The first place of what at or after from that no backslash escapes.
qsizetype findUnescaped(QStringView text, QStringView what, qsizetype from = 0) {
    for (qsizetype i = from; i + what.size() <= text.size(); ++i) {
        if (text[i] == u'\\') {
            ++i; // the next character is taken as it stands
            continue;
        }
        if (text.sliced(i).startsWith(what)) {
            return i;
        }
    }
    return -1;
}

// The text as meant: \~ \= \# \{ \} \: \\ are the characters themselves and
// \n is a line break; any other backslash stays (a formula's \frac).
QString unescaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (isEscapable(next)) {
                out += next;
                ++i;
                continue;
            }
            if (next == u'n') {
                out += u'\n';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A leading [html], [moodle], [plain] or [markdown] says how the text is
// written; [moodle], the default, is HTML whose line breaks count.
TextMarkup takeMarkup(QString& text, TextMarkup fallback) {
    static const QRegularExpression marker(u"^\\s*\\[(html|moodle|plain|markdown)\\]"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = marker.match(text);
    if (!m.hasMatch()) {
        return fallback;
    }
    const QString name = m.captured(1).toLower();
    text.remove(0, m.capturedLength());
    return name == u"html"       ? TextMarkup::Html
           : name == u"plain"    ? TextMarkup::Plain
           : name == u"markdown" ? TextMarkup::Markdown
                                 : TextMarkup::MoodleAuto;
}

BankText giftText(QStringView raw, TextMarkup markup) {
    QString text = raw.trimmed().toString();
    const TextMarkup own = takeMarkup(text, markup);
    return {unescaped(text.trimmed()), own, {}};
}

// The text split at each unescaped mark of the marks, each piece with its mark.
QList<std::pair<QChar, QString>> splitAtMarks(QStringView text, QStringView marks,
                                              QString& before) {
    QList<std::pair<QChar, QString>> pieces;
    qsizetype start = -1;
    QChar mark;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] == u'\\') {
            ++i;
            continue;
        }
        if (end || marks.contains(text[i])) {
            if (start < 0) {
                before = text.first(i).toString();
            } else {
                pieces.append({mark, text.sliced(start, i - start).toString()});
            }
            if (!end) {
                mark = text[i];
                start = i + 1;
            }
        }
    }
    return pieces;
}

class GiftReader {
public:
    explicit GiftReader(const QString& text) : text_(text) {}
    Bank read();

private:
    // A block of lines between blank lines. Its lines after the answers
    // may begin the next question: those and their first line, to be read
    // as a block of their own.
    std::optional<std::pair<QString, int>> readBlock(const QString& block, int line);
    void readAnswers(QStringView answers, BankQuestionParts& parts);

    QString text_;
    Bank bank_;
};

void GiftReader::readAnswers(QStringView block, BankQuestionParts& parts) {
    QStringView answers = block.trimmed();
    // ####general feedback closes the answers.
    if (const qsizetype general = findUnescaped(answers, u"####"); general >= 0) {
        parts.general_feedback = giftText(answers.sliced(general + 4), parts.question.markup);
        answers = answers.first(general).trimmed();
    }
    if (answers.isEmpty()) {
        parts.unsupported_kind = u"есе"_s;
        return;
    }
    if (answers.startsWith(u'#')) {
        parts.unsupported_kind = u"числов отговор"_s;
        return;
    }
    // {T}, {FALSE#feedback on a wrong answer#feedback on a right one}
    QString rest;
    const QList<std::pair<QChar, QString>> comments = splitAtMarks(answers, u"#", rest);
    const QString truth = rest.trimmed().toUpper();
    if (truth == u"T" || truth == u"TRUE" || truth == u"F" || truth == u"FALSE") {
        const bool is_true = truth.startsWith(u'T');
        const BankText wrong_feedback =
            comments.size() > 0 ? giftText(comments[0].second, parts.question.markup) : BankText{};
        const BankText right_feedback =
            comments.size() > 1 ? giftText(comments[1].second, parts.question.markup) : BankText{};
        parts.answers << BankAnswer{{u"Вярно"_s, TextMarkup::Plain, {}},
                                    is_true ? 100.0 : 0.0,
                                    is_true ? right_feedback : wrong_feedback};
        parts.answers << BankAnswer{{u"Невярно"_s, TextMarkup::Plain, {}},
                                    is_true ? 0.0 : 100.0,
                                    is_true ? wrong_feedback : right_feedback};
        return;
    }

    QString before;
    const QList<std::pair<QChar, QString>> items = splitAtMarks(answers, u"=~", before);
    if (!before.trimmed().isEmpty() || items.isEmpty()) {
        parts.unsupported_kind = u"неразбираеми отговори"_s;
        return;
    }
    bool any_wrong_mark = false;
    static const QRegularExpression weight(u"^\\s*%(-?\\d+(?:\\.\\d+)?)%"_s);
    for (const auto& [mark, body] : items) {
        if (findUnescaped(body, u"->") >= 0) {
            parts.unsupported_kind = u"съответствие"_s;
            return;
        }
        any_wrong_mark = any_wrong_mark || mark == u'~';
        QString text = body;
        double fraction = mark == u'=' ? 100 : 0;
        if (const QRegularExpressionMatch m = weight.match(text); m.hasMatch()) {
            fraction = m.captured(1).toDouble();
            text.remove(0, m.capturedLength());
        }
        BankAnswer answer;
        answer.fraction = fraction;
        if (const qsizetype hash = findUnescaped(text, u"#"); hash >= 0) {
            answer.feedback = giftText(QStringView(text).sliced(hash + 1), parts.question.markup);
            text.truncate(hash);
        }
        answer.text = giftText(text, parts.question.markup);
        parts.answers << answer;
    }
    if (!any_wrong_mark) {
        // Only "=" answers: the student types one of them.
        parts.unsupported_kind = u"кратък отговор"_s;
    }
}

std::optional<std::pair<QString, int>> GiftReader::readBlock(const QString& raw_block, int line) {
    QString block = raw_block.trimmed();
    static const QRegularExpression category(u"^\\$CATEGORY:\\s*([^\\n]*)\\n?"_s);
    if (const QRegularExpressionMatch m = category.match(block); m.hasMatch()) {
        if (bank_.title.isEmpty()) {
            const QStringList path = m.captured(1).split(u'/', Qt::SkipEmptyParts);
            for (qsizetype i = path.size() - 1; i >= 0 && bank_.title.isEmpty(); --i) {
                const QString name = path[i].trimmed();
                if (name != u"$course$" && name != u"$system$" &&
                    name.compare(u"top", Qt::CaseInsensitive) != 0) {
                    bank_.title = name;
                }
            }
        }
        line += int(block.first(m.capturedLength()).count(u'\n'));
        block.remove(0, m.capturedLength());
        block = block.trimmed();
        if (block.isEmpty()) {
            return std::nullopt;
        }
    }

    BankQuestionParts parts;
    parts.line = line;
    QStringView rest = block;
    if (rest.startsWith(u"::")) {
        const qsizetype end = findUnescaped(rest, u"::", 2);
        if (end > 0) {
            parts.name = unescaped(rest.sliced(2, end - 2)).simplified();
            rest = rest.sliced(end + 2);
        }
    }
    const qsizetype open = findUnescaped(rest, u"{");
    if (open < 0) {
        // Text without answers describes the questions after it.
        parts.unsupported_kind = u"описание, а не въпрос"_s;
        bank_.questions << assembleQuestion(parts);
        return std::nullopt;
    }
    const qsizetype close = findUnescaped(rest, u"}", open + 1);
    if (close < 0) {
        parts.unsupported_kind = u"отговорите нямат затваряща „}“"_s;
        bank_.questions << assembleQuestion(parts);
        return std::nullopt;
    }
    QString before = rest.first(open).trimmed().toString();
    const TextMarkup markup = takeMarkup(before, TextMarkup::MoodleAuto);
    // The rest of the line that closes the answers ends the sentence whose
    // missing word they are; a line after it is no part of this question.
    const QStringView tail = rest.sliced(close + 1);
    const qsizetype line_end = tail.indexOf(u'\n');
    const QString after = (line_end < 0 ? tail : tail.first(line_end)).trimmed().toString();
    const QStringView later = line_end < 0 ? QStringView() : tail.sliced(line_end + 1);
    const int later_line =
        line_end < 0
            ? line
            : line + int(QStringView(block).first(later.data() - block.constData()).count(u'\n'));
    // Answers inside the sentence stand for the word that is missing.
    const QString question_text =
        after.isEmpty() ? before.trimmed() : before.trimmed() + u" _____ "_s + after;
    parts.question = {unescaped(question_text), markup, {}};
    readAnswers(rest.sliced(open + 1, close - open - 1), parts);
    BankQuestion question = assembleQuestion(parts);
    const QStringView next = later.trimmed();
    if (next.isEmpty()) {
        bank_.questions << question;
        return std::nullopt;
    }
    // A title, a category or answers of its own: the next question, written
    // without the blank line before it. Anything else would be merged into
    // this question's text unseen, so the question is left out and the line
    // named.
    if (next.startsWith(u"::") || next.startsWith(u"$CATEGORY:") ||
        findUnescaped(next, u"{") >= 0) {
        bank_.questions << question;
        return std::pair(later.toString(), later_line);
    }
    question.skipped = u"на ред %1 след отговорите има текст, който не е въпрос: въпросите се "
                       u"отделят с празен ред"_s.arg(later_line);
    bank_.questions << question;
    return std::nullopt;
}

Bank GiftReader::read() {
    // Questions are separated by blank lines; a line that starts with "//"
    // is a comment and is no blank line.
    QString block;
    int block_line = 0;
    int line_number = 0;
    const auto flush = [&] {
        std::optional<std::pair<QString, int>> piece = std::pair(block, block_line);
        while (piece && !piece->first.trimmed().isEmpty()) {
            piece = readBlock(piece->first, piece->second);
        }
        block.clear();
    };
    for (QStringView line : QStringView(text_).split(u'\n')) {
        ++line_number;
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u"//")) {
            continue;
        }
        if (trimmed.isEmpty()) {
            flush();
            continue;
        }
        if (block.isEmpty()) {
            block_line = line_number;
        } else {
            block += u'\n';
        }
        block += line;
    }
    flush();
    return bank_;
}

} // namespace

Bank readGift(const QString& text) {
    return GiftReader(withLineFeeds(text)).read();
}

} // namespace vedalin
