#pragma once

#include "bank.h"

#include <QString>

namespace vedalin {

// A GIFT question bank: questions separated by blank lines, "//" comments,
// ::title::, answers in { =right ~wrong #feedback ####general feedback },
// {T} and {F}, the escapes \~ \= \# \{ \} \: \n, and [html], [moodle],
// [plain] and [markdown] texts. Short answer, matching, numerical and essay
// questions are kept as ones the program cannot give. $CATEGORY names the bank.
Bank readGift(const QString& text);

} // namespace vedalin
