#include "content/content_store.h"

#include "base/limits.h"

#include <QDataStream>
#include <QIODevice>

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

std::optional<TestContent> TestContent::deserialize(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 version = 0;
    in >> magic >> version;
    if (magic != contentMagic || version != contentVersion) {
        return std::nullopt;
    }
    TestContent content;
    for (auto& family_lists : content.lists_) {
        in >> family_lists;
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
            p.width = w;
            p.height = h;
        }
    }
    for (auto& items : content.flags_) {
        in >> items;
    }
    for (int f = 0; f < int(content.lists_.size()); ++f) {
        if (content.lists_[f].size() > familyCapacity(Family(f))) {
            return std::nullopt;
        }
    }
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        return std::nullopt;
    }
    return content;
}

} // namespace vedalin
