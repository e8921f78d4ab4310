/*
 * Turns a lab's settings into TOML text and back, for two files: the agent's configuration, which
 * holds one key, and the desk's store, which holds a key per machine. Both readers go the same
 * way: readPrivateFile, then the mode bits, then parseToml, then the fields, so a file with too
 * open a mode is refused before its text is parsed. A reading ends with either its value or an
 * error that begins with the path. Nothing is kept between calls.
 */
#include "lab_config.h"

#include "private_file.h"
#include "protocol.h"

#include <QUrl>
#include <sys/stat.h>
#include <toml++/toml.h>
#include <unistd.h>

namespace vedalin::lab {

namespace {

// A configuration is a few lines; anything larger is not one.
constexpr qint64 largestConfig = 64 * 1024;
constexpr int longestMachineName = 63;

// A TOML basic string of a text the file's writer made: only names, an
// address and a folder, so quotes, backslashes and control characters are
// the whole of what needs escaping.
QByteArray quoted(const QString& text) {
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            out += "\\u" +
                   QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(4, '0');
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Parses TOML, telling only the line of an error: a parser's description may
// quote what it found there, and that could be the key.
std::optional<toml::table> parseToml(const QByteArray& bytes, QString* error) {
    try {
        return toml::parse(std::string_view(bytes.constData(), size_t(bytes.size())));
    } catch (const toml::parse_error& e) {
        *error = QStringLiteral("line %1 is not TOML").arg(e.source().begin.line);
        return std::nullopt;
    }
}

// A missing key and a value that is not a string both give an empty text. The callers rely on
// this: an empty desk, machine or key fails its own check later, and an empty folder means the
// default one.
QString stringValue(const toml::table& table, const char* key) {
    const std::optional<std::string> value = table[key].value<std::string>();
    return value ? QString::fromStdString(*value) : QString();
}

// The digits are checked here because QByteArray::fromHex skips characters that are not
// hexadecimal instead of failing. Without the loop, 64 characters with two stray ones among them
// would give a key of 31 bytes.
std::optional<QByteArray> parseKey(const QString& hex) {
    if (hex.size() != 2 * keyBytes) {
        return std::nullopt;
    }
    for (const QChar c : hex) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return std::nullopt;
        }
    }
    return QByteArray::fromHex(hex.toLatin1());
}

} // namespace

bool isMachineName(const QString& name) {
    if (name.isEmpty() || name.size() > longestMachineName) {
        return false;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool alnum =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        // The first character must be a letter or a digit, so "lab-07" passes while "-lab", ".lab"
        // and ".." do not. The desk uses the name for a folder and makeLab for a file name, so a
        // separator or a leading dot must not get through.
        if (!alnum && (i == 0 || (c != u'.' && c != u'_' && c != u'-'))) {
            return false;
        }
    }
    return true;
}

std::optional<DeskAddress> parseDeskAddress(const QString& text) {
    const QString trimmed = text.trimmed();
    // A slash would start a path and "@" would end a user name once the scheme is put in front, so
    // both are refused before QUrl sees the text.
    if (trimmed.isEmpty() || trimmed.contains(u'/') || trimmed.contains(u'@')) {
        return std::nullopt;
    }
    // The scheme is there only to let QUrl split host and port, IPv6 brackets included.
    // "desk:8080" gives the host "desk" and port 8080; "desk" alone gives defaultDeskPort, 47031,
    // through url.port below.
    const QUrl url(QStringLiteral("ws://") + trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || url.hasQuery()) {
        return std::nullopt;
    }
    const int port = url.port(defaultDeskPort);
    if (port <= 0 || port > 65535) {
        return std::nullopt;
    }
    return DeskAddress{url.host(), quint16(port)};
}

QString deskAddressText(const DeskAddress& address) {
    // QUrl::host gives an IPv6 address without brackets, and its colons could not be told from the
    // one before the port. Putting the brackets back lets parseDeskAddress read the text again.
    const QString host = address.host.contains(u':') ? u'[' + address.host + u']' : address.host;
    return host + u':' + QString::number(address.port);
}

QByteArray agentConfigText(const AgentConfig& config) {
    QByteArray text = "# Ведалин: how this lab machine's agent reaches the teacher's desk.\n"
                      "# Made by the desk for this machine alone; keep it readable by root and\n"
                      "# the agent's user only (mode 0640, root:vedalin-agent).\n";
    text += "desk = " + quoted(deskAddressText(config.desk)) + '\n';
    text += "machine = " + quoted(config.machine) + '\n';
    // Hexadecimal digits need no escaping, so the key does not pass through quoted. A key of
    // keyBytes bytes gives the 64 digits that parseKey asks for.
    text += "key = \"" + config.key.toHex() + "\"\n";
    text += "folder = " + quoted(config.folder) + '\n';
    return text;
}

