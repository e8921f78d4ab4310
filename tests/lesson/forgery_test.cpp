// Messages the desk must refuse — no key, a wrong key, a replay, another
// machine's name, a huge body, a slow sender — while it goes on serving
// the lab's real machines.
#include "live_lesson.h"
#include "protocol.h"

#include <QJsonObject>
#include <QTcpSocket>
#include <QWebSocket>
#include <gtest/gtest.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

// A client that speaks the protocol by hand, as a forger would.
class RawClient {
public:
    // Both handlers are connected before open, so neither the first message nor an early close can
    // be missed. They capture this, so the client must stay where it was built.
    explicit RawClient(quint16 port) {
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& m) { received << m; });
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { closed = true; });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
    }
    // The desk's challenge, once it came.
    QByteArray challenge() {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one. A missing or unreadable challenge therefore comes back as
        // an empty array. The message stays in received, so asking again gives the same challenge.
        EXPECT_TRUE(waitFor([&] { return !received.isEmpty(); }, 5000));
        return received.isEmpty() ? QByteArray()
                                  : lab::readChallenge(received.first()).value_or(QByteArray());
    }
    // A hello in machine's name, signed with key.
    QByteArray hello(const QString& machine, const QByteArray& key) {
        const QByteArray desk_nonce = challenge();
        const QByteArray nonce = lab::freshNonce();
        // The channel is bound to the key, the direction and both nonces. The desk knows its own
        // nonce and learns this one from the hello's body, which is why it travels there in hex.
        channel = std::make_unique<lab::Channel>(key, lab::Direction::ToDesk, desk_nonce, nonce);
        return channel->seal({{QStringLiteral("t"), lab::message::hello},
                              {QStringLiteral("v"), lab::protocolVersion},
                              {QStringLiteral("machine"), machine},
                              {QStringLiteral("nonce"), QString::fromLatin1(nonce.toHex())}});
    }
    void send(const QByteArray& message) { socket.sendBinaryMessage(message); }
    // Needs hello to have been called first, since that is what creates the channel. The later
    // messages of a session must go through this same channel.
    QByteArray seal(QJsonObject body) { return channel->seal(std::move(body)); }
    bool waitClosed(int msecs = 5000) {
        return waitFor([&] { return closed; }, msecs);
    }
    // Welcomed: a signed answer to the hello came.
    bool waitWelcome() {
        // Only counts messages: the challenge is the first, so a second one is taken as the
        // welcome without being opened.
        return waitFor([&] { return received.size() >= 2; }, 5000);
    }

    QWebSocket socket;
    QList<QByteArray> received;
    std::unique_ptr<lab::Channel> channel;
    bool closed = false;
};

QJsonObject openMessage(const QString& name) {
    // Announces the file with size 0, so the data sent after it starts at offset 0.
    return {{QStringLiteral("t"), lab::message::open},    {QStringLiteral("f"), name},
            {QStringLiteral("ino"), QStringLiteral("1")}, {QStringLiteral("size"), 0},
            {QStringLiteral("initial"), false},           {QStringLiteral("s"), 1}};
}

QJsonObject dataMessage(const QString& name, qint64 offset, const QByteArray& bytes) {
    // JSON carries text and numbers only, so the bytes go as base64 and the offset as a double,
    // which is exact up to 2^53.
    return {{QStringLiteral("t"), lab::message::data},
            {QStringLiteral("f"), name},
            {QStringLiteral("o"), double(offset)},
            {QStringLiteral("d"), QString::fromLatin1(bytes.toBase64())}};
}

} // namespace

