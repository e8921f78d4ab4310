#pragma once

#include "config/config_writer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace vedalin {

// What the configuration must agree with: the program the tool is built with.
struct ConfigTarget {
    QString test_code;      // of the content the build carries
    int question_count = 0; // of that content (for the 16-bit limits)
    // The teacher writes for another build's content: any test code goes.
    bool other_build = false;
};

struct ConfigTomlResult {
    std::optional<ConfigSource> source;
    QStringList errors;
    // Written anyway, but the teacher should look (grade limits not rising).
    QStringList warnings;
};

// Reads the readable configuration; refuses, naming the key, whatever the
// program would read back differently or refuse.
ConfigTomlResult readConfigToml(const QString& toml_path, const ConfigTarget& target);

// The readable form of a configuration file's bytes.
QString dumpConfigFile(const QByteArray& file);

} // namespace vedalin
