#include "flow/answer_keys.h"

#include "flow/option_order.h"

#include <QString>

namespace vedalin {

namespace {

// The letters of the lettered labelling styles, slot 1 first.
const QString latinLetters = QStringLiteral("ABCDEF");
const QString cyrillicLetters = QStringLiteral("АБВГДЕ");

} // namespace

std::optional<int> slotForKey(QChar key, int label_style, int option_count) {
    int slot = 0;
    if (key >= u'1' && key <= u'6') {
        slot = key.digitValue();
    } else if (label_style == LatinCapitalLabel || label_style == LatinSmallLabel) {
        slot = int(latinLetters.indexOf(key.toUpper())) + 1;
    } else if (label_style == CyrillicCapitalLabel || label_style == CyrillicSmallLabel) {
        slot = int(cyrillicLetters.indexOf(key.toUpper())) + 1;
    }
    if (slot < 1 || slot > option_count) {
        return std::nullopt;
    }
    return slot;
}

} // namespace vedalin
