#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace vedalin::lab {

// Where a lab machine's configuration lives, and the lab folder its agent
// follows unless the file names another.
inline const QString agentConfigPath = QStringLiteral("/etc/vedalin/lab.toml");
inline const QString defaultLabFolder = QStringLiteral("/var/lib/vedalin");
// The system user the agent runs as; it alone (and root) reads the key.
inline const QString agentUser = QStringLiteral("vedalin-agent");

// A machine's name: what the desk's table shows and the name of its folder
// at the desk, so letters, digits, ".", "_" and "-", beginning with a letter
// or a digit, at most 63 characters.
bool isMachineName(const QString& name);

struct DeskAddress {
    QString host; // a name or an address, IPv6 without its brackets
    quint16 port = 0;
};
// "host:port", "[v6 address]:port" or a host alone (the default port).
std::optional<DeskAddress> parseDeskAddress(const QString& text);
QString deskAddressText(const DeskAddress& address);

// /etc/vedalin/lab.toml: the desk's address, the machine's name, its key and
// the lab folder.
struct AgentConfig {
    DeskAddress desk;
    QString machine;
    QByteArray key; // keyBytes bytes; in the file as hex
    QString folder;
};

// The file's text, as the desk writes it for the machine.
QByteArray agentConfigText(const AgentConfig& config);

struct AgentConfigReading {
    std::optional<AgentConfig> config;
    // Why the file was refused. Never holds the key nor a line of the file.
    QString error;
};

// Reads the agent's configuration. It must be a regular file (not a link)
// that nobody but its owner and group may read, and only its owner write;
// its owner root or the reader itself. A key that others could read is a
// key every student may have copied.
AgentConfigReading readAgentConfig(const QString& path);

// The desk's side of a lab: the desk's address and every machine's key, in a
// file only the teacher's account may read (mode 0600).
struct LabKeys {
    DeskAddress desk;
    QMap<QString, QByteArray> keys; // by machine name
};
struct LabKeysReading {
    std::optional<LabKeys> lab;
    QString error;
};
LabKeysReading readLabKeys(const QString& path);
// Writes the store anew (a new file that then takes the name), mode 0600.
// Empty, or why it could not be written.
QString writeLabKeys(const QString& path, const LabKeys& lab);

} // namespace vedalin::lab
