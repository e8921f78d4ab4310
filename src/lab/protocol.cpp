/*
 * Builds and checks the messages of a session between agent and desk. The desk sends
 * challengeMessage and the agent takes the nonce out with readChallenge; the agent's hello is
 * looked at with peekHello, which tells the desk whose key and which nonce its Channel needs. From
 * then on seal and open do the work, and both ends must hold the same key and nonces and opposite
 * directions. The counters live in the Channel, so each session needs a new one.
 */
#include "protocol.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace vedalin::lab {

namespace {

// This goes into every MAC, so two sides with different names refuse each other's messages.
const QByteArray protocolName = QByteArrayLiteral("vedalin-lesson-1");
// SHA-256 gives 32 bytes, two hexadecimal digits each.
constexpr int macHexLength = 64;
// A hello holds a machine's name and a nonce: a few hundred bytes.
constexpr qint64 largestHello = 4096;

// Compares two MACs in a time that does not depend on where they differ.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Differences are gathered over the whole length instead of returning at the first one,
        // which is what keeps the time even.
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

std::optional<QJsonObject> parseObject(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

} // namespace

Channel::Channel(QByteArray key, Direction outgoing, QByteArray desk_nonce, QByteArray agent_nonce)
    : key_(std::move(key)), outgoing_(outgoing), desk_nonce_(std::move(desk_nonce)),
      agent_nonce_(std::move(agent_nonce)) {}

// The parts are joined without separators. That is unambiguous as long as the name, the direction
// byte and both nonces have fixed lengths, which is why the readers below insist on nonceBytes.
QByteArray Channel::mac(Direction direction, const QByteArray& body) const {
    QMessageAuthenticationCode code(QCryptographicHash::Sha256, key_);
    code.addData(protocolName);
    code.addData(QByteArray(1, char(direction)));
    code.addData(desk_nonce_);
    code.addData(agent_nonce_);
    code.addData(body);
    return code.result().toHex();
}

QByteArray Channel::seal(QJsonObject body) {
    // The counter moves on with each call and replaces any "n" in the body. Sealed messages must
    // therefore be sent, each one and in order: if the third is dropped, the fourth is refused by
    // the other side.
    body.insert(QStringLiteral("n"), double(++sent_));
    // The MAC is taken over these very bytes and they are sent unchanged; serializing again on
    // either side could give other bytes.
    const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return mac(outgoing_, bytes) + '\n' + bytes;
}

// The checks go from cheap to costly, and the body is parsed only after its MAC has matched. why
// must not be null, as every refusal writes to it.
std::optional<QJsonObject> Channel::open(const QByteArray& message, QString* why) {
    const auto refuse = [why](const QString& reason) {
        *why = reason;
        return std::nullopt;
    };
    if (message.size() > largestMessage) {
        return refuse(QStringLiteral("too large"));
    }
    if (message.size() < macHexLength + 1 || message[macHexLength] != '\n') {
        return refuse(QStringLiteral("not signed"));
    }
    // The MAC is computed for the opposite direction, so a side's own message sent back to it does
    // not verify.
    const Direction incoming =
        outgoing_ == Direction::ToDesk ? Direction::ToAgent : Direction::ToDesk;
    const QByteArray body = message.mid(macHexLength + 1);
    if (!sameBytes(message.left(macHexLength), mac(incoming, body))) {
        return refuse(QStringLiteral("bad signature"));
    }
    std::optional<QJsonObject> object = parseObject(body);
    if (!object) {
        return refuse(QStringLiteral("not a JSON object"));
    }
    // Each message exactly once and in order: the next number, no other.
    const QJsonValue n = object->value(QStringLiteral("n"));
    if (!n.isDouble() || n.toDouble() != double(received_ + 1)) {
        return refuse(QStringLiteral("out of order or replayed"));
    }
    // Only an accepted message moves the count; after a refusal the same number is still expected.
    ++received_;
    return object;
}

// This cannot go through a Channel, since the agent's nonce, which every MAC covers, is not known
// yet.
QByteArray challengeMessage(const QByteArray& desk_nonce) {
    QJsonObject body{{QStringLiteral("t"), message::challenge},
                     {QStringLiteral("v"), protocolVersion},
                     {QStringLiteral("nonce"), QString::fromLatin1(desk_nonce.toHex())}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> readChallenge(const QByteArray& message) {
    if (message.size() > largestHello) {
        return std::nullopt;
    }
    const std::optional<QJsonObject> body = parseObject(message);
    if (!body || body->value(QStringLiteral("t")).toString() != message::challenge ||
        body->value(QStringLiteral("v")).toInt() != protocolVersion) {
        return std::nullopt;
    }
    const QByteArray nonce =
        QByteArray::fromHex(body->value(QStringLiteral("nonce")).toString().toLatin1());
    // fromHex skips invalid characters, so a damaged or missing nonce shows up here as a wrong
    // length.
    if (nonce.size() != nonceBytes) {
        return std::nullopt;
    }
    return nonce;
}

std::optional<HelloClaim> peekHello(const QByteArray& message) {
    // The body is parsed here before any signature is checked, so the limit is the small 4096
    // bytes and not largestMessage. The shape is that of a sealed message: 64 digits, a line
    // break, the body.
    if (message.size() > largestHello || message.size() < macHexLength + 1 ||
        message[macHexLength] != '\n') {
        return std::nullopt;
    }
    const std::optional<QJsonObject> body = parseObject(message.mid(macHexLength + 1));
    if (!body || body->value(QStringLiteral("t")).toString() != message::hello) {
        return std::nullopt;
    }
    HelloClaim claim;
    claim.machine = body->value(QStringLiteral("machine")).toString();
    claim.agent_nonce =
        QByteArray::fromHex(body->value(QStringLiteral("nonce")).toString().toLatin1());
    if (claim.machine.isEmpty() || claim.agent_nonce.size() != nonceBytes) {
        return std::nullopt;
    }
    return claim;
}

QByteArray freshNonce() {
    QByteArray nonce(nonceBytes, Qt::Uninitialized);
    // As with a key, whole 32-bit words are filled: 16 / 4 = 4, so nonceBytes must stay a multiple
    // of four.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(nonce.data()),
                                          nonceBytes / int(sizeof(quint32)));
    return nonce;
}

// The hash covers just the bytes given, so two sides can compare results only when they pass the
// same span of the stream.
QString headHash(const QByteArray& first_bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(first_bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace vedalin::lab
