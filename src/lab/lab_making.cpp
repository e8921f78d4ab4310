/*
 * Makes the files of a new lab: checks the address and all the names, draws a key per machine,
 * then writes the desk's store and each machine's file. The same key goes into both, which is what
 * lets the desk check that machine's messages. The work is done in memory before the first write,
 * so a refused argument leaves the disk as it was.
 */
#include "lab_making.h"

#include "private_file.h"
#include "protocol.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>

namespace vedalin::lab {

namespace {

// The generator fills whole 32-bit words, here 32 / 4 = 8 of them. keyBytes must stay a multiple
// of four, or the division would leave the last bytes uninitialized.
QByteArray freshKey() {
    QByteArray key(keyBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()),
                                          keyBytes / int(sizeof(quint32)));
    return key;
}

} // namespace

QString installCommand(const QString& file_name) {
    // The file name goes into the command unquoted. makeLab builds it from a name that passed
    // isMachineName, so it holds no blanks or shell characters. Owner root and mode 0640 are what
    // readAgentConfig accepts.
    return QStringLiteral("install -D -m 0640 -o root -g %1 %2 %3 && systemctl restart "
                          "vedalin-lab-agent.service")
        .arg(agentUser, file_name, agentConfigPath);
}

MadeLab makeLab(const QStringList& machines, const QString& desk_address, const QString& key_store,
                const QString& out_folder) {
    MadeLab made;
    const std::optional<DeskAddress> desk = parseDeskAddress(desk_address);
    if (!desk) {
        made.error = desk_address + QStringLiteral(": not an address of the desk (host:port)");
        return made;
    }
    QSet<QString> seen;
    for (const QString& name : machines) {
        if (!isMachineName(name)) {
            made.error = name + QStringLiteral(": not a machine name (letters, digits, \".\", "
                                               "\"_\", \"-\")");
            return made;
        }
        if (seen.contains(name)) {
            made.error = name + QStringLiteral(": named twice");
            return made;
        }
        seen.insert(name);
    }
    LabKeys lab;
    lab.desk = *desk;
    QList<AgentConfig> configs;
    for (const QString& name : machines) {
        AgentConfig config{*desk, name, freshKey(), defaultLabFolder};
        lab.keys.insert(name, config.key);
        configs << config;
    }
    if (!QDir().mkpath(out_folder)) {
        made.error = out_folder + QStringLiteral(": the folder cannot be made");
        return made;
    }
    // The desk's store first: a machine's file is of no use without it.
    if (const QString error = writeLabKeys(key_store, lab); !error.isEmpty()) {
        made.error = key_store + QStringLiteral(": ") + error;
        return made;
    }
    const QDir folder(out_folder);
    for (const AgentConfig& config : configs) {
        const QString file_name = config.machine + QStringLiteral(".lab.toml");
        const QString path = folder.filePath(file_name);
        if (const QString error = writePrivateFile(path, agentConfigText(config), 0600);
            !error.isEmpty()) {
            made.error = path + QStringLiteral(": ") + error;
            // The store and the files written so far stay on disk, but no machine is listed, so a
            // result with an error never offers commands for part of a lab.
            made.machines.clear();
            return made;
        }
        made.machines << LabMachineFile{config.machine, file_name, installCommand(file_name)};
    }
    return made;
}

} // namespace vedalin::lab
