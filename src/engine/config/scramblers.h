#pragma once

#include <QByteArray>
#include <optional>

namespace vedalin {

// The constants the configuration file's two scramblers share with the tool
// that writes the files. Changing any of them makes every existing
// configuration file unreadable.
namespace scrambler {
inline constexpr int fieldSize = 36;
inline constexpr int lengthBias = 100; // added to the character count at position 35
inline constexpr int positionStep = 3; // shift of the character at position i: step * i + offset
inline constexpr int positionOffset = 7;
inline constexpr int wrapValue = 255;     // added when a decoded code would be negative
inline constexpr uint8_t lineKey = 0x5A;  // grade lines are combined with it by XOR
inline constexpr char lineMarker = '#';   // the first stored character of a grade field
inline constexpr int maxFieldLength = 34; // positions 1..34 carry text, 35 the count
inline constexpr int maxLineLength = 35;
} // namespace scrambler

// The field scrambler (records 51..59). Works on the 8-bit codes of the
// Windows-1251 text. A count below 0 or above 36 decodes to the empty text.
QByteArray decodeField(const QByteArray& field, int length);
// The inverse, for the writer: nullopt when the text is longer than 34
// characters or holds a code the scrambler cannot carry.
std::optional<QByteArray> encodeField(const QByteArray& text);

// The line scrambler (grade lines, records 71..83).
QByteArray decodeLine(const QByteArray& field);
// nullopt when the line is longer than 35 characters.
std::optional<QByteArray> encodeLine(const QByteArray& line);

} // namespace vedalin
