#pragma once

#include "config/settings.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace vedalin {

// What a configuration file is to hold: the test code and format version it
// is made for, the settings given (the others are written as 0) and the grade
// scale in plain words.
struct ConfigSource {
    QString test_code;
    QString version;
    QMap<Setting, int> settings;
    struct Grade {
        int limit = 0;
        QString words;
    };
    QList<Grade> grades;
};

// The settings a source gives, as a file of it reads; the others are 0.
Settings settingsOf(const ConfigSource& source);

// The file's 48-byte records: the settings in records 1..70, the test code
// in 54, the version in 58, the grade lines in 71..83. The texts must fit
// their scramblers (the configuration tool checks that before it writes).
QByteArray writeConfigFile(const ConfigSource& source);

} // namespace vedalin
