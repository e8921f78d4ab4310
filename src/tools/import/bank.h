#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vedalin {

// The formats of the question banks a teacher brings.
enum class BankFormat { MoodleXml, Gift, Aiken };

// A picture as the bank carries it: its bytes untouched and the extension
// its signature calls for ("gif", "png" or "jpg").
struct BankPicture {
    QByteArray bytes;
    QString extension;

    bool operator==(const BankPicture&) const = default;
};

// One question of the bank in the program's terms, or why the program
// cannot give it.
struct BankQuestion {
    int line = 0; // where it begins in the file
    QString name; // its name in the bank (Moodle's name, GIFT's title); may be empty
    QString text; // plain text, paragraphs on lines of their own
    QStringList options;
    int right = -1; // index into options of the one right answer
    QString weight = QStringLiteral("1");
    QStringList explanation;  // the lines "Обясни" shows
    QString help;             // help material for the question (the bank's hints)
    bool fixed_order = false; // the bank keeps its options in their order ("all of these")
    std::optional<BankPicture> picture;
    std::optional<BankPicture> explanation_picture;
    QString skipped; // why the program cannot give it; empty when it can

    bool canBeGiven() const { return skipped.isEmpty(); }
};

struct Bank {
    QString title; // the bank's own name for it (a category); may be empty
    QList<BankQuestion> questions;
    QString error; // the file cannot be read as the format at all
    // A word on the format when the file reads like another one.
    QString hint;
};

} // namespace vedalin
