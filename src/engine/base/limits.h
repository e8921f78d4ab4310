#pragma once

namespace vedalin {

// The sizes the program's arrays are made with, each in one place. Several
// are 71: they share the number, not a meaning.

// Per-question arrays are indexed by question number 0..70; index 0 is no
// question.
inline constexpr int questionSlots = 71;

// The settings: entries 0..70; the file fills 0..69, entry 70 is never
// filled.
inline constexpr int settingSlots = 71;

// The decoded text fields of the configuration, by record number less 50
// (records 51..59 give entries 1..9).
inline constexpr int configTextSlots = 21;

// The grade scale: entry 0 the default grade words, entries 1..13 the grade
// lines of the configuration.
inline constexpr int gradeSlots = 16;

// The layout's ratios, one row per control that takes part (slots 0..42).
inline constexpr int layoutSlots = 71;

} // namespace vedalin
