#pragma once

#include "content/content_store.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vedalin {

// Reads a test's readable source (one TOML file, a table per question, GIF,
// PNG or JPEG pictures beside it) into the content the program carries. Every fault is
// reported as "file: where: field: what" and the content is refused.
struct ContentTomlResult {
    std::optional<TestContent> content;
    QStringList errors;
};

ContentTomlResult readContentToml(const QString& toml_path);

} // namespace vedalin
