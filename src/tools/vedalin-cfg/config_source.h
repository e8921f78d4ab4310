#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vedalin {

// The readable form of a configuration file.
struct ConfigSource {
    QString test_code;
    QString version;
    QMap<int, int> settings; // index -> value, only the settings given
    struct Grade {
        int limit = 0;
        QString words;
    };
    QList<Grade> grades;
};

struct ConfigSourceResult {
    std::optional<ConfigSource> source;
    QStringList errors;
};

// Reads the TOML source; refuses, naming the key, whatever the program would
// read back differently.
ConfigSourceResult readConfigSource(const QString& toml_path);

// The 48-byte records of the file: settings in records 1..70, the test code
// in 54, the version in 58, the grade lines in 71..83.
QByteArray writeConfigFile(const ConfigSource& source);

// The readable form of a configuration file's bytes.
QString dumpConfigFile(const QByteArray& file);

} // namespace vedalin
