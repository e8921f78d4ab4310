#pragma once

#include "lab_config.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vedalin::lab {

// A lab made by the desk: a key for every machine, the file that machine's
// agent reads, and the one command that puts it in place there as root.
struct LabMachineFile {
    QString machine;
    QString file_name; // "<machine>.lab.toml", in the folder given
    QString command;   // to run as root on the machine, in the folder the file was copied to
};

struct MadeLab {
    QList<LabMachineFile> machines;
    QString error; // empty when everything was written
};

// Makes a lab of the machines named: a new key for each, written with the
// desk's address and the machine's name into out_folder/<machine>.lab.toml
// (mode 0600: it carries the key to the machine), and the desk's store of
// all the keys at key_store (mode 0600). A lab made again gets new keys:
// the old files no longer open a lesson. Nothing is written when a name is
// not a machine name, is given twice, or the address is not one.
MadeLab makeLab(const QStringList& machines, const QString& desk_address, const QString& key_store,
                const QString& out_folder);

// The command that installs a machine's file as the agent's configuration,
// readable by the agent's user alone, and restarts the agent.
QString installCommand(const QString& file_name);

} // namespace vedalin::lab
