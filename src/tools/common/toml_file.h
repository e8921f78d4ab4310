#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <optional>
#include <toml++/toml.h>

namespace vedalin {

// A readable source of the tools that is not TOML: the line the parser
// stopped at, and what it says, "file:line: ..." with the parser's own words.
struct TomlSyntaxError {
    int line = 0;
    QString text;
};

inline void tomlSyntaxError(const toml::parse_error& e, const QString& path,
                            TomlSyntaxError* error) {
    error->line = int(e.source().begin.line);
    error->text = QStringLiteral("%1:%2: грешка в записа на TOML (%3)")
                      .arg(QFileInfo(path).fileName())
                      .arg(error->line)
                      .arg(QString::fromStdString(std::string(e.description())));
}

// Parses the bytes of a readable source of the tools, read from path;
// nullopt, and why in *error, when it is not TOML.
inline std::optional<toml::table> parseTomlBytes(const QByteArray& bytes, const QString& path,
                                                 TomlSyntaxError* error) {
    try {
        return toml::parse(std::string_view(bytes.constData(), size_t(bytes.size())),
                           QFile::encodeName(path).toStdString());
    } catch (const toml::parse_error& e) {
        tomlSyntaxError(e, path, error);
        return std::nullopt;
    }
}

// Parses a readable source of the tools; nullopt, and why in *error, when
// it is not TOML.
inline std::optional<toml::table> parseTomlFile(const QString& path, TomlSyntaxError* error) {
    try {
        return toml::parse_file(QFile::encodeName(path).toStdString());
    } catch (const toml::parse_error& e) {
        tomlSyntaxError(e, path, error);
        return std::nullopt;
    }
}

// The same, the syntax error added to errors.
inline std::optional<toml::table> parseTomlFile(const QString& path, QStringList& errors) {
    TomlSyntaxError error;
    std::optional<toml::table> parsed = parseTomlFile(path, &error);
    if (!parsed) {
        errors << error.text;
    }
    return parsed;
}

} // namespace vedalin
