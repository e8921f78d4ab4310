#pragma once

#include "content/content_store.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vedalin {

// Reads a test's readable source (one TOML file, a table per question, GIF,
// PNG or JPEG pictures beside it) into the content the program carries. Every
// fault is reported, in Bulgarian, as "file: where: field: what" (where is a
// table of the file or "въпрос N", field the key in it) and the content is
// refused.
struct ContentTomlResult {
    std::optional<TestContent> content;
    QStringList errors;
};

ContentTomlResult readContentToml(const QString& toml_path);

// A test folder (as data/SHOWCASE) holds its content in the one *.toml file
// that is not a configuration (*.cfg.toml). The path of that file, or why
// there is none; a path naming a .toml file is taken as it is.
struct ContentSource {
    QString toml_path;
    QString error; // in Bulgarian, when there is no path
};
ContentSource findContentSource(const QString& folder);

// The content of a test folder: findContentSource, then readContentToml.
ContentTomlResult readContentFolder(const QString& folder);

} // namespace vedalin
