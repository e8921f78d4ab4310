#pragma once

#include "lab_config.h"
#include "lab_files.h"
#include "lab_folder.h"
#include "protocol.h"

#include <QByteArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;
class QWebSocket;

namespace vedalin::agent {

struct AgentOptions {
    // How often the whole folder is looked at again, besides its changes.
    std::chrono::milliseconds rescan{1000};
    // How long a connection may take to be welcomed, and the first wait
    // before the next try (doubling up to longest_retry).
    std::chrono::milliseconds connect_timeout{10000};
    std::chrono::milliseconds first_retry{1000};
    std::chrono::milliseconds longest_retry{8000};
    // Bytes sent ahead of the desk's acknowledgements.
    qint64 window = 512 * 1024;
};

// The lab machine's agent: follows the lab folder and sends the desk every
// byte of the followed files once, in order, as one stream per file. The
// desk acknowledges each piece once it is on its disk; after a broken link,
// a desk's restart or the agent's own, the desk's welcome says how far it
// holds each stream, and the agent goes on from there when its file still
// begins and ends there as it did, or sends the file as a new stream when
// it does not (a file cut, rewritten, or another under the same name).
//
// What the agent keeps in memory is bounded whatever the folder holds: at
// most lab::mostFollowedFiles files, of each the first and last
// lab::checkedBytes sent, and at most a window of bytes on their way.
class LabAgent {
public:
    using Log = std::function<void(const QString&)>;

    LabAgent(lab::AgentConfig config, AgentOptions options, Log log);
    ~LabAgent();
    LabAgent(const LabAgent&) = delete;
    LabAgent& operator=(const LabAgent&) = delete;

    // Opens the lab folder and starts connecting. False with why.
    bool start(QString* error);

private:
    enum class State {
        New,     // the desk has not been told of this stream
        Open,    // bytes go to the desk
        Cut,     // a line too long, or the stream too large: nothing more sent
        Stopped, // the desk takes no more of it
    };
    struct Stream {
        QString name;
        lab::FileKind kind{};
        int fd = -1;
        quint64 inode = 0;
        State state = State::New;
        qint64 generation = 0; // the desk's number of this stream of the name
        qint64 opening = 0;    // the number of the open that began it
        qint64 sent = 0;
        qint64 acked = 0;
        qint64 line = 0;       // bytes after the last line break, up to sent
        QByteArray head;       // the first checkedBytes sent
        QByteArray tail;       // the last checkedBytes sent
        bool replaced = false; // the name no longer names this file
        bool check = false;    // changed: still what was sent?
        bool initial = false;  // in the folder when the session began
    };
    using Streams = std::deque<std::unique_ptr<Stream>>;

    void connectToDesk();
    void retryLater();
    void dropConnection(const QString& why);
    void received(const QByteArray& message);
    void welcomed(const QJsonObject& body);
    void acknowledged(const QJsonObject& body);
    void send(QJsonObject body);

    void look();
    void refresh();
    void follow(const LabFolder::Candidate& candidate, bool initial);
    bool stillAsSent(const Stream& stream) const;
    bool resume(Stream& stream, qint64 offset, const QString& head, const QString& tail);
    void pump();
    void pumpStream(Stream& stream, qint64* in_flight);
    void sendLocks(bool always);
    void closeStream(Stream& stream);

    lab::AgentConfig config_;
    AgentOptions options_;
    Log log_;
    LabFolder folder_;
    std::map<QString, Streams> streams_;
    QSet<QString> held_;
    int left_out_ = 0;
    qint64 openings_ = 0;

    std::unique_ptr<QWebSocket> socket_;
    std::unique_ptr<lab::Channel> channel_;
    QByteArray agent_nonce_;
    bool welcomed_ = false;
    std::chrono::milliseconds heartbeat_{5000};
    std::chrono::milliseconds retry_{0};
    std::unique_ptr<QSocketNotifier> watch_;
    std::unique_ptr<QTimer> rescan_;
    std::unique_ptr<QTimer> soon_;
    std::unique_ptr<QTimer> ping_;
    std::unique_ptr<QTimer> silence_;
    std::unique_ptr<QTimer> reconnect_;
    std::unique_ptr<QTimer> connect_timeout_;
};

} // namespace vedalin::agent
