#pragma once

namespace vedalin {

// The sizes the program's arrays are made with.

// Per-question arrays are indexed by question number 0..70; index 0 is no
// question.
inline constexpr int questionSlots = 71;

} // namespace vedalin
