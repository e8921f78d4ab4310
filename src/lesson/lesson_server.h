#pragma once

#include "lab_config.h"
#include "lesson_store.h"
#include "machine_state.h"
#include "protocol.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkAddressEntry>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QWebSocket;
class QWebSocketServer;

namespace vedalin::lesson {

// The desk's settings for a lesson.
struct LessonSettings {
    quint16 port = lab::defaultDeskPort; // 0: any free port (tests)
    // Off: only machines of the desk's own networks (and this machine) are
    // heard; a connection from further away is closed at once.
    bool beyond_local_network = false;
    QHostAddress address = QHostAddress::Any;
    // How often an agent says it is there; three beats of silence break the
    // link.
    std::chrono::milliseconds heartbeat{5000};
    // How long a connection may take from its first byte to a signed hello.
    std::chrono::milliseconds handshake_timeout{5000};
};

// Whether a peer is of the desk's own networks (one of the subnets of its
// interfaces' addresses), or this machine itself; an IPv4 address written as
// IPv6 counts as the IPv4 address it is.
bool isLocalPeer(const QHostAddress& peer, const QList<QNetworkAddressEntry>& own);

// Connections the desk closed, by why: what a forged or broken sender gets.
struct Refusals {
    int not_local = 0;       // from beyond the local network
    int too_many = 0;        // more connections than the lab has machines for
    int unknown_machine = 0; // a hello in the name of no machine of the lab
    int bad_signature = 0;   // not signed with the machine's key (or altered)
    int out_of_order = 0;    // replayed, reordered or dropped messages
    int too_large = 0;       // a message larger than the desk takes
    int too_slow = 0;        // no hello in time, or silent too long
    int not_protocol = 0;    // well signed, but not a message of the protocol
    int total() const {
        return not_local + too_many + unknown_machine + bad_signature + out_of_order + too_large +
               too_slow + not_protocol;
    }
};

// The lesson's server, which the desk embeds (Qt Core and Qt Network, no
// window): it listens for the lab's agents from open to close, takes from
// each machine only what that machine's key signed, stores it in the
// lesson's folder (lesson_store.h) before acknowledging it, and keeps the
// table of the machines. Opened again on the same folder it rebuilds the
// lesson from what it stored; the agents go on from there.
//
// The lesson's end: the folder's machines/ is a set of copies of the lab
// folders, for the archive's import (vedalin-results import FOLDER/machines).
class LessonServer {
public:
    using Changed = std::function<void(const MachineState&)>;
    using Log = std::function<void(const QString&)>;

    LessonServer(lab::LabKeys lab, QString folder, LessonSettings settings, Log log = {});
    ~LessonServer();
    LessonServer(const LessonServer&) = delete;
    LessonServer& operator=(const LessonServer&) = delete;

    // Loads what the folder holds and starts listening. False with why.
    bool open(QString* error);
    // Stops listening and closes every connection.
    void close();
    bool isOpen() const;
    quint16 port() const;
    const QString& folder() const { return folder_; }
    // The folder the archive imports at the lesson's end.
    QString importFolder() const;

    // The table: every machine of the lab, by name.
    QList<MachineState> machines() const;
    std::optional<MachineState> machine(const QString& name) const;
    // Runs of the lesson finished, over all machines.
    int finished() const;
    // Called with a machine's new row whenever it changes.
    void onChange(Changed changed) { changed_ = std::move(changed); }
    const Refusals& refusals() const { return refusals_; }

private:
    struct Connection;
    struct Machine;

    void accept();
    void received(Connection& connection, const QByteArray& message);
    void authenticate(Connection& connection, const QByteArray& message);
    void handle(Connection& connection, const QJsonObject& body);
    void refuse(Connection& connection, int Refusals::*reason, const QString& why);
    void closed(Connection& connection);
    void send(Connection& connection, QJsonObject body);
    void welcome(Connection& connection);
    void changed(Machine& machine);
    bool flagChange(const Machine& machine, const QString& name) const;

    lab::LabKeys lab_;
    QString folder_;
    LessonSettings settings_;
    Log log_;
    Changed changed_;
    Refusals refusals_;
    std::unique_ptr<QWebSocketServer> server_;
    std::map<QString, std::unique_ptr<Machine>> machines_;
    std::map<QWebSocket*, std::unique_ptr<Connection>> connections_;
};

} // namespace vedalin::lesson
