/*
 * Reads and writes the lesson's settings one value at a time, each call through a short-lived
 * DeskSettings object on the same file. Nothing is cached here, so a value set in one part of the
 * desk is seen by the next read in another. Getters supply the defaults, which are not written
 * back to the file.
 */
#include "lesson_settings.h"

#include "protocol.h"

#include <QDir>
#include <QNetworkInterface>
#include <QStandardPaths>

namespace vedalin::desk {

namespace {

// These names are what stands in the settings file of an installed desk: after renaming one, the
// stored value is no longer found and the default returns.
const QString machinesKey = QStringLiteral("lesson/machines");
const QString deskHostKey = QStringLiteral("lesson/deskHost");
const QString labFilesKey = QStringLiteral("lesson/labFilesFolder");
const QString keyStoreKey = QStringLiteral("lesson/keyStore");
const QString portKey = QStringLiteral("lesson/port");
const QString beyondKey = QStringLiteral("lesson/beyondLocalNetwork");
const QString listenKey = QStringLiteral("lesson/listenAddress");
const QString lessonsKey = QStringLiteral("lesson/lessonsFolder");
const QString openKey = QStringLiteral("lesson/open");
const QString unimportedKey = QStringLiteral("lesson/unimported");
const QString archiveKey = QStringLiteral("archive/file");

// Where the desk keeps its files: ~/.local/share/vedalin.
QString dataFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("vedalin"));
}

// A missing key and a stored empty text are treated alike, so saving an empty text brings the
// default back.
QString text(const QString& key, const QString& fallback) {
    const QString value = DeskSettings().value(key).toString();
    return value.isEmpty() ? fallback : value;
}

void set(const QString& key, const QVariant& value) {
    DeskSettings().setValue(key, value);
}

// The desk's first address of a network that is up, as the machines would
// reach it; the teacher corrects it where the desk has several.
QString firstOwnAddress() {
    // Interfaces that are down and the loopback are passed over, and the first IPv4 address found
    // is taken. With no network at all the answer is the loopback address, which other machines
    // cannot reach.
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp) ||
            interface.flags().testFlag(QNetworkInterface::IsLoopBack)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                return entry.ip().toString();
            }
        }
    }
    return QStringLiteral("127.0.0.1");
}

} // namespace

DeskSettings::DeskSettings()
    : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("vedalin"),
                QStringLiteral("vedalin-desk")) {}

namespace lesson_settings {

QStringList machines() {
    return DeskSettings().value(machinesKey).toStringList();
}

void setMachines(const QStringList& names) {
    set(machinesKey, names);
}

// The default is worked out at each call, even when a host is stored, since arguments are
// evaluated before text() runs. Until one is stored, the answer follows the desk's current
// network.
QString deskHost() {
    return text(deskHostKey, firstOwnAddress());
}

// A host of nothing but spaces is stored empty, and deskHost() then gives the default again.
void setDeskHost(const QString& host) {
    set(deskHostKey, host.trimmed());
}

QString labFilesFolder() {
    return text(labFilesKey, QDir(QDir::homePath()).filePath(QStringLiteral("vedalin-lab")));
}

void setLabFilesFolder(const QString& folder) {
    set(labFilesKey, QDir::cleanPath(folder));
}

QString keyStore() {
    return text(keyStoreKey, QDir(dataFolder()).filePath(QStringLiteral("lab-keys.toml")));
}

// Text that is not a number, 0 and 70000 all give the default port; the range is checked before
// the cast, which would otherwise wrap 70000 round to 4464.
quint16 port() {
    bool ok = false;
    const int port = DeskSettings().value(portKey).toInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : lab::defaultDeskPort;
}

void setPort(quint16 port) {
    set(portKey, int(port));
}

bool beyondLocalNetwork() {
    return DeskSettings().value(beyondKey, false).toBool();
}

void setBeyondLocalNetwork(bool beyond) {
    set(beyondKey, beyond);
}

// An empty setting makes a null address, and null is turned into Any, all of the desk's addresses.
// A host name gives null as well, because QHostAddress parses addresses and does not look names
// up.
QHostAddress listenAddress() {
    const QHostAddress address(DeskSettings().value(listenKey).toString());
    return address.isNull() ? QHostAddress(QHostAddress::Any) : address;
}

QString lessonsFolder() {
    return text(lessonsKey, QDir(dataFolder()).filePath(QStringLiteral("lessons")));
}

// Empty when no lesson is open; callers clear the record by storing an empty QString.
QString openLesson() {
    return DeskSettings().value(openKey).toString();
}

void setOpenLesson(const QString& folder) {
    set(openKey, folder);
}

QString unimportedLesson() {
    return DeskSettings().value(unimportedKey).toString();
}

void setUnimportedLesson(const QString& folder) {
    set(unimportedKey, folder);
}

QString archiveFile() {
    return text(archiveKey, QDir(dataFolder()).filePath(QStringLiteral("archive.sqlite")));
}

void setArchiveFile(const QString& file) {
    set(archiveKey, QDir::cleanPath(file));
}

} // namespace lesson_settings

} // namespace vedalin::desk
