#include "content/built_in_content.h"

#include <QFile>

namespace vedalin {

std::optional<TestContent> builtInContent() {
    QFile file(QStringLiteral(":/vedalin/content.bin"));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return TestContent::deserialize(file.readAll());
}

} // namespace vedalin
