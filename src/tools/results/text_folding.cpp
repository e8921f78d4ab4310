#include "text_folding.h"

namespace vedalin {

namespace {

// The Latin letters, case-folded, whose capital or small form a reader
// takes for a Cyrillic letter, and that letter case-folded: A В С Е Н К М
// О Р Т Х У, and a с е о р х у.
constexpr struct {
    char16_t latin;
    char16_t cyrillic;
} lookAlikes[] = {
    {u'a', u'а'}, {u'b', u'в'}, {u'c', u'с'}, {u'e', u'е'}, {u'h', u'н'}, {u'k', u'к'},
    {u'm', u'м'}, {u'o', u'о'}, {u'p', u'р'}, {u't', u'т'}, {u'x', u'х'}, {u'y', u'у'},
};

char16_t cyrillicFor(char16_t folded) {
    for (const auto& pair : lookAlikes) {
        if (pair.latin == folded) {
            return pair.cyrillic;
        }
    }
    return 0;
}

} // namespace

QString foldedForChoice(const QString& text) {
    return text.simplified().toCaseFolded();
}

QString foldedCode(const QString& text) {
    QString folded = foldedForChoice(text);
    for (QChar& c : folded) {
        if (const char16_t cyrillic = cyrillicFor(c.unicode())) {
            c = QChar(cyrillic);
        }
    }
    return folded;
}

bool hasLatinLookAlike(const QString& text) {
    const QString folded = text.toCaseFolded();
    return std::any_of(folded.cbegin(), folded.cend(),
                       [](QChar c) { return cyrillicFor(c.unicode()) != 0; });
}

} // namespace vedalin
