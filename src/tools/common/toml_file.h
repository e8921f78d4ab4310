#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <optional>
#include <toml++/toml.h>

namespace vedalin {

// Parses a readable source of the tools. A syntax error adds one line,
// "file:line: ..." with the parser's own words on it, to errors and gives
// nullopt.
inline std::optional<toml::table> parseTomlFile(const QString& path, QStringList& errors) {
    try {
        return toml::parse_file(QFile::encodeName(path).toStdString());
    } catch (const toml::parse_error& e) {
        errors << QStringLiteral("%1:%2: грешка в записа на TOML (%3)")
                      .arg(QFileInfo(path).fileName())
                      .arg(e.source().begin.line)
                      .arg(QString::fromStdString(std::string(e.description())));
        return std::nullopt;
    }
}

} // namespace vedalin
