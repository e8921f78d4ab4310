#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace vedalin::lab {

// How a lab machine's agent and the teacher's desk talk: WebSocket text
// messages (Qt WebSockets on both sides), each signed with the machine's key.
//
// Why WebSocket and a signature rather than HTTP or TLS: the agent keeps one
// connection open for the whole lesson and the desk answers each piece with
// an acknowledgement on it, so the desk sees a dropped link at once and a
// click travels without a new request; Qt's WebSocket server bounds a
// message's size and the time its handshake may take, which is what a slow or
// flooding sender needs. A key per machine, made by the desk with the lab's
// files, needs no certificate authority in a school. What travels is what the
// lab folder holds, readable there by every student: it is authenticity that
// matters, not secrecy.
//
// A session: the desk sends a challenge with a fresh random nonce; the agent
// answers with a hello that carries its own nonce and is the first signed
// message. Every signed message is "<HMAC-SHA256 in hex>\n<body>", the body a
// compact JSON object whose "n" counts the messages of its direction from 1;
// the MAC covers the protocol's name, the direction, both nonces and the body
// exactly as sent. A message of another session (a replay), out of order or
// twice, altered, or signed with another key does not verify; the receiver
// closes the connection.
inline constexpr int protocolVersion = 1;
inline constexpr int keyBytes = 32;
inline constexpr int nonceBytes = 16;
// The largest message either side takes, and the largest file piece in one.
inline constexpr qint64 largestMessage = 192 * 1024;
inline constexpr int largestPiece = 64 * 1024;
// The port the desk listens on unless its settings say otherwise.
inline constexpr quint16 defaultDeskPort = 47031;

// The message types, the field "t".
namespace message {
inline const QString challenge = QStringLiteral("challenge"); // desk, unsigned: nonce
inline const QString hello = QStringLiteral("hello");         // agent: machine, nonce
inline const QString welcome = QStringLiteral("welcome");     // desk: streams it holds
inline const QString open = QStringLiteral("open");           // agent: a file's new stream
inline const QString data = QStringLiteral("data");           // agent: bytes at an offset
inline const QString cut = QStringLiteral("cut");             // agent: no more of a stream
inline const QString gone = QStringLiteral("gone");           // agent: the file left
inline const QString locks = QStringLiteral("locks");         // agent: markers held
inline const QString ping = QStringLiteral("ping");           // agent: still here
inline const QString ack = QStringLiteral("ack");             // desk: stored up to an offset
inline const QString stop = QStringLiteral("stop");           // desk: takes no more of a stream
inline const QString pong = QStringLiteral("pong");           // desk: still here
} // namespace message

enum class Direction : char { ToDesk = 'D', ToAgent = 'A' };

// One side's view of a session: seals what it sends and opens what it
// receives, each direction with its own counter.
class Channel {
public:
    Channel(QByteArray key, Direction outgoing, QByteArray desk_nonce, QByteArray agent_nonce);

    // The message to send: body with its counter, signed.
    QByteArray seal(QJsonObject body);
    // The body of a received message, or nullopt with why it was refused.
    std::optional<QJsonObject> open(const QByteArray& message, QString* why);

    qint64 sent() const { return sent_; }
    qint64 received() const { return received_; }

private:
    QByteArray mac(Direction direction, const QByteArray& body) const;

    QByteArray key_;
    Direction outgoing_;
    QByteArray desk_nonce_;
    QByteArray agent_nonce_;
    qint64 sent_ = 0;
    qint64 received_ = 0;
};

// The desk's challenge, unsigned: the first message of a session.
QByteArray challengeMessage(const QByteArray& desk_nonce);
std::optional<QByteArray> readChallenge(const QByteArray& message);

// What the desk must know of a hello before it can check its signature: the
// machine whose key signed it, and the agent's nonce. Only a look: the hello
// counts once the channel made with that machine's key opens it.
struct HelloClaim {
    QString machine;
    QByteArray agent_nonce;
};
std::optional<HelloClaim> peekHello(const QByteArray& message);

// A fresh random nonce (from the system's generator).
QByteArray freshNonce();

// Hashes of a stream's first and last bytes, with which an agent that
// reconnects checks that its file still begins and ends, up to the offset the
// desk holds, as what it sent.
inline constexpr qint64 checkedBytes = 4096;
QString headHash(const QByteArray& first_bytes);

} // namespace vedalin::lab
