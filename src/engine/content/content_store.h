#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vedalin {

// The list families of the built-in test. Each family is a fixed array of lists
// addressed by list index; every list is a sequence of text items.
enum class Family {
    List_awtori, // 0: header, 1: start-up instruction lines
    Text_wyp,    // 0: expected results; q: help item 0, question text item 1
    Distrak,     // 0: approved textbooks; q: help item 0, options 1..n
    Otgowori,    // 0: answer key, 1: weights (item q belongs to question q)
    Text_Opis,   // 0: material information; q: help item 0, explanation lines
};

// The two lists of Otgowori: the answer key (item q: the authored option that
// is right for question q) and the weights (item q: question q's weight).
enum OtgoworiList : int { AnswerKeyList = 0, WeightList = 1 };

// The two picture sets: the question pictures (slot 0 is the title picture)
// and the explanation pictures.
enum class PictureSet { Test_GraW, Test_GraO };

// Number of lists of a family (list indexes 0..n-1).
int familyCapacity(Family family);
// Number of picture slots per set (0..69).
inline constexpr int pictureSlots = 70;

struct Picture {
    QByteArray image; // the stored image (PNG); empty when the slot holds none
    int width = 0;    // its size in pixels, the size of its slot
    int height = 0;

    bool operator==(const Picture&) const = default;
};

// A decimal number read strictly: optional blanks around a plain decimal
// number, nothing else. Key, weight and picture-flag items are read this way.
std::optional<double> strictNumber(const QString& text);

// The heaviest weight of a question. The score is summed in 32-bit floating
// point: 70 questions of weight 1000, times 100, stay below 2^24, so a test
// of whole weights is scored exactly; and no sum can overflow.
inline constexpr int maxWeight = 1000;

// A weight the program counts with: a strict number from 0 (the question
// does not count) to maxWeight; nullopt for anything else.
std::optional<double> weightNumber(const QString& text);
// An answer key: the authored number of an option, a strict whole number
// from 1 to the most options a question can have; nullopt for anything else.
// (A key above the test's own option count names no option shown.)
std::optional<int> keyNumber(const QString& text);

// The read-only test content that one build carries. The engine reads it only
// through item, itemCount, picture and pictureFlag.
class TestContent {
public:
    // An item past the end of the list, or of a list the family does not
    // have, reads as the empty text.
    QString item(Family family, int list, int index) const;
    int itemCount(Family family, int list) const;
    Picture picture(PictureSet set, int slot) const;
    // Item q of the set's flag list read as a number; an item that is absent
    // or not a number reads 0, so no picture is shown for it.
    double pictureFlag(PictureSet set, int question) const;

    // Building the content (the content compiler and test fixtures).
    void setList(Family family, int list, QStringList items);
    void setPicture(PictureSet set, int slot, Picture picture);
    void setFlags(PictureSet set, QStringList flags);
    const QStringList& flags(PictureSet set) const;

    QByteArray serialize() const;
    // Reads what serialize wrote; nullopt on anything else. A pack's bytes
    // may be crafted (its checksum made to match): every count is checked
    // against the program's limits and against the bytes left before
    // anything is made for it, and every key and weight must be one the
    // program counts with (keyNumber, weightNumber).
    static std::optional<TestContent> deserialize(const QByteArray& bytes);

    bool operator==(const TestContent&) const = default;

private:
    const QStringList* list(Family family, int list) const;

    std::array<QList<QStringList>, 5> lists_;
    std::array<QList<Picture>, 2> pictures_;
    std::array<QStringList, 2> flags_;
};

// Question q's key and weight as the content writes them.
inline QString keyItem(const TestContent& content, int question) {
    return content.item(Family::Otgowori, AnswerKeyList, question);
}
inline QString weightItem(const TestContent& content, int question) {
    return content.item(Family::Otgowori, WeightList, question);
}

} // namespace vedalin
