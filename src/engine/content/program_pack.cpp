#include "content/program_pack.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <array>

namespace vedalin {

namespace {

constexpr char packMagic[] = "VEDALINP";
constexpr int packMagicSize = 8;

// Offsets in the trailer.
enum TrailerField : int {
    TrailerVersion = 8,
    TrailerChecksum = 12,
    TrailerContentLength = 16,
    TrailerExecutableLength = 24,
};

// ELF: the identification bytes and the header fields that locate the
// program headers, the section headers and their entries.
constexpr char elfMagic[] = "\x7f"
                            "ELF";
enum ElfIdent : int { ElfClass = 4, ElfData = 5 };
enum ElfClassValue : char { Elf32 = 1, Elf64 = 2 };
enum ElfDataValue : char { LittleEndian = 1, BigEndian = 2 };
constexpr quint32 sectionWithoutBytes = 8;       // SHT_NOBITS: .bss takes no room in the file
constexpr quint64 extendedProgramCount = 0xffff; // PN_XNUM: the count is in section 0
// No executable has more; a header claiming more is not one.
constexpr quint64 mostEntries = 1 << 20;

struct ElfLayout {
    int header_size;
    int ph_offset, sh_offset, ph_entry_size, ph_count, sh_entry_size, sh_count;
    // In a program header: its offset and size in the file.
    int p_offset, p_filesz;
    // In a section header: its type, offset, size and info.
    int sh_type, s_offset, s_size, s_info;
    int word; // 4 or 8 bytes
};

constexpr ElfLayout elf64{64, 0x20, 0x28, 0x36, 0x38, 0x3A, 0x3C, 8, 32, 4, 24, 32, 44, 8};
constexpr ElfLayout elf32{52, 0x1C, 0x20, 0x2A, 0x2C, 0x2E, 0x30, 4, 16, 4, 16, 20, 28, 4};

class ElfReader {
public:
    ElfReader(const ElfLayout& layout, bool big_endian) : l_(layout), big_(big_endian) {}

