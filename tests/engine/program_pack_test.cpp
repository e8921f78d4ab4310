// The pack: a program's executable with a test's compiled content and its
// trailer appended, read back as the program reads its own at start-up.
#include "content/built_in_content.h"
#include "content/header.h"
#include "content/program_pack.h"
#include "content_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vedalin;
using State = PackReading::State;

namespace {

// Stands for an executable in the tests of the format itself.
const QByteArray executable =
    QByteArray("not really a program; its length is given\n").repeated(50);

QByteArray compiled() {
    static const QByteArray bytes =
        vedalin::testing::makeContent(QStringLiteral("7"), QStringLiteral("4"), 7).serialize();
    return bytes;
}

PackReading read(const QByteArray& file) {
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    return readPack(buffer, executable.size());
}

QByteArray changed(QByteArray bytes, qsizetype at) {
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

// The whole file of the executable with the content packed.
const QByteArray packed = executable + packTail(compiled(), executable.size());
// Where the trailer's fields begin.
const qsizetype trailer = packed.size() - packTrailerSize;

// This test program's file (the tests run without a QCoreApplication).
QString thisProgram() {
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

} // namespace

TEST(ProgramPack, AWholePackGivesItsContent) {
    const PackReading reading = read(packed);
    ASSERT_EQ(reading.state, State::Packed);
    ASSERT_TRUE(reading.content);
    EXPECT_EQ(reading.content->serialize(), compiled());
    EXPECT_EQ(headerItem(*reading.content, HeaderQuestions), QStringLiteral("7"));
    // The same content always gives the same bytes.
    EXPECT_EQ(packTail(compiled(), executable.size()), packed.mid(executable.size()));
}

TEST(ProgramPack, NothingAddedIsNoPack) {
    const PackReading reading = read(executable);
    EXPECT_EQ(reading.state, State::Absent);
    EXPECT_FALSE(reading.content);
}

TEST(ProgramPack, EveryDamageIsRefusedAndNamed) {
    const QByteArray other_version = [] {
        QByteArray bytes = packed;
        bytes[trailer + 8] = 2;
        return bytes;
    }();
    const struct {
        const char* what;
        QByteArray file;
        PackDamage damage;
    } cases[] = {
        {"cut by a byte", packed.chopped(1), PackDamage::NoTrailer},
        {"cut inside the content", packed.left(executable.size() + 100), PackDamage::NoTrailer},
        {"cut shorter than a trailer", packed.left(executable.size() + 31), PackDamage::NoTrailer},
        {"the trailer alone", executable + packed.right(packTrailerSize), PackDamage::WrongLength},
        {"a byte of the content changed", changed(packed, executable.size() + 200),
         PackDamage::WrongChecksum},
        {"the last byte of the content changed", changed(packed, trailer - 1),
         PackDamage::WrongChecksum},
        {"the checksum changed", changed(packed, trailer + 12), PackDamage::WrongChecksum},
        {"a wrong magic", changed(packed, trailer + 3), PackDamage::NoTrailer},
        {"the content's length changed", changed(packed, trailer + 16), PackDamage::WrongLength},
        {"the executable's length changed", changed(packed, trailer + 24), PackDamage::WrongLength},
        {"another layout", other_version, PackDamage::OtherVersion},
        {"bytes after the trailer", packed + "garbage", PackDamage::NoTrailer},
        {"a second pack after the first", packed + packTail(compiled(), packed.size()),
         PackDamage::WrongLength},
        {"bytes added without a trailer", executable + QByteArray(4096, 'x'),
         PackDamage::NoTrailer},
        {"whole, but not content", executable + packTail("no content", executable.size()),
         PackDamage::BadContent},
    };
    for (const auto& c : cases) {
        const PackReading reading = read(c.file);
        EXPECT_EQ(reading.state, State::Damaged) << c.what;
        EXPECT_EQ(reading.damage, c.damage) << c.what;
        EXPECT_FALSE(reading.content) << c.what;
    }
}

TEST(ProgramPack, TheTrailerIsItsThirtyTwoBytesAsLaidOut) {
    // Written out byte for byte, as a pack made by another build of the
    // program has them (fromHex passes over the blanks).
    const QByteArray golden = QByteArray::fromHex("414243"              // the content, "ABC"
                                                  "56454441 4c494e50"   // "VEDALINP"
                                                  "01000000"            // layout 1
                                                  "480383a3"            // CRC-32 of "ABC"
                                                  "03000000 00000000"   // the content's length
                                                  "05040302 01000000"); // the executable's length
    ASSERT_EQ(golden.size(), 3 + 32);
    EXPECT_EQ(packTail("ABC", 0x0102030405).toHex(' ').toStdString(),
              golden.toHex(' ').toStdString());

    // Such a trailer, laid out by hand after real content, is read.
    const auto littleEndian = [](quint64 number, int size) {
        QByteArray bytes;
        for (int i = 0; i < size; ++i) {
            bytes += char((number >> (8 * i)) & 0xff);
        }
        return bytes;
    };
    const QByteArray content = compiled();
    const QByteArray by_hand = executable + content + "VEDALINP" + littleEndian(1, 4) +
                               littleEndian(crc32(content), 4) + littleEndian(content.size(), 8) +
                               littleEndian(executable.size(), 8);
    ASSERT_EQ(by_hand.size(), executable.size() + content.size() + 32);
    const PackReading reading = read(by_hand);
    ASSERT_EQ(reading.state, State::Packed);
    EXPECT_EQ(reading.content->serialize(), content);
}

TEST(ProgramPack, TheChecksumIsZlibsCrc32) {
    EXPECT_EQ(crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(crc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
    EXPECT_EQ(crc32({}), 0u);
}

TEST(ProgramPack, AnExecutablesLengthComesFromItsElfHeaders) {
    const QByteArray program = readFile(thisProgram());
    const struct {
        const char* what;
        QByteArray file;
        std::optional<qint64> length;
    } cases[] = {
        {"this test program", program, program.size()},
        {"with bytes added", program + "added", program.size()},
        {"packed", program + packTail(compiled(), program.size()), program.size()},
        {"cut short", program.chopped(1000), std::nullopt},
        {"not an executable", "#!/bin/sh\necho\n", std::nullopt},
        {"an ELF header alone", program.left(64), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
    };
    for (const auto& c : cases) {
        QBuffer buffer;
        buffer.setData(c.file);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(executableLength(buffer), c.length) << c.what;
    }
}

TEST(ProgramPack, AProgramGivesItsPackedTestElseTheBuiltInOne) {
    // This test program carries the built-in test and no pack.
    const ProgramContent plain = programContent(thisProgram());
    ASSERT_TRUE(plain.content);
    EXPECT_EQ(plain.content, builtInContent());
    EXPECT_TRUE(plain.problem.isEmpty());

    const QByteArray program = readFile(thisProgram());
    QTemporaryDir dir;
    const ProgramContent copy = programContent(
        writeFile(dir, QStringLiteral("packed"), program + packTail(compiled(), program.size())));
    ASSERT_TRUE(copy.content);
    EXPECT_EQ(copy.content->serialize(), compiled());
}

TEST(ProgramPack, ADamagedPackGivesNoTestAndSaysWhy) {
    const QByteArray program = readFile(thisProgram());
    const QByteArray whole = program + packTail(compiled(), program.size());
    QTemporaryDir dir;
    const struct {
        QByteArray file;
        QString reason;
    } cases[] = {
        {whole.chopped(10), QStringLiteral("Файлът на програмата е непълен или към него е "
                                           "добавено нещо.")},
        {changed(whole, program.size() + 10),
         QStringLiteral("Тестът във файла на програмата е променен.")},
        {program + "x", QStringLiteral("Файлът на програмата е непълен или към него е "
                                       "добавено нещо.")},
    };
    for (const auto& c : cases) {
        const QString path = writeFile(dir, QStringLiteral("damaged"), c.file);
        const ProgramContent content = programContent(path);
        // Never the built-in test in its place.
        EXPECT_FALSE(content.content);
        EXPECT_EQ(content.problem,
                  QStringLiteral("Тестът, който тази програма носи, е повреден и не може да бъде "
                                 "даден.\n") +
                      c.reason + u'\n' + path +
                      QStringLiteral("\nПакетирайте теста отново с vedalin-pack."));
    }
    const ProgramContent missing = programContent(dir.filePath(QStringLiteral("none")));
    EXPECT_FALSE(missing.content);
    EXPECT_TRUE(
        missing.problem.contains(QStringLiteral("Файлът на програмата не може да бъде прочетен.")));
}
