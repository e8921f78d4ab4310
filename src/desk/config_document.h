#pragma once

#include "config_checks.h"
#include "config_commands.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vedalin::desk {

// A configuration file as the teacher edits it: the settings the program
// will read, the test they are for, where it was read from, and what it was
// when read or last saved. The checks are the configuration tool's, made of
// the settings as they are now.
class ConfigDocument {
public:
    // The largest file opened as a configuration: one is 83 records of 48
    // bytes; anything far larger is not one.
    static constexpr qint64 largestFile = 64 * 1024;

    // A new configuration for the test: the settings a teacher starts from.
    static ConfigDocument fresh(const ConfigFor& wanted, const ConfigTarget& target);

    struct Opened;
    // A configuration file, read as the program reads it; nothing when the
    // program would not take it for any test (a length that is no whole
    // number of records) or it cannot be read safely.
    static Opened open(const QString& path, const ConfigFor& wanted, const ConfigTarget& target);

    const ConfigSource& source() const { return source_; }
    const ConfigTarget& target() const { return target_; }
    const ConfigFor& wanted() const { return wanted_; }
    QString path() const { return path_; }

    int setting(Setting s) const { return source_.settings.value(s, 0); }
    void setSetting(Setting s, int value) { source_.settings.insert(s, value); }
    void setGrades(const QList<ConfigSource::Grade>& grades) { source_.grades = grades; }
    // The test the configuration is for; its code becomes the file's.
    void setTarget(const ConfigFor& wanted, const ConfigTarget& target);

    QList<ConfigCheck> checks() const { return checkConfig(source_, target_); }
    // The file's bytes as the core's writer writes these settings.
    QByteArray bytes() const { return writeConfigFile(source_); }
    // Whether the settings are other than when read, made or last saved.
    bool modified() const { return bytes() != saved_; }

    struct Saved {
        QString refusal; // empty when saved
        int error = 0;   // errno of the step that failed
        bool ok() const { return refusal.isEmpty(); }
    };
    // Saves the settings at path as a new file renamed over the old one;
    // refused while a check finds a fault. With a backup name the old file
    // stays beside the new one under it.
    Saved save(const QString& path, const QString& backup = QString());

private:
    ConfigDocument() = default;

    ConfigFor wanted_;
    ConfigTarget target_;
    ConfigSource source_;
    QString path_;
    QByteArray saved_;
};

struct ConfigDocument::Opened {
    std::optional<ConfigDocument> document;
    QString refusal;   // why not, in Bulgarian
    QStringList notes; // what the teacher should know of the file as read
};

} // namespace vedalin::desk