    quint64 number(const QByteArray& bytes, qsizetype at, int size) const {
        if (at < 0 || at + size > bytes.size()) {
            return 0;
        }
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
        switch (size) {
        case 2:
            return big_ ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
        case 4:
            return big_ ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
        default:
            return big_ ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
        }
    }
    quint64 word(const QByteArray& bytes, qsizetype at) const { return number(bytes, at, l_.word); }
    const ElfLayout& layout() const { return l_; }

private:
    const ElfLayout& l_;
    bool big_;
};

// Reads length bytes at an offset; empty unless all of them were read.
QByteArray readAt(QIODevice& file, quint64 offset, quint64 length) {
    if (length > quint64(file.size()) || offset > quint64(file.size()) - length ||
        !file.seek(qint64(offset))) {
        return {};
    }
    QByteArray bytes = file.read(qint64(length));
    return bytes.size() == qsizetype(length) ? bytes : QByteArray();
}

// CRC-32 a byte at a time needs a table lookup per byte; eight bytes at a
// time (slicing by eight: table k gives a byte's effect k bytes further on)
// reads a packed test's checksum about six times faster, which counts at
// start-up for a test with photos.
using CrcTables = std::array<std::array<quint32, 256>, 8>;

constexpr CrcTables crcTables() {
    CrcTables t{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        t[0][n] = c;
    }
    for (quint32 n = 0; n < 256; ++n) {
        for (int k = 1; k < 8; ++k) {
            t[k][n] = t[0][t[k - 1][n] & 0xFF] ^ (t[k - 1][n] >> 8);
        }
    }
    return t;
}

PackReading damaged(PackDamage why) {
    PackReading reading;
    reading.state = PackReading::State::Damaged;
    reading.damage = why;
    return reading;
}

} // namespace

quint32 crc32(const QByteArray& bytes) {
    static constexpr CrcTables t = crcTables();
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    qsizetype n = bytes.size();
    quint32 c = 0xFFFFFFFFu;
    for (; n >= 8; n -= 8, p += 8) {
        const quint32 low = c ^ qFromLittleEndian<quint32>(p);
        const quint32 high = qFromLittleEndian<quint32>(p + 4);
        c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
            t[4][low >> 24] ^ t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^
            t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (; n > 0; --n, ++p) {
        c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

std::optional<qint64> executableLength(QIODevice& file) {
    const quint64 size = quint64(file.size());
    const QByteArray ident = readAt(file, 0, 16);
    if (!ident.startsWith(elfMagic) || (ident[ElfClass] != Elf32 && ident[ElfClass] != Elf64) ||
        (ident[ElfData] != LittleEndian && ident[ElfData] != BigEndian)) {
        return std::nullopt;
    }
    const ElfReader elf(ident[ElfClass] == Elf64 ? elf64 : elf32, ident[ElfData] == BigEndian);
    const ElfLayout& l = elf.layout();
    const QByteArray header = readAt(file, 0, quint64(l.header_size));
    if (header.isEmpty()) {
        return std::nullopt;
    }
    const quint64 ph_offset = elf.word(header, l.ph_offset);
    const quint64 sh_offset = elf.word(header, l.sh_offset);
    const quint64 ph_entry = elf.number(header, l.ph_entry_size, 2);
    const quint64 sh_entry = elf.number(header, l.sh_entry_size, 2);
    quint64 ph_count = elf.number(header, l.ph_count, 2);
    quint64 sh_count = elf.number(header, l.sh_count, 2);

    // With very many sections (or program headers) the counts are in the
    // first section header instead.
    if (sh_offset != 0 && (sh_count == 0 || ph_count == extendedProgramCount)) {
        const QByteArray first = readAt(file, sh_offset, sh_entry);
        if (first.isEmpty()) {
            return std::nullopt;
        }
        if (sh_count == 0) {
            sh_count = elf.word(first, l.s_size);
        }
        if (ph_count == extendedProgramCount) {
            ph_count = elf.number(first, l.s_info, 4);
        }
    }
    if (ph_count > mostEntries || sh_count > mostEntries) {
        return std::nullopt;
    }

    quint64 end = quint64(l.header_size);
    const auto reach = [&](quint64 offset, quint64 length) {
        if (offset > size || length > size - offset) {
            return false;
        }
        end = std::max(end, offset + length);
        return true;
    };
    if (ph_count > 0) {
        if (!reach(ph_offset, ph_count * ph_entry)) {
            return std::nullopt;
        }
        const QByteArray table = readAt(file, ph_offset, ph_count * ph_entry);
        for (quint64 i = 0; i < ph_count; ++i) {
            const qsizetype at = qsizetype(i * ph_entry);
            if (!reach(elf.word(table, at + l.p_offset), elf.word(table, at + l.p_filesz))) {
                return std::nullopt;
            }
        }
    }
    if (sh_count > 0) {
        if (!reach(sh_offset, sh_count * sh_entry)) {
            return std::nullopt;
        }
        const QByteArray table = readAt(file, sh_offset, sh_count * sh_entry);
        for (quint64 i = 0; i < sh_count; ++i) {
            const qsizetype at = qsizetype(i * sh_entry);
            if (elf.number(table, at + l.sh_type, 4) == sectionWithoutBytes) {
                continue;
            }
            if (!reach(elf.word(table, at + l.s_offset), elf.word(table, at + l.s_size))) {
                return std::nullopt;
            }
        }
    }
    return qint64(end);
}

PackReading readPack(QIODevice& file, qint64 executable_length) {
    const qint64 size = file.size();
    if (size == executable_length) {
        return {};
    }
    if (size < executable_length + packTrailerSize) {
        return damaged(PackDamage::NoTrailer);
    }
    const QByteArray trailer = readAt(file, quint64(size - packTrailerSize), packTrailerSize);
    if (trailer.isEmpty()) {
        return damaged(PackDamage::Unreadable);
    }
    if (!trailer.startsWith(QByteArrayView(packMagic, packMagicSize))) {
        return damaged(PackDamage::NoTrailer);
    }
    const auto* t = reinterpret_cast<const uchar*>(trailer.constData());
    if (qFromLittleEndian<quint32>(t + TrailerVersion) != packVersion) {
        return damaged(PackDamage::OtherVersion);
    }
    const quint64 content_length = qFromLittleEndian<quint64>(t + TrailerContentLength);
    const quint64 recorded_executable = qFromLittleEndian<quint64>(t + TrailerExecutableLength);
    if (recorded_executable != quint64(executable_length) ||
        content_length != quint64(size - executable_length - packTrailerSize)) {
        return damaged(PackDamage::WrongLength);
    }
    const QByteArray content = readAt(file, quint64(executable_length), content_length);
    if (content.size() != qsizetype(content_length)) {
        return damaged(PackDamage::Unreadable);
    }
    if (crc32(content) != qFromLittleEndian<quint32>(t + TrailerChecksum)) {
        return damaged(PackDamage::WrongChecksum);
    }
    std::optional<TestContent> test = TestContent::deserialize(content);
    if (!test) {
        return damaged(PackDamage::BadContent);
    }
    PackReading reading;
    reading.state = PackReading::State::Packed;
    reading.content = std::move(test);
    return reading;
}

QByteArray packTail(const QByteArray& compiled_content, qint64 executable_length) {
    QByteArray trailer(packTrailerSize, '\0');
    auto* t = reinterpret_cast<uchar*>(trailer.data());
    std::copy_n(packMagic, packMagicSize, trailer.data());
    qToLittleEndian<quint32>(packVersion, t + TrailerVersion);
    qToLittleEndian<quint32>(crc32(compiled_content), t + TrailerChecksum);
    qToLittleEndian<quint64>(quint64(compiled_content.size()), t + TrailerContentLength);
    qToLittleEndian<quint64>(quint64(executable_length), t + TrailerExecutableLength);
    return compiled_content + trailer;
}

PackReading readProgramPack(const QString& program_path) {
    QFile file(program_path);
    if (!file.open(QIODevice::ReadOnly)) {
        return damaged(PackDamage::Unreadable);
    }
    const std::optional<qint64> length = executableLength(file);
    if (!length) {
        return damaged(PackDamage::NotAProgram);
    }
    return readPack(file, *length);
}

} // namespace vedalin
