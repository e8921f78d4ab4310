#include "content/content_store.h"

#include "base/limits.h"
#include "content/header.h"

#include <QDataStream>
#include <QIODevice>
#include <cmath>
#include <limits>

namespace vedalin {

namespace {

// Stamp and layout version of the serialized form; the content compiler and
// the program are always built together, so one version suffices.
constexpr quint32 contentMagic = 0x56454443; // "VEDC"
constexpr quint32 contentVersion = 1;

int familyIndex(Family family) {
    return static_cast<int>(family);
}
int setIndex(PictureSet set) {
    return static_cast<int>(set);
}

} // namespace

int familyCapacity(Family family) {
    switch (family) {
    case Family::List_awtori:
    case Family::Otgowori:
        return 2;
    case Family::Text_wyp:
    case Family::Text_Opis:
        return questionSlots;
    case Family::Distrak:
        // One list fewer: the content holds option lists for at most 69
        // questions.
        return questionSlots - 1;
    }
    return 0;
}

std::optional<double> strictNumber(const QString& text) {
    // Blanks, a sign, digits with at most one point and at least one digit,
    // blanks: scanned by hand, as keys and weights are read for every
    // question whenever a test run is scored.
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && text[i] == u' ') {
            ++i;
        }
    };
    const auto skipDigits = [&] {
        const qsizetype from = i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            ++i;
        }
        return i - from;
    };
    skipBlanks();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        ++i;
    }
    qsizetype digits = skipDigits();
    if (i < n && text[i] == u'.') {
        ++i;
        digits += skipDigits();
    }
    skipBlanks();
    // A line break that ends the text ends the number too.
    if (i == n - 1 && text[i] == u'\n') {
        ++i;
    }
    if (digits == 0 || i != n) {
        return std::nullopt;
    }
    return text.trimmed().toDouble();
}

std::optional<double> weightNumber(const QString& text) {
    const std::optional<double> weight = strictNumber(text);
    if (!weight || !(*weight >= 0 && *weight <= maxWeight)) {
        return std::nullopt;
    }
    return weight;
}

std::optional<int> keyNumber(const QString& text) {
    const std::optional<double> key = strictNumber(text);
    if (!key || *key != std::floor(*key) || *key < 1 || *key > maxOptions) {
        return std::nullopt;
    }
    return int(*key);
}

const QStringList* TestContent::list(Family family, int list) const {
    const auto& family_lists = lists_[familyIndex(family)];
    if (list < 0 || list >= family_lists.size()) {
        return nullptr;
    }
    return &family_lists[list];
}

QString TestContent::item(Family family, int list, int index) const {
    const QStringList* items = this->list(family, list);
    if (items == nullptr || index < 0 || index >= items->size()) {
        return QString();
    }
    return items->at(index);
}

int TestContent::itemCount(Family family, int list) const {
    const QStringList* items = this->list(family, list);
    return items == nullptr ? 0 : int(items->size());
}

Picture TestContent::picture(PictureSet set, int slot) const {
    const auto& slot_list = pictures_[setIndex(set)];
    if (slot < 0 || slot >= slot_list.size()) {
        return {};
    }
    return slot_list[slot];
}

double TestContent::pictureFlag(PictureSet set, int question) const {
    const QStringList& items = flags_[setIndex(set)];
    if (question < 0 || question >= items.size()) {
        return 0;
    }
    return strictNumber(items[question]).value_or(0);
}

void TestContent::setList(Family family, int list, QStringList items) {
    if (list < 0 || list >= familyCapacity(family)) {
        return;
    }
    auto& family_lists = lists_[familyIndex(family)];
    if (family_lists.size() <= list) {
        family_lists.resize(list + 1);
    }
    family_lists[list] = std::move(items);
}

void TestContent::setPicture(PictureSet set, int slot, Picture picture) {
    if (slot < 0 || slot >= pictureSlots) {
        return;
    }
    auto& slot_list = pictures_[setIndex(set)];
    if (slot_list.size() <= slot) {
        slot_list.resize(slot + 1);
    }
    slot_list[slot] = std::move(picture);
}

void TestContent::setFlags(PictureSet set, QStringList flags) {
    flags_[setIndex(set)] = std::move(flags);
}

