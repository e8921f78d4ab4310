/*
 * Takes in the agents' connections, proves which machine is speaking and passes its reports to
 * that machine's MachineStore. open() loads a store for each key of the lab before it listens.
 * accept() sends a nonce to a new connection, the first message back goes through authenticate(),
 * and later ones are opened by the connection's Channel and go to handle(). A Connection is found
 * by its socket and a Machine by its name, and they refer to each other while the link stands.
 * During the lesson closed() undoes that bond, and changed() works out the machine's row again and
 * reports it.
 */
#include "lesson_server.h"

#include "config/config_reader.h"
#include "config/settings.h"
#include "protocol.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>
#include <memory>

namespace vedalin::lesson {

namespace {

// Beats of silence after which a machine counts as gone.
constexpr int silentBeats = 3;
// Connections beyond one per machine: an agent's new connection may come
// while its old one is still being found dead.
constexpr int spareConnections = 8;

// A field that is missing or is not a string reads as an empty string; callers cannot tell these
// cases apart.
QString text(const QJsonObject& body, const char* key) {
    return body.value(QLatin1StringView(key)).toString();
}

// Takes a JSON number from 0 to 9.0e15, which lies below 2^53, so whole numbers in this range are
// exact in a double. A fraction is cut off: 12.7 gives 12. A missing field, a string or a negative
// number gives nullopt.
std::optional<qint64> count(const QJsonObject& body, const char* key) {
    const QJsonValue value = body.value(QLatin1StringView(key));
    if (!value.isDouble() || value.toDouble() < 0 || value.toDouble() > 9.0e15) {
        return std::nullopt;
    }
    return qint64(value.toDouble());
}

// Asked anew for each connection that accept() has to judge, so a network the desk joins during
// the lesson counts from then on.
QList<QNetworkAddressEntry> ownAddresses() {
    QList<QNetworkAddressEntry> entries;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        entries << interface.addressEntries();
    }
    return entries;
}

QString hashOf(const StoredStream& stream, qint64 from, qint64 length) {
    return lab::headHash(MachineStore::read(stream, from, length));
}

} // namespace

// One socket and what is known of its sender. connections_ owns it, while the handlers set in
// accept() hold a plain pointer to it, so the socket's signals have to be cut off before it is
// destroyed.
struct LessonServer::Connection {
    QWebSocket* socket = nullptr;
    QByteArray desk_nonce;
    // Null until a hello is verified: received() goes by this to choose between authenticate() and
    // handle().
    std::unique_ptr<lab::Channel> channel;
    QString machine; // once its hello verified
    // Settled once, at the hello, so a file opened much later on the same connection still counts
    // as one of the first session.
    bool first_session = false;
    // Serves two waits in turn: for a verified hello, then for the next message.
    QTimer deadline;
};

// One machine of the lab, present from open() on whether or not its agent ever connects.
struct LessonServer::Machine {
    Machine(const QString& folder, const QString& name) : store(folder, name) {}
    MachineStore store;
    MachineView view;
    MachineLink link;
    // Not owned; null while no verified connection speaks for the machine.
    Connection* connection = nullptr;
    // The row as changed() last worked it out; the table and the total of finished runs are read
    // from here, not from the store.
    MachineState state;
};

// A missing log becomes a function that does nothing, so log_ can be called without a check.
LessonServer::LessonServer(lab::LabKeys lab, QString folder, LessonSettings settings, Log log)
    : lab_(std::move(lab)), folder_(QDir(folder).absolutePath()), settings_(settings),
      log_(log ? std::move(log) : Log([](const QString&) {})) {}

LessonServer::~LessonServer() {
    close();
}

