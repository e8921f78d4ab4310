#include "content/built_in_content.h"

#include "config/message_catalogue.h"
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
