#pragma once

namespace vedalin {

// Where things stand in a configuration file, by record number (from 1).
namespace config_record {
inline constexpr int recordSize = 48;
inline constexpr int firstSetting = 1; // record k holds setting k - 1
inline constexpr int lastSetting = 70;
inline constexpr int firstText = 51;  // text fields: cfg_text[record - 50]
inline constexpr int testCode = 54;   // the test code the file was made for
inline constexpr int version = 58;    // the format version
inline constexpr int lastText = 59;   // records 51 and 55..59 hold unused fields
inline constexpr int firstGrade = 71; // the grade scale, one line a record
inline constexpr int lastGrade = 83;
inline constexpr int gradeLines = lastGrade - firstGrade + 1;
inline constexpr int textIndexBase = 50;

// The text fields the reader decodes: 51 and 54..59.
constexpr bool isDecodedText(int record) {
    return record == firstText || (record >= testCode && record <= lastText);
}
} // namespace config_record

} // namespace vedalin
