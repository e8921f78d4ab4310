#include "config/scramblers.h"

#include <algorithm>

namespace vedalin {

using namespace scrambler;

namespace {

int16_t shiftAt(int position) {
    return int16_t(positionStep * position + positionOffset);
}

int code(const QByteArray& bytes, int position) {
    // Positions count from 1; a short field reads as zero bytes.
    return position >= 1 && position <= bytes.size() ? uint8_t(bytes[position - 1]) : 0;
}

} // namespace

QByteArray decodeField(const QByteArray& field, int length) {
    const int count = code(field, length - 1) - lengthBias;
    if (count < 0 || count > fieldSize) {
        return {};
    }
    QByteArray result;
    result.reserve(count);
    for (int i = 1; i <= count; ++i) {
        int16_t d = int16_t(code(field, i) - shiftAt(i));
        if (d < 0) {
            d = int16_t(d + wrapValue);
        }
        result.append(char(uint8_t(d)));
    }
    std::reverse(result.begin(), result.end());
    return result;
}

std::optional<QByteArray> encodeField(const QByteArray& text) {
    if (text.size() > maxFieldLength) {
        return std::nullopt;
    }
    const int count = int(text.size());
    QByteArray field(fieldSize, ' ');
    for (int i = 1; i <= count; ++i) {
        const int plain = uint8_t(text[count - i]);
        int stored = plain + shiftAt(i);
        if (stored > 255) {
            stored -= wrapValue;
            // Only a code below the wrap value comes back after wrapping.
            if (plain >= wrapValue || stored < 0 || stored - shiftAt(i) >= 0) {
                return std::nullopt;
            }
        }
        field[i - 1] = char(uint8_t(stored));
    }
    // Filler: a fixed pattern, so the same text always gives the same file.
    for (int i = count + 1; i <= fieldSize; ++i) {
        if (i != fieldSize - 1) {
            field[i - 1] = char('0' + i % 10);
        }
    }
    field[fieldSize - 2] = char(uint8_t(count + lengthBias));
    return field;
}

QByteArray decodeLine(const QByteArray& field) {
    QByteArray s(field);
    std::reverse(s.begin(), s.end());
    while (!s.isEmpty() && s.back() == ' ') {
        s.chop(1);
    }
    if (!s.isEmpty()) {
        s.chop(1);
    }
    for (char& c : s) {
        c = char(uint8_t(c) ^ lineKey);
    }
    return s;
}

std::optional<QByteArray> encodeLine(const QByteArray& line) {
    if (line.size() > maxLineLength) {
        return std::nullopt;
    }
    QByteArray padded = line.leftJustified(maxLineLength, ' ');
    for (char& c : padded) {
        c = char(uint8_t(c) ^ lineKey);
    }
    std::reverse(padded.begin(), padded.end());
    return lineMarker + padded;
}

} // namespace vedalin
