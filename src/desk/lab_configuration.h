#pragma once

#include <QString>

namespace vedalin::desk {

// A configuration file put into a lab folder, under the name the program
// looks for (<code>.CFG), replacing the one there in one step and keeping
// it beside the new one as <code>.CFG.bak.
struct PutConfiguration {
    QString done;         // what was done, when it was
    QString refusal;      // why not; empty when done
    QString root_command; // where the teacher lacks the rights: what to run as root
    bool ok() const { return refusal.isEmpty(); }
};

PutConfiguration putConfiguration(const QString& file, const QString& folder);

} // namespace vedalin::desk