const QStringList& TestContent::flags(PictureSet set) const {
    return flags_[setIndex(set)];
}

QByteArray TestContent::serialize() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << contentMagic << contentVersion;
    for (const auto& family_lists : lists_) {
        out << family_lists;
    }
    for (const auto& slot_list : pictures_) {
        out << qint32(slot_list.size());
        for (const Picture& p : slot_list) {
            out << p.image << qint32(p.width) << qint32(p.height);
        }
    }
    for (const auto& items : flags_) {
        out << items;
    }
    return bytes;
}

namespace {

// The longest side of a picture, in pixels.
constexpr qint32 largestPictureSide = std::numeric_limits<int16_t>::max();

// The smallest item of each kind in the serialized form: a count or a
// length, four bytes.
constexpr qint64 smallestItem = 4;

// A count of the serialized form, read only when the bytes left can hold that
// many items and it is within the limit; the stream fails otherwise.
std::optional<quint32> readCount(QDataStream& in, quint32 limit) {
    quint32 n = 0;
    in >> n;
    const qint64 left = in.device()->bytesAvailable();
    if (in.status() != QDataStream::Ok || n > limit || qint64(n) * smallestItem > left) {
        in.setStatus(QDataStream::ReadCorruptData);
        return std::nullopt;
    }
    return n;
}

// A list of texts; each text's length is checked by QString's own reader,
// which grows the text with the bytes it really reads.
bool readTexts(QDataStream& in, QStringList& items, quint32 limit) {
    const std::optional<quint32> n = readCount(in, limit);
    if (!n) {
        return false;
    }
    items.reserve(*n);
    for (quint32 i = 0; i < *n && in.status() == QDataStream::Ok; ++i) {
        QString item;
        in >> item;
        items << item;
    }
    return in.status() == QDataStream::Ok;
}

} // namespace

std::optional<TestContent> TestContent::deserialize(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 version = 0;
    in >> magic >> version;
    if (magic != contentMagic || version != contentVersion) {
        return std::nullopt;
    }
    // No list holds more items than there are bytes for them.
    const quint32 anyCount = std::numeric_limits<quint32>::max();
    TestContent content;
    for (int f = 0; f < int(content.lists_.size()); ++f) {
        const std::optional<quint32> lists = readCount(in, quint32(familyCapacity(Family(f))));
        if (!lists) {
            return std::nullopt;
        }
        auto& family_lists = content.lists_[f];
        family_lists.resize(*lists);
        for (QStringList& items : family_lists) {
            if (!readTexts(in, items, anyCount)) {
                return std::nullopt;
            }
        }
    }
    for (auto& slot_list : content.pictures_) {
        qint32 count = 0;
        in >> count;
        if (count < 0 || count > pictureSlots) {
            return std::nullopt;
        }
        slot_list.resize(count);
        for (Picture& p : slot_list) {
            qint32 w = 0;
            qint32 h = 0;
            in >> p.image >> w >> h;
            // The viewer's geometry holds a picture's sides in 16 bits.
            if (w < 0 || h < 0 || w > largestPictureSide || h > largestPictureSide) {
                return std::nullopt;
            }
            p.width = w;
            p.height = h;
        }
    }
    for (auto& items : content.flags_) {
        // A flag for the title and one for each question.
        if (!readTexts(in, items, questionSlots)) {
            return std::nullopt;
        }
    }
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        return std::nullopt;
    }
    // Keys and weights as the program counts with them: a weight beyond its
    // range would make the score infinite, a key that is no option's number
    // a question without a right answer. Item 0 of both is the authoring
    // header, which nothing reads.
    const struct {
        OtgoworiList list;
        bool (*valid)(const QString&);
    } counted[] = {
        {AnswerKeyList, [](const QString& t) { return keyNumber(t).has_value(); }},
        {WeightList, [](const QString& t) { return weightNumber(t).has_value(); }},
    };
    for (const auto& c : counted) {
        const QStringList* items = content.list(Family::Otgowori, c.list);
        for (qsizetype i = 1; items != nullptr && i < items->size(); ++i) {
            if (!c.valid(items->at(i))) {
                return std::nullopt;
            }
        }
    }
    return content;
}

} // namespace vedalin
