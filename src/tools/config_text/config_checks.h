#pragma once

#include "config/config_writer.h"
#include "config_toml.h"

#include <QList>
#include <QString>

namespace vedalin {

// One finding about a configuration's settings: what the program would read
// back differently or refuse (a fault), or what it takes but the teacher
// should look at (a warning), and the part it is about.
struct ConfigCheck {
    enum class Kind { Fault, Warning };
    enum class Part { TestCode, Version, Setting, Scale, GradeLimit, GradeWords };

    Kind kind = Kind::Fault;
    Part part = Part::TestCode;
    Setting setting{};  // of Part::Setting
    int grade_row = -1; // of the grade parts: its place in the scale, from 0
    QString text;       // in Bulgarian, without the key

    // The part's key in the readable form: "test_code", "settings.hint",
    // "grade" (the scale as a whole), "grade[2].words" (the rows from 1).
    QString key() const;
};

// Every check the configuration tool makes of settings it would write, in
// the order it reports them: each text fits its record and Windows-1251,
// the test code is the target's, the version is the program's, each setting
// within its bounds, the pace countable for the target's questions, the
// scale's rows of at most 13, limits 0..99, words the result file can carry;
// warnings where both time limits are set and where the limits do not rise.
QList<ConfigCheck> checkConfig(const ConfigSource& source, const ConfigTarget& target);

inline bool hasFaults(const QList<ConfigCheck>& checks) {
    for (const ConfigCheck& c : checks) {
        if (c.kind == ConfigCheck::Kind::Fault) {
            return true;
        }
    }
    return false;
}

// The lines a reader prints, shared with the dump: a text on one line (its
// control characters as TOML writes them), whether the target gives the
// test of that code and why not, and what two time limits together do.
QString visibleText(const QString& text);
bool isTargetTest(const ConfigTarget& target, const QString& code);
QString otherTestText(const ConfigTarget& target, const QString& code);
QString bothTimeLimitsText(int per_test, int per_question);

} // namespace vedalin
