#pragma once

#include "config/config_writer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace vedalin {

// What the configuration must agree with: the program that will read it.
struct ConfigTarget {
    enum class Kind {
        BuiltIn,    // the program built with this tool, with its built-in test
        Program,    // a program vedalin-pack made (source names it)
        Folder,     // the program vedalin-pack will make of a test folder (source)
        OtherBuild, // a build of the program with another test's content: any code goes
    };
    Kind kind = Kind::BuiltIn;
    QString source;         // the program or the folder named on the command line
    QString test_code;      // of the test that program gives
    int question_count = 0; // of that test (for the 16-bit limits)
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

// A configuration file in its readable form, as the program reads it.
struct ConfigDump {
    QString text;
    // Why the program refuses the file (it ends at its start with a message);
    // empty when it reads it.
    QStringList refusals;
    // What the program reads otherwise than a written file would say: an
    // empty or short file.
    QStringList notes;
};

// The readable form of a configuration file's bytes, checked as the target
// program checks the file. file_name names it in the lines.
ConfigDump dumpConfigFile(const QByteArray& file, const QString& file_name,
                          const ConfigTarget& target);

} // namespace vedalin