TEST(Forgeries, TheDeskRefusesThemAndGoesOnServingTheLab) {
    LiveLesson lesson(3);
    const QString results = lesson.lab.folder(0).file(QStringLiteral("ABC00.CSV"));
    lesson.lab.folder(0).write(QStringLiteral("ABC00.CSV"), "before\r\n");
    lesson.openServer();
    // Only pc01 gets a real agent. The names pc02 and pc03 stay free for the raw clients, so a
    // refusal cannot come from a clash with a live machine.
    lesson.startAgent(0);
    // The real machine has to be mirrored before the first forged message, otherwise the check at
    // the end could not show that its service went on.
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("ABC00.CSV"), "before\r\n"));
    const quint16 port = lesson.server->port();
    const lab::LabKeys keys = lesson.lab.keys(port);
    const QByteArray pc01 = keys.keys.value(QStringLiteral("pc01"));
    const QByteArray pc03 = keys.keys.value(QStringLiteral("pc03"));
    // A reference, not a copy: the counters are read again through it after each case.
    const lesson::Refusals& refused = lesson.server->refusals();

    struct Case {
        const char* what;
        std::function<void(RawClient&)> act;
        // Names the one counter the case must raise, so a message refused for a different reason
        // fails the test.
        int lesson::Refusals::*counter;
    };
    const std::vector<Case> cases = {
        {"no key: a hello without a signature",
         [](RawClient& c) {
             c.challenge();
             c.send(
                 R"({"t":"hello","v":1,"machine":"pc02","nonce":"00112233445566778899aabbccddeeff"})");
         },
         &lesson::Refusals::not_protocol},
        {"a machine of no lab",
         [&](RawClient& c) { c.send(c.hello(QStringLiteral("pc99"), pc01)); },
         &lesson::Refusals::unknown_machine},
        {"a wrong key",
         [&](RawClient& c) {
             // The key has the proper length and only its content is wrong, so the refusal comes
             // from the signature.
             c.send(c.hello(QStringLiteral("pc02"), QByteArray(lab::keyBytes, 'w')));
         },
         &lesson::Refusals::bad_signature},
        {"another machine's name, signed with the sender's own key",
         [&](RawClient& c) { c.send(c.hello(QStringLiteral("pc02"), pc01)); },
         &lesson::Refusals::bad_signature},
        {"a message sent again in a session",
         [&](RawClient& c) {
             c.send(c.hello(QStringLiteral("pc03"), pc03));
             // Inside a lambda ASSERT leaves only the lambda. The loop still goes on to its own
             // checks for this case and then to the next one.
             ASSERT_TRUE(c.waitWelcome());
             c.send(c.seal(openMessage(QStringLiteral("ABC00.CSV"))));
             const QByteArray piece =
                 c.seal(dataMessage(QStringLiteral("ABC00.CSV"), 0, "one\r\n"));
             c.send(piece);
             // The piece is sealed once and sent twice, byte for byte. The first copy is in order
             // and is stored; the second is valid in itself but repeats a place already used in
             // the session.
             c.send(piece);
         },
         &lesson::Refusals::out_of_order},
        {"a huge body",
         [&](RawClient& c) {
             c.send(c.hello(QStringLiteral("pc03"), pc03));
             ASSERT_TRUE(c.waitWelcome());
             // Sent after the welcome, so the size limit is shown to hold for a machine with a
             // valid key too.
             c.send(QByteArray(4 * lab::largestMessage, 'x'));
         },
         &lesson::Refusals::too_large},
        {"a sender that never says hello", [](RawClient& c) { c.challenge(); },
         &lesson::Refusals::too_slow},
    };
    for (const Case& c : cases) {
        const int before = refused.*(c.counter);
        // A new client for each case, gone at the end of the pass; several cases sign in as pc03
        // one after another.
        RawClient client(port);
        c.act(client);
        // The wait is 5 seconds, so the desk's patience with a client that says nothing has to be
        // shorter than that for the last case to pass.
        EXPECT_TRUE(client.waitClosed()) << c.what;
        // Exactly one more: a refusal counted twice fails just as one not counted at all.
        EXPECT_TRUE(waitFor([&] { return refused.*(c.counter) == before + 1; }, 3000)) << c.what;
    }

    // A whole session replayed on a new connection: the desk's challenge is
    // another, so its hello no longer verifies.
    QList<QByteArray> recorded;
    {
        RawClient client(port);
        recorded << client.hello(QStringLiteral("pc03"), pc03);
        client.send(recorded.last());
        ASSERT_TRUE(client.waitWelcome());
    }
    {
        const int before = refused.bad_signature;
        RawClient replay(port);
        // Waits until the new challenge is there, so that the old hello is judged against it; its
        // value is not used.
        replay.challenge();
        replay.send(recorded.first());
        EXPECT_TRUE(replay.waitClosed());
        EXPECT_EQ(refused.bad_signature, before + 1);
    }

    // A slow sender of the WebSocket handshake itself is cut off in time.
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(slow.waitForConnected(3000));
    // The blank line that ends an HTTP header is left out, so the handshake never completes and
    // the desk has to close the connection by itself.
    slow.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    EXPECT_TRUE(waitFor([&] { return slow.state() == QAbstractSocket::UnconnectedState; }, 5000));

    // Nothing of it reached the desk in pc02's name; the one replayed piece
    // of pc03's was taken once.
    EXPECT_TRUE(QDir(lesson.mirror(1, QString())).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(LiveLesson::bytesOf(lesson.mirror(2, QStringLiteral("ABC00.CSV"))), "one\r\n");
    // And the real machine was served all along.
    QFile file(results);
    // Appends to the file that was mirrored at the start; the desk must take up the added line and
    // keep the first one.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("after\r\n");
    file.close();
    ASSERT_TRUE(lesson.waitForMirror(0, QStringLiteral("ABC00.CSV"), "before\r\nafter\r\n"));
    EXPECT_EQ(lesson.state(0), QStringLiteral("свободна"));
}

TEST(LocalNetwork, OnlyTheDesksOwnNetworksAreHeardUnlessTheSettingSaysOtherwise) {
    // The desk's own networks are one IPv4 network with a 24-bit prefix and one IPv6 network with
    // a 64-bit prefix; the peers below are measured against these two.
    QNetworkAddressEntry lab;
    lab.setIp(QHostAddress(QStringLiteral("192.168.7.1")));
    lab.setPrefixLength(24);
    QNetworkAddressEntry lab6;
    lab6.setIp(QHostAddress(QStringLiteral("fd00:7::1")));
    lab6.setPrefixLength(64);
    const QList<QNetworkAddressEntry> own{lab, lab6};
    struct Case {
        const char* peer;
        bool local;
    };
    // An IPv4 address written in mapped IPv6 form is judged as the IPv4 address inside it.
    // Loopback and link-local peers count as local although neither entry covers them. The
    // neighbouring networks differ just inside the prefix and are refused.
    for (const Case c :
         {Case{"192.168.7.23", true}, Case{"::ffff:192.168.7.23", true}, Case{"fd00:7::42", true},
          Case{"127.0.0.1", true}, Case{"::1", true}, Case{"fe80::1", true},
          Case{"192.168.8.23", false}, Case{"::ffff:10.1.2.3", false}, Case{"203.0.113.5", false},
          Case{"fd00:8::42", false}}) {
        EXPECT_EQ(lesson::isLocalPeer(QHostAddress(QString::fromLatin1(c.peer)), own), c.local)
            << c.peer;
    }
}
