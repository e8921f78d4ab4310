#pragma once

#include "config_checks.h"

#include <QColor>
#include <QString>

namespace vedalin::desk {

// A check as the desk shows it at its field: its kind in words (so that it
// reads without its colour), then what it says.
inline QString checkLine(const ConfigCheck& check) {
    return (check.kind == ConfigCheck::Kind::Fault ? QStringLiteral("Грешка: ")
                                                   : QStringLiteral("Внимание: ")) +
           check.text;
}

// The colour a field's mark has: a fault's red, a warning's amber, light
// enough for the text over it.
inline QColor checkColour(ConfigCheck::Kind kind) {
    return kind == ConfigCheck::Kind::Fault ? QColor(0xF6, 0xC9, 0xC4) : QColor(0xFB, 0xE7, 0xB0);
}

// The colour of a check's text under its field.
inline QColor checkTextColour(ConfigCheck::Kind kind) {
    return kind == ConfigCheck::Kind::Fault ? QColor(0xA3, 0x1E, 0x12) : QColor(0x7A, 0x55, 0x00);
}

} // namespace vedalin::desk
