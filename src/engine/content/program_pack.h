#pragma once

#include "content/content_store.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

class QIODevice;

namespace vedalin {

// A packed program: a copy of the program's executable with a test's
// compiled content appended, and after it a trailer of 32 bytes:
//
//     offset  size  what (numbers little-endian)
//          0     8  "VEDALINP"
//          8     4  the layout version of the trailer, 1
//         12     4  CRC-32 of the content (as zlib's crc32)
//         16     8  the content's length in bytes
//         24     8  the executable's own length (where the content starts)
//
// The executable's own length comes from its ELF headers, so any byte after
// it is known to be added: a program with nothing added carries its built-in
// test, and one with added bytes that are not a whole, unchanged pack is
// refused (never taken for the built-in test).
inline constexpr int packTrailerSize = 32;
inline constexpr quint32 packVersion = 1;

// Why a pack cannot be read.
enum class PackDamage {
    Unreadable,    // the program's file cannot be read
    NotAProgram,   // the file is not an executable the program can read
    NoTrailer,     // the end is not a pack's trailer: cut short, or bytes added after it
    WrongLength,   // the trailer's lengths do not add up to the file
    WrongChecksum, // a byte of the content was changed
    OtherVersion,  // a pack of another layout
    BadContent,    // unchanged, but not content this program reads
};

struct PackReading {
    enum class State { Absent, Packed, Damaged };

    State state = State::Absent;
    PackDamage damage = PackDamage::Unreadable; // for Damaged
    std::optional<TestContent> content;         // for Packed
};

// The length of an ELF executable as its headers account for it: the end of
// the last of its headers, segments and sections. nullopt when the bytes are
// not an ELF file or their headers point past the end.
std::optional<qint64> executableLength(QIODevice& file);

// Reads the pack of a file whose first executable_length bytes are the
// executable. Reads the trailer and the content only, from the end.
PackReading readPack(QIODevice& file, qint64 executable_length);

// What is appended to an executable of that length to make it carry the
// compiled content: the content, then its trailer.
QByteArray packTail(const QByteArray& compiled_content, qint64 executable_length);

// The pack of a program file, read as the program reads its own at start-up.
PackReading readProgramPack(const QString& program_path);

// CRC-32 (the polynomial of zlib, PNG and Ethernet).
quint32 crc32(const QByteArray& bytes);

} // namespace vedalin
