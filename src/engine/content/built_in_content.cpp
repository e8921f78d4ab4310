#include "content/built_in_content.h"

#include "content/program_pack.h"

#include <QFile>

namespace vedalin {

std::optional<TestContent> builtInContent() {
    QFile file(QStringLiteral(":/vedalin/content.bin"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return TestContent::deserialize(file.readAll());
}

QString contentMissingText() {
    return QStringLiteral("Съдържанието на теста липсва или е повредено.");
}

QString packDamagedText(PackDamage damage, const QString& program) {
    QString why;
    switch (damage) {
    case PackDamage::Unreadable:
        why = QStringLiteral("Файлът на програмата не може да бъде прочетен.");
        break;
    case PackDamage::NotAProgram:
        why = QStringLiteral("Началото на файла на програмата е повредено.");
        break;
    case PackDamage::NoTrailer:
    case PackDamage::WrongLength:
        why = QStringLiteral("Файлът на програмата е непълен или към него е добавено нещо.");
        break;
    case PackDamage::WrongChecksum:
        why = QStringLiteral("Тестът във файла на програмата е променен.");
        break;
    case PackDamage::OtherVersion:
        why = QStringLiteral("Тестът е пакетиран за друга версия на Ведалин.");
        break;
    case PackDamage::BadContent:
        // Whole and unchanged since it was packed, but not what this
        // version's reader takes: another version's content, or numbers
        // (keys, weights, counts) no packer of this version writes.
        why = QStringLiteral("Тестът е пакетиран за друга версия на Ведалин или съдържа "
                             "стойности, които тази версия не приема.");
        break;
    }
    return QStringLiteral("Тестът, който тази програма носи, е повреден и не може да бъде "
                          "даден.\n%1\n%2\nПакетирайте теста отново с vedalin-pack.")
        .arg(why, program);
}

ProgramContent programContent(const QString& program_path) {
    PackReading pack = readProgramPack(program_path);
    switch (pack.state) {
    case PackReading::State::Packed:
        return {std::move(pack.content), {}};
    case PackReading::State::Damaged:
        return {std::nullopt, packDamagedText(pack.damage, program_path)};
    case PackReading::State::Absent:
        break;
    }
    std::optional<TestContent> built_in = builtInContent();
    return {std::move(built_in), built_in ? QString() : contentMissingText()};
}

} // namespace vedalin