// On failure the reason is written through error, which must point to a string. If one machine's
// store fails to load, none is kept; if only the listening fails, the loaded machines stay and
// their rows can still be read.
bool LessonServer::open(QString* error) {
    close();
    if (!QDir().mkpath(folder_)) {
        *error = folder_ + QStringLiteral(": the lesson's folder cannot be made");
        return false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    machines_.clear();
    for (auto it = lab_.keys.cbegin(); it != lab_.keys.cend(); ++it) {
        auto machine = std::make_unique<Machine>(folder_, it.key());
        if (!machine->store.load(error)) {
            machines_.clear();
            return false;
        }
        machine->link.since = now;
        machine->state = machine->view.update(machine->store, machine->link);
        machines_[it.key()] = std::move(machine);
    }
    server_ = std::make_unique<QWebSocketServer>(QStringLiteral("vedalin-lesson"),
                                                 QWebSocketServer::NonSecureMode);
    server_->setHandshakeTimeout(int(settings_.handshake_timeout.count()));
    // With 20 machines in the lab this makes 28, the same limit accept() sets for the connections
    // it holds.
    server_->setMaxPendingConnections(int(lab_.keys.size()) + spareConnections);
    QObject::connect(server_.get(), &QWebSocketServer::newConnection, [this] { accept(); });
    if (!server_->listen(settings_.address, settings_.port)) {
        *error = QStringLiteral("port %1: %2").arg(settings_.port).arg(server_->errorString());
        server_.reset();
        return false;
    }
    log_(QStringLiteral("lesson open on port %1, %2 machines, in %3")
             .arg(server_->serverPort())
             .arg(machines_.size())
             .arg(folder_));
    return true;
}

void LessonServer::close() {
    for (auto& [socket, connection] : connections_) {
        // The signals are cut before abort(), which could otherwise bring on disconnected:
        // closed() would then erase from connections_ while this loop walks it.
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->abort();
        socket->deleteLater();
    }
    connections_.clear();
    for (auto& [name, machine] : machines_) {
        machine->connection = nullptr;
    }
    if (server_) {
        server_->close();
        server_.reset();
    }
}

bool LessonServer::isOpen() const {
    return server_ && server_->isListening();
}

quint16 LessonServer::port() const {
    return server_ ? server_->serverPort() : 0;
}

// The store writes the same folder name on its own in MachineStore::mirrorPath(); the two must
// stay equal, or the import would look where no copies are.
QString LessonServer::importFolder() const {
    return QDir(folder_).filePath(QStringLiteral("machines"));
}

// Rows come in the map's order, which compares names character by character: pc10 stands before
// pc2.
QList<MachineState> LessonServer::machines() const {
    QList<MachineState> rows;
    for (const auto& [name, machine] : machines_) {
        rows << machine->state;
    }
    return rows;
}

std::optional<MachineState> LessonServer::machine(const QString& name) const {
    const auto it = machines_.find(name);
    if (it == machines_.end()) {
        return std::nullopt;
    }
    return it->second->state;
}

int LessonServer::finished() const {
    int total = 0;
    for (const auto& [name, machine] : machines_) {
        total += machine->state.finished;
    }
    return total;
}

bool isLocalPeer(const QHostAddress& peer, const QList<QNetworkAddressEntry>& own) {
    QHostAddress address = peer;
    bool v4 = false;
    const quint32 ipv4 = peer.toIPv4Address(&v4);
    // A peer can be reported in IPv6 form though it speaks IPv4, and isInSubnet() is false for
    // addresses of different families. Without this step such a peer would match none of the
    // desk's IPv4 networks.
    if (v4) {
        address = QHostAddress(ipv4);
    }
    if (address.isLoopback() || address.isLinkLocal()) {
        return true;
    }
    for (const QNetworkAddressEntry& entry : own) {
        // A prefix length of 0 would match any address of the family, and -1 means that it is not
        // known, so neither may decide. With 24, the first 24 bits have to agree.
        if (entry.prefixLength() > 0 && address.isInSubnet(entry.ip(), entry.prefixLength())) {
            return true;
        }
    }
    return false;
}

// Goes on until no connection is waiting. The server does not own the sockets it hands out, so
// each is either deleted here or passed to a Connection. The two early checks come before a
// Connection exists, so they raise their counters themselves and log nothing.
void LessonServer::accept() {
    while (server_ && server_->hasPendingConnections()) {
        QWebSocket* socket = server_->nextPendingConnection();
        if (!settings_.beyond_local_network &&
            !isLocalPeer(socket->peerAddress(), ownAddresses())) {
            ++refusals_.not_local;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Connections that have not yet proved who they are count too: with 20 machines the 29th
        // connection is turned away.
        if (qsizetype(connections_.size()) >= lab_.keys.size() + spareConnections) {
            ++refusals_.too_many;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt ends a connection that goes beyond these sizes with CloseCodeTooMuchData, which the
        // disconnected handler below counts as too_large.
        socket->setMaxAllowedIncomingMessageSize(quint64(lab::largestMessage));
        socket->setMaxAllowedIncomingFrameSize(quint64(lab::largestMessage));
        auto connection = std::make_unique<Connection>();
        Connection* c = connection.get();
        c->socket = socket;
        c->desk_nonce = lab::freshNonce();
        c->deadline.setSingleShot(true);
        QObject::connect(&c->deadline, &QTimer::timeout, [this, c] {
            refuse(*c, &Refusals::too_slow,
                   c->machine.isEmpty() ? QStringLiteral("no hello in time")
                                        : QStringLiteral("silent for too long"));
        });
        // Not renewed before the hello is verified, so the whole handshake has to fit into this
        // one span.
        c->deadline.start(settings_.handshake_timeout);
        QObject::connect(socket, &QWebSocket::binaryMessageReceived,
                         [this, c](const QByteArray& message) { received(*c, message); });
        QObject::connect(socket, &QWebSocket::textMessageReceived, [this, c](const QString&) {
            refuse(*c, &Refusals::not_protocol, QStringLiteral("a text message"));
        });
        // An ordinary end of the link is no refusal and raises no counter; the close code tells it
        // from a message over the size limit.
        QObject::connect(socket, &QWebSocket::disconnected, [this, c] {
            if (c->socket->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
                ++refusals_.too_large;
            }
            closed(*c);
        });
        // closed() finds a connection by its socket, so the entry has to be there before anything
        // is sent.
        connections_[socket] = std::move(connection);
        // The same nonce goes into the Channel that opens the hello, which ties the hello to this
        // connection.
        socket->sendBinaryMessage(lab::challengeMessage(c->desk_nonce));
    }
}

// The reason is a pointer to the counter to raise, such as &Refusals::too_slow. Afterwards the
// connection is out of connections_ and lives only until a queued call has run, so callers return
// without using it again.
void LessonServer::refuse(Connection& connection, int Refusals::*reason, const QString& why) {
    ++(refusals_.*reason);
    log_(QStringLiteral("%1 (%2): refused: %3")
             .arg(connection.machine.isEmpty() ? QStringLiteral("?") : connection.machine,
                  connection.socket->peerAddress().toString(), why));
    closed(connection);
}

void LessonServer::closed(Connection& connection) {
    QWebSocket* socket = connection.socket;
    const auto it = connections_.find(socket);
    // Already taken out: a second call for the same connection changes nothing.
    if (it == connections_.end()) {
        return;
    }
    // Not closed here: this may be the socket's own signal, and it is done
    // with it only afterwards.
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    // The socket is the context of the call, so if it is destroyed sooner, the call is dropped
    // with it.
    QTimer::singleShot(0, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    // Only the connection the machine points to may mark it as disconnected. authenticate() clears
    // that pointer before it closes an old connection, so a machine whose agent has just come back
    // is not shown as gone.
    if (const auto m = machines_.find(connection.machine);
        m != machines_.end() && m->second->connection == &connection) {
        Machine& machine = *m->second;
        machine.connection = nullptr;
        machine.link.connected = false;
        machine.link.since = QDateTime::currentDateTime();
        // With this set empty, the markers reported after a reconnect all count as newly taken,
        // and handle() sets held_since to that moment.
        machine.link.held.clear();
        log_(QStringLiteral("%1: disconnected").arg(connection.machine));
        changed(machine);
    }
    // The connection's timer may be what is running now: it goes after,
    // with the queued call that holds it (also when no event loop comes to
    // that call: at the end of the program the call goes, and the
    // connection with it).
    std::shared_ptr<Connection> gone = std::move(it->second);
    connections_.erase(it);
    gone->deadline.stop();
    QTimer::singleShot(0, [gone] {});
}

// Needs the channel, so it may be called only once authenticate() has set it.
void LessonServer::send(Connection& connection, QJsonObject body) {
    connection.socket->sendBinaryMessage(connection.channel->seal(std::move(body)));
}

void LessonServer::received(Connection& connection, const QByteArray& message) {
    if (!connection.channel) {
        authenticate(connection, message);
        return;
    }
    QString why;
    // The text in why picks the counter below, so the wording that Channel::open() gives for a
    // message out of order or too large is part of the contract between the two.
    const std::optional<QJsonObject> body = connection.channel->open(message, &why);
    if (!body) {
        // The key was right for the hello: a message that fails now was
        // altered, replayed, reordered or sent twice.
        refuse(connection,
               why.startsWith(QStringLiteral("out of order")) ? &Refusals::out_of_order
               : why == QStringLiteral("too large")           ? &Refusals::too_large
                                                              : &Refusals::bad_signature,
               why);
        return;
    }
    // Each message that opens renews the wait, not just a ping. With the default heartbeat of 5000
    // ms the link breaks after 15 seconds of silence.
    connection.deadline.start(settings_.heartbeat * silentBeats);
    handle(connection, *body);
}

// The name in the hello is at first a mere claim that picks the key to try. Until that key has
// opened the message, nothing is stored in the connection or the machine, and a refusal is logged
// under a question mark.
void LessonServer::authenticate(Connection& connection, const QByteArray& message) {
    const std::optional<lab::HelloClaim> claim = lab::peekHello(message);
    if (!claim) {
        refuse(connection, &Refusals::not_protocol, QStringLiteral("no hello"));
        return;
    }
    const auto key = lab_.keys.constFind(claim->machine);
    if (key == lab_.keys.cend()) {
        refuse(connection, &Refusals::unknown_machine,
               QStringLiteral("a hello as a machine of no lab"));
        return;
    }
    // The name is the key's: the hello counts only when that machine's key
    // signed it.
    auto channel = std::make_unique<lab::Channel>(*key, lab::Direction::ToAgent,
                                                  connection.desk_nonce, claim->agent_nonce);
    QString why;
    const std::optional<QJsonObject> body = channel->open(message, &why);
    if (!body) {
        refuse(connection, &Refusals::bad_signature,
               QStringLiteral("hello as %1: %2").arg(claim->machine, why));
        return;
    }
    if (body->value(QStringLiteral("v")).toInt() != lab::protocolVersion) {
        refuse(connection, &Refusals::not_protocol, QStringLiteral("another protocol version"));
        return;
    }
    connection.channel = std::move(channel);
    connection.machine = claim->machine;
    // Cannot miss: open() makes a machine for each key in lab_ before the server listens, and the
    // name was just found there.
    Machine& machine = *machines_.at(claim->machine);
    if (machine.connection != nullptr) {
        // The agent came back on a new connection before its old one was
        // found dead: the new one is the machine's.
        Connection* old = machine.connection;
        machine.connection = nullptr;
        closed(*old);
    }
    machine.connection = &connection;
    // Has to be read before meet(), which makes the machine known for good.
    connection.first_session = !machine.store.known();
    machine.store.meet();
    machine.link.connected = true;
    machine.link.since = QDateTime::currentDateTime();
    connection.deadline.start(settings_.heartbeat * silentBeats);
    log_(QStringLiteral("%1: connected from %2")
             .arg(claim->machine, connection.socket->peerAddress().toString()));
    welcome(connection);
    changed(machine);
}

// Tells the agent where each live stream stands: its generation, the size stored so far and hashes
// of the head and the tail of the copy. Stopped streams are listed too, marked with stop.
void LessonServer::welcome(Connection& connection) {
    const Machine& machine = *machines_.at(connection.machine);
    QJsonArray streams;
    for (const auto& [name, stream] : machine.store.live()) {
        // Were checkedBytes 1000, a copy of 2500 bytes would be hashed over its first 1000 bytes
        // and again from 1500 on. For a copy of 600 bytes the tail starts at 0 and both hashes
        // cover the whole of it.
        const qint64 tail_start = std::max<qint64>(0, stream.size - lab::checkedBytes);
        streams.append(QJsonObject{
            {QStringLiteral("f"), name},
            {QStringLiteral("g"), double(stream.generation)},
            {QStringLiteral("ino"), QString::number(stream.inode)},
            {QStringLiteral("o"), double(stream.size)},
            {QStringLiteral("h"), hashOf(stream, 0, std::min(stream.size, lab::checkedBytes))},
            {QStringLiteral("tl"), hashOf(stream, tail_start, stream.size - tail_start)},
            {QStringLiteral("stop"), !stream.stopped.isEmpty()}});
    }
    send(connection, {{QStringLiteral("t"), lab::message::welcome},
                      {QStringLiteral("hb"), double(settings_.heartbeat.count())},
                      {QStringLiteral("streams"), streams}});
}

// Whether the end or replacement of this file is to be marked as a change in the store. It is so
// for result files alone, and not when a live configuration of the machine says that results are
// replaced. A name of no followed kind gives false as well.
bool LessonServer::flagChange(const Machine& machine, const QString& name) const {
    if (lab::followedKind(name) != lab::FileKind::ResultFile) {
        return false;
    }
    // In replace mode the program itself deletes the last run's file when a
    // run begins.
    for (const auto& [cfg_name, stream] : machine.store.live()) {
        if (stream.kind == lab::FileKind::Configuration) {
            // Drops the last four characters of the name: one of 9 characters leaves a code of 5.
            const QString code = cfg_name.left(cfg_name.size() - 4);
            const ConfigContents config =
                readConfigContents(MachineStore::read(stream, 0, stream.size), code);
            // The settings come from the desk's copy as received so far; one that does not read
            // cleanly is passed over and cannot excuse a change.
            if (!config.config_error && replacesResultFile(config.settings)) {
                return false;
            }
        }
    }
    return true;
}

// Serves one verified message. A malformed one costs the agent its connection, while trouble with
// a single file only stops that file's stream. A ping and a late piece of data return early, since
// they leave the row as it was.
void LessonServer::handle(Connection& connection, const QJsonObject& body) {
    Machine& machine = *machines_.at(connection.machine);
    MachineStore& store = machine.store;
    const QString type = text(body, "t");
    const QString name = text(body, "f");
    const QDateTime now = QDateTime::currentDateTime();
    if (type == lab::message::ping) {
        send(connection, {{QStringLiteral("t"), lab::message::pong}});
        return;
    }
    if (type == lab::message::data) {
        const std::optional<qint64> offset = count(body, "o");
        const QByteArray encoded = text(body, "d").toLatin1();
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!offset || !decoded || decoded.decoded.size() > lab::largestPiece) {
            refuse(connection, &Refusals::not_protocol, QStringLiteral("a piece that is not one"));
            return;
        }
        const auto live = store.live().find(name);
        if (live == store.live().end() || !live->second.stopped.isEmpty()) {
            return; // on its way before the stream ended or was stopped
        }
        // Sent along with the answer because a name can be opened again: the number tells which
        // stream of that name is meant.
        const qint64 generation = live->second.generation;
        QString why;
        // The answer is the copy's new size, the one offset at which the next piece will be taken:
        // 50 bytes at offset 100 give 150. It is acknowledged only after append() has written the
        // bytes durably.
        const std::optional<qint64> size = store.append(name, *offset, decoded.decoded, &why);
        if (!size) {
            log_(QStringLiteral("%1: %2: taken no further: %3").arg(connection.machine, name, why));
            // The reason is kept in the store, so after a reconnect welcome() still reports the
            // stream as stopped.
            store.stop(name, why);
            send(connection, {{QStringLiteral("t"), lab::message::stop},
                              {QStringLiteral("f"), name},
                              {QStringLiteral("g"), double(generation)},
                              {QStringLiteral("why"), why}});
        } else {
            send(connection, {{QStringLiteral("t"), lab::message::ack},
                              {QStringLiteral("f"), name},
                              {QStringLiteral("g"), double(generation)},
                              {QStringLiteral("o"), double(*size)}});
            machine.link.last_activity = now;
        }
    } else if (type == lab::message::open) {
        const std::optional<qint64> size = count(body, "size");
        const std::optional<qint64> opening = count(body, "s");
        if (!size || !opening || !lab::followedKind(name)) {
            refuse(connection, &Refusals::not_protocol, QStringLiteral("an open that is not one"));
            return;
        }
        QString why;
        // A file that is not taken has no generation: its ack carries -1, and the stop that
        // follows carries -1 too.
        const std::optional<qint64> generation =
            store.open(name, text(body, "ino").toULongLong(), *size,
                       body.value(QStringLiteral("initial")).toBool(), connection.first_session,
                       flagChange(machine, name), &why);
        send(connection, {{QStringLiteral("t"), lab::message::ack},
                          {QStringLiteral("f"), name},
                          {QStringLiteral("g"), double(generation.value_or(-1))},
                          {QStringLiteral("o"), 0},
                          {QStringLiteral("s"), double(*opening)},
                          {QStringLiteral("opened"), true}});
        if (!generation) {
            log_(QStringLiteral("%1: %2: not taken: %3").arg(connection.machine, name, why));
            send(connection, {{QStringLiteral("t"), lab::message::stop},
                              {QStringLiteral("f"), name},
                              {QStringLiteral("g"), -1},
                              {QStringLiteral("why"), why}});
        }
    } else if (type == lab::message::cut) {
        // The agent's reason is not stored as sent: one known text is matched, and any other
        // counts as too large. A missing offset is shown as 0.
        store.stop(name,
                   QStringLiteral("%1 (after %2 bytes)")
                       .arg(text(body, "why") == QStringLiteral("a line too long")
                                ? QStringLiteral("ред, по-дълъг от %1 байта").arg(lab::longestLine)
                                : QStringLiteral("по-голям, отколкото се приема"))
                       .arg(count(body, "o").value_or(0)));
    } else if (type == lab::message::gone) {
        store.gone(name, now, flagChange(machine, name));
    } else if (type == lab::message::locks) {
        // The message names the whole set held now, not a difference. From a to a and b, the new
        // one is b and held_since moves; from a and b to a, nothing is new and it stays.
        QSet<QString> held;
        for (const QJsonValue& value : body.value(QStringLiteral("held")).toArray()) {
            if (lab::followedKind(value.toString()) == lab::FileKind::Marker) {
                held.insert(value.toString());
            }
        }
        // A marker newly taken: a program started.
        if (!(held - machine.link.held).isEmpty()) {
            machine.link.held_since = now;
        }
        machine.link.held = held;
    } else {
        refuse(connection, &Refusals::not_protocol, QStringLiteral("a message of no known kind"));
        return;
    }
    changed(machine);
}

// Call it after the store or the link has been altered, since the row is worked out from both. The
// callback runs at once, inside the handling of the message or the disconnect.
void LessonServer::changed(Machine& machine) {
    machine.state = machine.view.update(machine.store, machine.link);
    if (changed_) {
        changed_(machine.state);
    }
}

} // namespace vedalin::lesson
