#pragma once

#include <QChar>
#include <optional>

namespace vedalin {

// The answer slot a key chooses: the digits 1..6, and the letters of the
// labels the slots show in the current labelling style (Latin A..F or
// Cyrillic А..Е, either case, for the lettered styles). None for any other
// key or a slot past option_count.
std::optional<int> slotForKey(QChar key, int label_style, int option_count);

} // namespace vedalin
