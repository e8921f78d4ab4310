#pragma once

#include "content/content_store.h"
#include "content_file.h"
#include "tool_outcome.h"

#include <QList>
#include <QString>
#include <optional>

namespace vedalin {

// A test's readable source (one TOML file, a table per question, GIF, PNG
// or JPEG pictures beside it) read into the content the program carries.
// Every fault is a line in Bulgarian, "file: where: field: what" (where is a
// table of the file or "въпрос N", field the key in it), and then there is
// no content. What the file holds is given as read as long as it is TOML,
// faults and all, so a window can show it for mending.
struct ContentRead {
    std::optional<TestContent> content;
    std::optional<ContentFile> file;
    QList<tool::Message> faults; // each of kind Fault, in the order of the file
};

ContentRead readContentToml(const QString& toml_path);

// A test folder (as data/SHOWCASE) holds its content in the one *.toml file
// that is not a configuration (*.cfg.toml). The path of that file, or why
// there is none; a path naming a .toml file is taken as it is.
struct ContentSource {
    QString toml_path;
    QString error; // in Bulgarian, when there is no path
};
ContentSource findContentSource(const QString& folder);

// The content of a test folder: findContentSource, then readContentToml.
ContentRead readContentFolder(const QString& folder);

} // namespace vedalin
