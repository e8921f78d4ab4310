// The signed protocol, the lab machine's configuration file and the making
// of a lab: what keeps another machine's or a student's messages out.
#include "lab_config.h"
#include "lab_making.h"
#include "private_file.h"
#include "protocol.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vedalin::lab;

namespace {

// Each key and nonce is one letter repeated to its full length. A channel built from them is the
// same in each test, and a case that changes one letter differs from the session in that value
// alone.
const QByteArray key(keyBytes, 'k');
const QByteArray otherKey(keyBytes, 'o');
const QByteArray deskNonce(nonceBytes, 'd');
const QByteArray agentNonce(nonceBytes, 'a');

QJsonObject piece(const QString& text) {
    return {{QStringLiteral("t"), message::data}, {QStringLiteral("d"), text}};
}

// The mask keeps the permission bits along with setuid, setgid and sticky. A path that cannot be
// examined gives 0, so a missing file fails a comparison with 0600 instead of passing unnoticed.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

// Direction is the way a channel seals: the agent's is ToDesk, the desk's ToAgent, and each opens
// what the other sealed. Both ends need the same key and the same two nonces. The two texts go
// through one pair of channels, so the second opens only if sealing and opening keep step.
TEST(Channel, OpensWhatTheOtherSideSealedInOrder) {
    Channel agent(key, Direction::ToDesk, deskNonce, agentNonce);
    Channel desk(key, Direction::ToAgent, deskNonce, agentNonce);
    QString why;
    for (const QString& text : {QStringLiteral("първи"), QStringLiteral("втори")}) {
        const std::optional<QJsonObject> body = desk.open(agent.seal(piece(text)), &why);
        ASSERT_TRUE(body) << why.toStdString();
        EXPECT_EQ(body->value(QStringLiteral("d")).toString(), text);
    }
    // And the other way.
    EXPECT_TRUE(agent.open(desk.seal(piece(QStringLiteral("ack"))), &why));
}

TEST(Channel, RefusesForgedReplayedAndReorderedMessages) {
    struct Case {
        const char* what;
        // The case gets the session's own agent, so it can alter a genuine message or move the
        // agent's numbering on. Cases that need a foreign sender ignore it and build their own
        // channel.
        std::function<QByteArray(Channel& agent)> forge;
        const char* why;
    };
    // Each forgery departs from a good message in one respect, so the reason reported shows which
    // check caught it. In the last case the text alone has largestMessage characters, and the JSON
    // around it takes the message over the limit.
    const std::vector<Case> cases = {
        {"signed with another machine's key",
         [](Channel&) {
             return Channel(otherKey, Direction::ToDesk, deskNonce, agentNonce)
                 .seal(piece(QStringLiteral("x")));
         },
         "bad signature"},
        {"no signature", [](Channel&) { return QByteArray(R"({"t":"data","n":1})"); },
         "not signed"},
        {"a body altered after signing",
         [](Channel& agent) {
             // The replacement relies on the text standing in the sealed bytes as "5" in quotes.
             // If the body were encoded another way, nothing would be replaced, the message would
             // open and the case would fail.
             return agent.seal(piece(QStringLiteral("5"))).replace("\"5\"", "\"6\"");
         },
         "bad signature"},
        {"from another session (another challenge)",
         [](Channel&) {
             return Channel(key, Direction::ToDesk, QByteArray(nonceBytes, 'e'), agentNonce)
                 .seal(piece(QStringLiteral("x")));
         },
         "bad signature"},
        {"the desk's own message sent back to it",
         [](Channel&) {
             // Key and nonces are the session's own and only the direction differs. The expected
             // reason is the signature, so the direction has to count in it; otherwise the desk
             // could take its own words for the agent's.
             return Channel(key, Direction::ToAgent, deskNonce, agentNonce)
                 .seal(piece(QStringLiteral("x")));
         },
         "bad signature"},
        {"the second message before the first",
         [](Channel& agent) {
             // The first message is sealed and dropped. The second carries a good signature but
             // reaches a desk that has opened nothing yet, so only the order can refuse it.
             agent.seal(piece(QStringLiteral("first")));
             return agent.seal(piece(QStringLiteral("second")));
         },
         "out of order or replayed"},
        {"larger than a message may be",
         [](Channel& agent) { return agent.seal(piece(QString(largestMessage, u'x'))); },
         "too large"},
    };
    for (const Case& c : cases) {
        // Fresh channels for each case: numbering moved on by one forgery would otherwise change
        // the reason given for the next.
        Channel agent(key, Direction::ToDesk, deskNonce, agentNonce);
        Channel desk(key, Direction::ToAgent, deskNonce, agentNonce);
        QString why;
        EXPECT_FALSE(desk.open(c.forge(agent), &why)) << c.what;
        EXPECT_EQ(why, QString::fromLatin1(c.why)) << c.what;
    }
    // A message that was taken once is refused the second time.
    Channel agent(key, Direction::ToDesk, deskNonce, agentNonce);
    Channel desk(key, Direction::ToAgent, deskNonce, agentNonce);
    const QByteArray once = agent.seal(piece(QStringLiteral("once")));
    QString why;
    ASSERT_TRUE(desk.open(once, &why));
    EXPECT_FALSE(desk.open(once, &why));
    EXPECT_EQ(why, QStringLiteral("out of order or replayed"));
}

TEST(Hello, NamesTheMachineWhoseKeyMustVerifyIt) {
    Channel agent(key, Direction::ToDesk, deskNonce, agentNonce);
    const QByteArray hello =
        agent.seal({{QStringLiteral("t"), message::hello},
                    {QStringLiteral("machine"), QStringLiteral("pc02")},
                    {QStringLiteral("nonce"), QString::fromLatin1(agentNonce.toHex())}});
    // The desk must know the machine's name before it can pick a key, so the hello is read here
    // without one. What comes back is only a claim until a channel with that machine's key opens
    // the same bytes. The nonce travels as hex and is returned as raw bytes.
    const std::optional<HelloClaim> claim = peekHello(hello);
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->machine, QStringLiteral("pc02"));
    EXPECT_EQ(claim->agent_nonce, agentNonce);
    // pc02's key does not open a hello that pc01's key signed in pc02's name.
    QString why;
    EXPECT_FALSE(Channel(otherKey, Direction::ToAgent, deskNonce, agentNonce).open(hello, &why));
    EXPECT_EQ(readChallenge(challengeMessage(deskNonce)), deskNonce);
    // The nonce "00" is hex for a single byte, and such a challenge must yield no nonce at all.
    EXPECT_FALSE(readChallenge(QByteArray(R"({"t":"challenge","v":1,"nonce":"00"})")));
}

