/*
 * Turns a question as a bank gives it into the program's terms, or into the reason it cannot be
 * given. assembleQuestion drives the rest: it checks the kind and the answers first, then converts
 * the question, the options with their feedback, the hints and the weight. Marked-up texts pass
 * through toPlainText, whose picture sources resolvePictures turns into bytes and onlyPicture
 * narrows to one. The first reason found goes into q.skipped and ends the work, so a skipped
 * question keeps only the fields filled before that point.
 */
#include "question_parts.h"

#include "bulgarian_count.h"
#include "content/content_store.h"
#include "content/header.h"
#include "picture_kind.h"

#include <QUrl>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace vedalin {

namespace {

// "Обясни" counts its lines in eight bits, item 0 being the help item.
constexpr int maxExplanationLines = 254;

// The tolerance absorbs floating-point error: 99.9999995 counts as 100, while 99.9999 stays partly
// right.
bool isRight(double fraction) {
    return std::abs(fraction - 100) < 1e-6;
}

// Six significant digits without trailing zeros: 33.33333 gives 33.3333 and 50 gives 50.
QString percent(double fraction) {
    return QString::number(fraction, 'g', 6);
}

// A text's pictures, or what keeps the program from showing one of them.
struct Pictures {
    // When problem is set, this holds only the pictures read before the failing source, so problem
    // has to be looked at first, as onlyPicture does.
    QList<BankPicture> found;
    QString problem;
};

// Takes the sources in order and stops at the first that cannot be read. Only pictures carried by
// the bank are accepted, either inside a data: source or among files; nothing is fetched.
Pictures resolvePictures(const QStringList& sources, const EmbeddedFiles& files) {
    static const QString pluginFile = u"@@PLUGINFILE@@"_s;
    Pictures pictures;
    for (const QString& source : sources) {
        const QString src = source.trimmed();
        std::optional<QByteArray> bytes;
        // The name used in messages. For a data: source it is cut down to the scheme, or the
        // message would carry the whole encoded picture.
        QString shown_name = src;
        if (src.startsWith(u"data:", Qt::CaseInsensitive)) {
            // data:image/png;base64,....
            shown_name = u"data:"_s;
            const qsizetype comma = src.indexOf(u',');
            // In "data:image/png;base64,iVBO" the comma is at 21, the part before it ends with
            // ";base64", and decoding starts at 22. A data: source in another encoding leaves
            // bytes unset and is refused below.
            if (comma > 0 && src.left(comma).endsWith(u";base64", Qt::CaseInsensitive)) {
                bytes = base64Bytes(QStringView(src).sliced(comma + 1));
            }
            if (!bytes) {
                pictures.problem = u"картинката в data: не може да се прочете"_s;
                return pictures;
            }
        } else if (src.startsWith(pluginFile)) {
            QString path = src.mid(pluginFile.size());
            // The query is cut off before percent-decoding, so an encoded question mark (%3F) in a
            // file name survives. "@@PLUGINFILE@@/my%20pic.png?x=1" becomes "/my%20pic.png", then
            // "/my pic.png".
            path = path.left(path.indexOf(u'?') < 0 ? path.size() : path.indexOf(u'?'));
            path = QUrl::fromPercentEncoding(path.toUtf8());
            if (!path.startsWith(u'/')) {
                path.prepend(u'/');
            }
            shown_name = path.mid(1);
            const auto file = files.constFind(path);
            if (file == files.constEnd()) {
                pictures.problem = u"картинката „%1“ липсва във файла"_s.arg(shown_name);
                return pictures;
            }
            bytes = file.value();
        } else {
            pictures.problem =
                u"картинката „%1“ не е вградена във файла (програмата не я тегли отвън)"_s.arg(src);
            return pictures;
        }
        // bytes is set here: the branches above either fill it or return.
        std::optional<BankPicture> picture = pictureFromBytes(*bytes);
        if (!picture) {
            pictures.problem = u"картинката „%1“ не е GIF, PNG или JPEG"_s.arg(shown_name);
            return pictures;
        }
        pictures.found << *picture;
    }
    return pictures;
}

// The one picture of a text, none when it shows none; the reason the
// question cannot be given in problem when a picture cannot be read or the
// text (named as the subject of a sentence) shows a second.
std::optional<BankPicture> onlyPicture(const Pictures& pictures, const QString& text_name,
                                       QString* problem) {
    // problem is written only on failure. Since nullopt also means a text without a picture, the
    // caller has to look at problem to tell the two apart.
    if (!pictures.problem.isEmpty()) {
        *problem = pictures.problem;
        return std::nullopt;
    }
    // Equal pictures are not merged: the same one found twice counts as a second.
    if (pictures.found.size() > 1) {
        *problem = u"%1 има втора картинка, а програмата показва една"_s.arg(text_name);
        return std::nullopt;
    }
    if (pictures.found.isEmpty()) {
        return std::nullopt;
    }
    return pictures.found.first();
}

// A weight as the program reads it: a plain decimal number within the
// weights it counts with (weightNumber).
std::optional<QString> weightText(const QString& written) {
    if (written.trimmed().isEmpty()) {
        return u"1"_s;
    }
    bool ok = false;
    const double value = written.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0) {
        return std::nullopt;
    }
    // Fixed notation removes exponents, and its seven decimals guarantee a point at which the
    // stripping of zeros stops: "1e2" becomes "100.0000000", "100." and then "100"; "2.50" becomes
    // "2.5".
    QString text = QString::number(value, 'f', 7);
    while (text.endsWith(u'0')) {
        text.chop(1);
    }
    if (text.endsWith(u'.')) {
        text.chop(1);
    }
    if (!weightNumber(text)) {
        return std::nullopt;
    }
    return text;
}

