#pragma once

#include "bank.h"
#include "plain_text.h"

#include <QHash>
#include <QList>
#include <QString>

namespace vedalin {

// Files a bank embeds beside a text, by path and name ("/pic.png"): the
// pictures the text's @@PLUGINFILE@@ sources name.
using EmbeddedFiles = QHash<QString, QByteArray>;

// A text of a question as the bank writes it.
struct BankText {
    QString text;
    TextMarkup markup = TextMarkup::Plain;
    EmbeddedFiles files;
};

struct BankAnswer {
    BankText text;
    double fraction = 0; // per cent of the question's grade; 100 is the right answer
    BankText feedback;
};

// A question as a bank gives it (Moodle XML and GIFT), before it is made
// into the program's terms.
struct BankQuestionParts {
    int line = 0;
    QString name;
    QString unsupported_kind;     // the kind of question, when the program gives no such kind
    bool several_choices = false; // the student may tick more than one answer
    bool fixed_order = false;     // the options must not be shuffled
    BankText question;
    // A picture beside the question's text rather than in it (the older
    // Moodle XML's <image>), by its source as a text would name it.
    QString attached_picture;
    QList<BankAnswer> answers;
    BankText general_feedback;
    QList<BankText> hints;
    QString weight; // as written; empty is 1
};

// The question in the program's terms, or the reason it cannot be given.
BankQuestion assembleQuestion(const BankQuestionParts& parts);

// The picture the bytes hold, told by its signature; nullopt for anything
// but GIF, PNG and JPEG.
std::optional<BankPicture> pictureFromBytes(const QByteArray& bytes);

// The bytes of a base64 text, white space allowed; nullopt when it is not base64.
std::optional<QByteArray> base64Bytes(QStringView text);

} // namespace vedalin