class AgentConfigFile : public ::testing::Test {
protected:
    // Removing the old file first means the mode of an earlier case cannot carry over to this one.
    // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    QString write(const QByteArray& text, unsigned mode) {
        const QString path = dir_.filePath(QStringLiteral("lab.toml"));
        QFile::remove(path);
        EXPECT_TRUE(writePrivateFile(path, text, mode).isEmpty());
        return path;
    }
    AgentConfig config() const {
        return {{QStringLiteral("192.168.7.1"), 47031},
                QStringLiteral("pc07"),
                key,
                QStringLiteral("/var/lib/vedalin")};
    }
    QTemporaryDir dir_;
};

TEST_F(AgentConfigFile, IsReadOnlyWhenNoOneButRootAndTheAgentCanReadIt) {
    const QByteArray text = agentConfigText(config());
    struct Case {
        unsigned mode;
        bool read;
    };
    // The group may read but no more, and others may do nothing: 0640 passes, while 0660 adds
    // group write, 0650 group execute, and 0644 and 0604 reading by others.
    for (const Case c : {Case{0640, true}, Case{0600, true}, Case{0644, false}, Case{0660, false},
                         Case{0604, false}, Case{0650, false}}) {
        const AgentConfigReading reading = readAgentConfig(write(text, c.mode));
        EXPECT_EQ(reading.config.has_value(), c.read) << std::oct << c.mode;
        EXPECT_FALSE(reading.error.contains(QString::fromLatin1(key.toHex())))
            << std::oct << c.mode;
        if (reading.config) {
            EXPECT_EQ(reading.config->machine, QStringLiteral("pc07"));
            EXPECT_EQ(reading.config->key, key);
            EXPECT_EQ(reading.config->desk.host, QStringLiteral("192.168.7.1"));
            EXPECT_EQ(reading.config->desk.port, 47031);
        }
    }
    // A link to a well-kept file is not the file.
    const QString link = dir_.filePath(QStringLiteral("link.toml"));
    // The target has mode 0600, which was accepted above, so the link itself is the only ground
    // for refusal.
    ASSERT_TRUE(QFile::link(write(text, 0600), link));
    EXPECT_FALSE(readAgentConfig(link).config);
}