// Why the answers cannot be given as one right option among others, or
// empty when they can.
QString answersProblem(const BankQuestionParts& parts) {
    if (parts.several_choices) {
        return u"ученикът може да избере няколко отговора, а програмата приема един"_s;
    }
    const qsizetype count = parts.answers.size();
    if (count < minOptions) {
        return u"има %1, а са нужни поне %2"_s.arg(answersCounted(count)).arg(minOptions);
    }
    if (count > maxOptions) {
        return u"има %1, а програмата дава най-много %2"_s.arg(answersCounted(count))
            .arg(maxOptions);
    }
    int right = 0;
    int partly = 0;
    double partly_fraction = 0;
    for (const BankAnswer& answer : parts.answers) {
        if (isRight(answer.fraction)) {
            ++right;
        } else if (answer.fraction > 0) {
            ++partly;
            partly_fraction = answer.fraction;
        }
    }
    // Fractions of 100 and 100, or 50 and 50, end here; 100 and 50, or a lone 50, fall to the
    // partly right case below. Zero and negative fractions count as wrong. What passes all the
    // checks has exactly one right answer.
    if (right > 1 || (right == 0 && partly > 1)) {
        return u"има няколко верни отговора, а програмата приема един"_s;
    }
    if (partly > 0) {
        return u"има отчасти верен отговор (%1 %), а програмата познава само верен и грешен"_s.arg(
            percent(partly_fraction));
    }
    if (right == 0) {
        return u"няма верен отговор"_s;
    }
    return QString();
}

} // namespace

std::optional<QByteArray> base64Bytes(QStringView text) {
    QByteArray compact;
    compact.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace()) {
            // Narrowing to char would fold other characters into the base64 alphabet: U+0141 would
            // turn into "A" (0x41).
            if (c.unicode() > 0x7F) {
                return std::nullopt;
            }
            compact += char(c.unicode());
        }
    }
    // Without the abort flag Qt skips characters outside the alphabet and returns whatever is
    // left.
    QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return *decoded;
}

std::optional<BankPicture> pictureFromBytes(const QByteArray& bytes) {
    const std::optional<PictureKind> kind = pictureKind(bytes);
    if (!kind) {
        return std::nullopt;
    }
    // The extension follows from the bytes themselves, so a misleading name or MIME type in the
    // source has no effect.
    return BankPicture{bytes, fileExtension(*kind)};
}