AgentConfigReading readAgentConfig(const QString& path) {
    AgentConfigReading reading;
    const PrivateFile file = readPrivateFile(path, largestConfig);
    if (!file.error.isEmpty()) {
        reading.error = path + QStringLiteral(": ") + file.error;
        return reading;
    }
    // The group may read but not write or execute, and others may do nothing. The mask is 0037:
    // 0640 leaves 0 and passes, 0644 leaves 0004 and 0660 leaves 0020, and both are refused.
    if ((file.mode & (S_IRWXO | S_IWGRP | S_IXGRP)) != 0) {
        reading.error = path + QStringLiteral(": others may read or change it (mode %1); it "
                                              "must be 0640 or 0600")
                                   .arg(file.mode, 4, 8, QLatin1Char('0'));
        return reading;
    }
    // The effective user is the one compared, since that is the identity the file was opened with.
    // Another owner could change the file at will, whatever its mode says.
    if (file.owner != 0 && file.owner != ::geteuid()) {
        reading.error = path + QStringLiteral(": belongs to another user; it must be root's");
        return reading;
    }
    QString error;
    const std::optional<toml::table> table = parseToml(file.bytes, &error);
    if (!table) {
        reading.error = path + QStringLiteral(": ") + error;
        return reading;
    }
    AgentConfig config;
    const std::optional<DeskAddress> desk = parseDeskAddress(stringValue(*table, "desk"));
    config.machine = stringValue(*table, "machine");
    const std::optional<QByteArray> key = parseKey(stringValue(*table, "key"));
    config.folder = stringValue(*table, "folder");
    if (config.folder.isEmpty()) {
        config.folder = defaultLabFolder;
    }
    // The first failing field decides the error, in the order desk, machine, key, folder. The
    // config is set only in the last branch, so a caller never gets a half-checked one together
    // with an error.
    if (!desk) {
        reading.error = path + QStringLiteral(": desk: not an address (host:port)");
    } else if (!isMachineName(config.machine)) {
        reading.error = path + QStringLiteral(": machine: not a machine name");
    } else if (!key) {
        reading.error = path + QStringLiteral(": key: not %1 hexadecimal digits").arg(2 * keyBytes);
    } else if (!config.folder.startsWith(u'/')) {
        reading.error = path + QStringLiteral(": folder: not an absolute path");
    } else {
        config.desk = *desk;
        config.key = *key;
        reading.config = config;
    }
    return reading;
}

LabKeysReading readLabKeys(const QString& path) {
    LabKeysReading reading;
    // The store grows with the number of machines, so it may be sixteen times as large as an
    // agent's file: 1 MiB.
    const PrivateFile file = readPrivateFile(path, largestConfig * 16);
    if (!file.error.isEmpty()) {
        reading.error = path + QStringLiteral(": ") + file.error;
        return reading;
    }
    // Stricter than for the agent's file: here the group may not read either, so 0640 leaves 0040
    // under this mask and is refused.
    if ((file.mode & (S_IRWXG | S_IRWXO)) != 0) {
        reading.error = path + QStringLiteral(": others may read it (mode %1); it must be 0600")
                                   .arg(file.mode, 4, 8, QLatin1Char('0'));
        return reading;
    }
    QString error;
    const std::optional<toml::table> table = parseToml(file.bytes, &error);
    if (!table) {
        reading.error = path + QStringLiteral(": ") + error;
        return reading;
    }
    LabKeys lab;
    const std::optional<DeskAddress> desk = parseDeskAddress(stringValue(*table, "desk"));
    if (!desk) {
        reading.error = path + QStringLiteral(": desk: not an address (host:port)");
        return reading;
    }
    lab.desk = *desk;
    // A store without a machines table is still read, as a lab with no keys.
    if (const toml::table* machines = (*table)["machines"].as_table()) {
        for (const auto& [name, value] : *machines) {
            const QString machine = QString::fromStdString(std::string(name.str()));
            const std::optional<std::string> hex = value.value<std::string>();
            const std::optional<QByteArray> key =
                hex ? parseKey(QString::fromStdString(*hex)) : std::nullopt;
            // One bad entry refuses the whole store rather than leaving that machine out. The
            // error does not quote the entry, as a key may have been typed where the name belongs.
            if (!isMachineName(machine) || !key) {
                reading.error = path + QStringLiteral(": machines: a name or key that is not one");
                return reading;
            }
            lab.keys.insert(machine, *key);
        }
    }
    reading.lab = lab;
    return reading;
}

QString writeLabKeys(const QString& path, const LabKeys& lab) {
    QByteArray text =
        "# Ведалин: the keys of the lab's machines, the desk's side. Keep it private\n"
        "# (mode 0600): whoever has a key may send as that machine.\n";
    text += "desk = " + quoted(deskAddressText(lab.desk)) + "\n\n[machines]\n";
    // QMap goes through its keys in order, so the lines come sorted by machine name whatever the
    // order of insertion.
    for (auto it = lab.keys.cbegin(); it != lab.keys.cend(); ++it) {
        text += it.key().toUtf8() + " = \"" + it.value().toHex() + "\"\n";
    }
    return writePrivateFile(path, text, 0600);
}

} // namespace vedalin::lab