TEST_F(AgentConfigFile, NeverTellsTheKeyInItsErrors) {
    const QString hex = QString::fromLatin1(key.toHex());
    const QList<QByteArray> broken = {
        // The key a digit short, a line that is not TOML after it, the
        // key's digits in the machine's name.
        agentConfigText(config()).replace(key.toHex(), key.toHex().chopped(1)),
        agentConfigText(config()) + "key2 = " + key.toHex() + "\n",
        "machine = \"" + key.toHex() + "!\"\nkey = \"" + key.toHex() + "\"\ndesk = \"a:1\"\n",
    };
    for (const QByteArray& text : broken) {
        const AgentConfigReading reading = readAgentConfig(write(text, 0600));
        EXPECT_FALSE(reading.config) << text.toStdString();
        EXPECT_FALSE(reading.error.isEmpty());
        // Sixteen digits are searched for, not the whole key, because an error may quote only a
        // part. The letter k is 6b in hex, so the key reads 6b6b6b and so on, and a quoted run is
        // found wherever in the key it starts.
        EXPECT_FALSE(reading.error.contains(hex.left(16))) << reading.error.toStdString();
    }
}

TEST(MakeLab, WritesEachMachineItsKeyAndTheDeskAllOfThem) {
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("desk/lab-keys.toml"));
    // Only the desk's folder is made beforehand. The output folder is left for makeLab to create.
    QDir().mkpath(dir.filePath(QStringLiteral("desk")));
    const QString out = dir.filePath(QStringLiteral("usb"));
    const MadeLab made = makeLab({QStringLiteral("pc01"), QStringLiteral("pc02")},
                                 QStringLiteral("10.0.0.5:47031"), store, out);
    ASSERT_TRUE(made.error.isEmpty()) << made.error.toStdString();
    ASSERT_EQ(made.machines.size(), 2);
    const LabKeysReading keys = readLabKeys(store);
    ASSERT_TRUE(keys.lab) << keys.error.toStdString();
    EXPECT_EQ(modeOf(store), 0600u);
    EXPECT_EQ(deskAddressText(keys.lab->desk), QStringLiteral("10.0.0.5:47031"));
    for (const LabMachineFile& machine : made.machines) {
        const QString path = QDir(out).filePath(machine.file_name);
        EXPECT_EQ(modeOf(path), 0600u);
        // The command names the file without a folder, so it has to be run from where the file
        // lies. It installs with mode 0640 and the agent's group, which readAgentConfig accepts
        // just as it does the 0600 of the copy made here.
        EXPECT_EQ(
            machine.command,
            QStringLiteral("install -D -m 0640 -o root -g vedalin-agent %1 "
                           "/etc/vedalin/lab.toml && systemctl restart vedalin-lab-agent.service")
                .arg(machine.file_name));
        const AgentConfigReading reading = readAgentConfig(path);
        ASSERT_TRUE(reading.config) << reading.error.toStdString();
        EXPECT_EQ(reading.config->machine, machine.machine);
        // A name missing from the store would give an empty key here. The length check that
        // follows keeps two empty keys from passing as equal.
        EXPECT_EQ(reading.config->key, keys.lab->keys.value(machine.machine));
        EXPECT_EQ(reading.config->key.size(), keyBytes);
    }
    EXPECT_NE(keys.lab->keys.value(QStringLiteral("pc01")),
              keys.lab->keys.value(QStringLiteral("pc02")));

    // A name that cannot be a machine's, or one given twice, makes nothing.
    for (const QStringList& names : {QStringList{QStringLiteral("pc03"), QStringLiteral("../etc")},
                                     QStringList{QStringLiteral("pc03"), QStringLiteral("pc03")}}) {
        // In both lists pc03 comes first and is a good name, so its file would appear if makeLab
        // wrote anything before it had checked the whole list. The output folder already holds the
        // files of pc01 and pc02, hence a new name.
        const QString other = dir.filePath(QStringLiteral("other.toml"));
        EXPECT_FALSE(makeLab(names, QStringLiteral("10.0.0.5"), other, out).error.isEmpty());
        EXPECT_FALSE(QFile::exists(other));
        EXPECT_FALSE(QFile::exists(QDir(out).filePath(QStringLiteral("pc03.lab.toml"))));
    }
}
