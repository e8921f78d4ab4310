#pragma once

#include "bank.h"

#include <QString>

namespace vedalin {

// An Aiken question bank: the question's line, its options "A. …", "A) …"
// or "A)…", then "ANSWER: B". Option letters may be Latin or Cyrillic (a
// Bulgarian keyboard types "А" for "A"), capital or small; the answer names
// one of them.
Bank readAiken(const QString& text);

} // namespace vedalin