BankQuestion assembleQuestion(const BankQuestionParts& parts) {
    BankQuestion q;
    q.line = parts.line;
    q.name = parts.name;
    q.fixed_order = parts.fixed_order;
    if (!parts.unsupported_kind.isEmpty()) {
        q.skipped = u"програмата не задава такъв вид въпрос (%1)"_s.arg(parts.unsupported_kind);
        return q;
    }
    // Passing this check is what ensures that the loop over the answers sets q.right exactly once.
    if (QString problem = answersProblem(parts); !problem.isEmpty()) {
        q.skipped = problem;
        return q;
    }

    const PlainText question = toPlainText(parts.question.text, parts.question.markup);
    q.text = question.joined();
    QStringList sources = question.pictures;
    // The attached picture is looked up among the question's own files and counts together with
    // those in the text, so one of each makes a second picture.
    if (!parts.attached_picture.isEmpty()) {
        sources << parts.attached_picture;
    }
    q.picture =
        onlyPicture(resolvePictures(sources, parts.question.files), u"въпросът"_s, &q.skipped);
    if (!q.canBeGiven()) {
        return q;
    }
    // A picture alone is enough for a question.
    if (q.text.isEmpty() && !q.picture) {
        q.skipped = u"въпросът няма текст"_s;
        return q;
    }

    // Each text finds its pictures among its own files.
    const PlainText general =
        toPlainText(parts.general_feedback.text, parts.general_feedback.markup);
    q.explanation = general.lines;
    // General feedback and the feedback of all answers share one explanation, so their pictures
    // are gathered here and judged together after the loop.
    Pictures explanation_pictures = resolvePictures(general.pictures, parts.general_feedback.files);
    for (qsizetype i = 0; i < parts.answers.size(); ++i) {
        const BankAnswer& answer = parts.answers[i];
        const PlainText option = toPlainText(answer.text.text, answer.text.markup);
        if (!option.pictures.isEmpty()) {
            q.skipped = u"отговор %1 има картинка, а програмата показва картинки само към "
                        u"въпроса и към обяснението"_s.arg(i + 1);
            return q;
        }
        if (option.lines.isEmpty()) {
            q.skipped = u"отговор %1 е празен"_s.arg(i + 1);
            return q;
        }
        q.options << option.joined();
        if (isRight(answer.fraction)) {
            // Counted from 0: fractions 0, 100, 0 give 1. The messages to the user count from 1.
            q.right = int(i);
        }
        const PlainText said = toPlainText(answer.feedback.text, answer.feedback.markup);
        const Pictures said_pictures = resolvePictures(said.pictures, answer.feedback.files);
        explanation_pictures.found << said_pictures.found;
        if (explanation_pictures.problem.isEmpty()) {
            explanation_pictures.problem = said_pictures.problem;
        }
        if (!said.lines.isEmpty()) {
            // Each answer's feedback on a line of its own, led by the answer
            // it speaks of: the options are shuffled and labelled anew.
            q.explanation << u"„%1“ – %2"_s.arg(option.lines.join(u' '), said.lines.first());
            // Only the first line is led by the answer; the others follow as they are.
            q.explanation << said.lines.mid(1);
        }
    }
    q.explanation_picture = onlyPicture(explanation_pictures, u"обяснението"_s, &q.skipped);
    if (!q.canBeGiven()) {
        return q;
    }
    // Counted once everything is in: 250 general lines and 5 of feedback make 255, one too many.
    if (q.explanation.size() > maxExplanationLines) {
        q.skipped = u"обяснението има %1 реда, а програмата показва най-много %2"_s
                        .arg(q.explanation.size())
                        .arg(maxExplanationLines);
        return q;
    }

    QStringList help;
    for (const BankText& hint : parts.hints) {
        const PlainText text = toPlainText(hint.text, hint.markup);
        if (!text.pictures.isEmpty()) {
            q.skipped = u"подсказка има картинка, а помощният материал е само текст"_s;
            return q;
        }
        help << text.lines;
    }
    q.help = help.join(u'\n');

    const std::optional<QString> weight = weightText(parts.weight);
    if (!weight) {
        q.skipped =
            u"тежестта „%1“ не е число от 0 до %2"_s.arg(parts.weight.trimmed()).arg(maxWeight);
        return q;
    }
    q.weight = *weight;
    return q;
}

} // namespace vedalin
