/*
 * Follows the files of a lab folder and streams their bytes to a desk over a WebSocket, going on
 * after a broken link where the desk had got to. Folder events, a rescan timer and the start
 * itself lead to look(), which brings the list of streams up to date, reports lock changes and
 * pumps data. The link goes through challenge, hello and welcome before data flows, and until then
 * pump() does nothing. Each name has a queue of streams, oldest first, of which only the front one
 * is sent. Any failure of the link ends in dropConnection(), which schedules the next attempt.
 */
#include "lab_agent.h"

#include <QJsonArray>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>
#include <algorithm>
#include <unistd.h>

namespace vedalin::agent {

namespace {

using namespace std::chrono_literals;

// A change is looked at this soon, so that a burst of events (a line and its
// close) is one look.
constexpr auto changeDelay = 5ms;
// The link counts as broken after this many heartbeats without a word.
constexpr int silentBeats = 3;
// A name replaced again and again while the link is down keeps its oldest
// streams (still to finish) and its newest: a run's journal a few minutes.
constexpr size_t mostStreamsPerName = 4;

// A missing key or a value that is not a string gives an empty string, so callers need no check of
// their own.
QString text(const QJsonObject& body, const char* key) {
    return body.value(QLatin1StringView(key)).toString();
}

// A missing or non-numeric value becomes -1, which resume() refuses as an offset and
// acknowledged() clamps away. JSON numbers are doubles, so whole numbers are exact up to 2^53.
qint64 number(const QJsonObject& body, const char* key) {
    return qint64(body.value(QLatin1StringView(key)).toDouble(-1));
}

// The last checkedBytes of what was sent, after more was sent.
void keepTail(QByteArray& tail, const QByteArray& more) {
    // With a limit of 4, a tail "abc" and more "de" make "abcde", of which "bcde" stays.
    tail += more;
    if (tail.size() > lab::checkedBytes) {
        tail.remove(0, tail.size() - qsizetype(lab::checkedBytes));
    }
}

} // namespace

LabAgent::LabAgent(lab::AgentConfig config, AgentOptions options, Log log)
    : config_(std::move(config)), options_(options), log_(std::move(log)), folder_(config_.folder),
      retry_(options.first_retry) {}

// The signals are cut before abort(), since the disconnected handler would otherwise call
// dropConnection() on an agent that is being destroyed and start its timers again.
LabAgent::~LabAgent() {
    if (socket_) {
        QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);
        socket_->abort();
    }
    for (auto& [name, streams] : streams_) {
        for (auto& stream : streams) {
            closeStream(*stream);
        }
    }
}

bool LabAgent::start(QString* error) {
    if (!folder_.open(error)) {
        return false;
    }
    watch_ = std::make_unique<QSocketNotifier>(folder_.watchDescriptor(), QSocketNotifier::Read);
    soon_ = std::make_unique<QTimer>();
    soon_->setSingleShot(true);
    soon_->setInterval(changeDelay);
    QObject::connect(soon_.get(), &QTimer::timeout, [this] { look(); });
    QObject::connect(watch_.get(), &QSocketNotifier::activated, [this] {
        bool whole = false;
        const QSet<QString> names = folder_.takeChanges(&whole);
        if (whole) {
            // The folder was opened again: watch its new descriptor.
            watch_ =
                std::make_unique<QSocketNotifier>(folder_.watchDescriptor(), QSocketNotifier::Read);
            QObject::connect(watch_.get(), &QSocketNotifier::activated, [this] { look(); });
        }
        for (const QString& name : names) {
            // Only streams of names reported as changed are marked, so that refresh() reads back
            // and compares the sent bytes of those and not of every file at every look.
            const auto it = streams_.find(name);
            if (it != streams_.end()) {
                for (auto& stream : it->second) {
                    stream->check = true;
                }
            }
        }
        // A running timer is not started again: steady events cannot keep putting the look off,
        // and it comes one changeDelay after the first of them.
        if (!soon_->isActive()) {
            soon_->start();
        }
    });
    rescan_ = std::make_unique<QTimer>();
    rescan_->setInterval(options_.rescan);
    QObject::connect(rescan_.get(), &QTimer::timeout, [this] { look(); });
    rescan_->start();

    ping_ = std::make_unique<QTimer>();
    QObject::connect(ping_.get(), &QTimer::timeout, [this] {
        send({{QStringLiteral("t"), lab::message::ping}});
    });
    silence_ = std::make_unique<QTimer>();
    silence_->setSingleShot(true);
    QObject::connect(silence_.get(), &QTimer::timeout,
                     [this] { dropConnection(QStringLiteral("the desk has gone silent")); });
    reconnect_ = std::make_unique<QTimer>();
    reconnect_->setSingleShot(true);
    QObject::connect(reconnect_.get(), &QTimer::timeout, [this] { connectToDesk(); });
    connect_timeout_ = std::make_unique<QTimer>();
    connect_timeout_->setSingleShot(true);
    QObject::connect(connect_timeout_.get(), &QTimer::timeout, [this] {
        dropConnection(QStringLiteral("no welcome from the desk in time"));
    });

    // The first look comes before the connection, so the files already in the folder are queued
    // with initial set, and the welcome finds streams to compare with what the desk holds.
    look();
    connectToDesk();
    return true;
}

void LabAgent::connectToDesk() {
    socket_ = std::make_unique<QWebSocket>();
    socket_->setProxy(QNetworkProxy::NoProxy);
    socket_->setMaxAllowedIncomingMessageSize(quint64(lab::largestMessage));
    socket_->setMaxAllowedIncomingFrameSize(quint64(lab::largestMessage));
    QWebSocket* socket = socket_.get();
    QObject::connect(socket, &QWebSocket::binaryMessageReceived,
                     [this](const QByteArray& message) { received(message); });
    QObject::connect(socket, &QWebSocket::textMessageReceived, [this](const QString&) {
        dropConnection(QStringLiteral("a message that is not the protocol's"));
    });
    // The handler compares its own socket with the current one, so a late signal from a socket
    // already replaced cannot bring down the new connection.
    QObject::connect(socket, &QWebSocket::disconnected, [this, socket] {
        if (socket_.get() == socket) {
            dropConnection(QStringLiteral("the connection closed"));
        }
    });
    welcomed_ = false;
    channel_.reset();
    // One timer covers the whole way to the welcome: connecting, the challenge and the answer to
    // the hello. Only welcomed() or dropConnection() stops it.
    connect_timeout_->start(options_.connect_timeout);
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(config_.desk.host);
    url.setPort(config_.desk.port);
    url.setPath(QStringLiteral("/"));
    socket->open(url);
}

void LabAgent::dropConnection(const QString& why) {
    // Several causes can report the same break. The first one releases socket_, so the others
    // return here and do not schedule a second retry or double the delay again.
    if (!socket_) {
        return;
    }
    // Attempts that never reached a welcome are not logged, so a desk that is down for hours does
    // not fill the log with a line per retry.
    if (welcomed_) {
        log_(QStringLiteral("disconnected from %1: %2")
                 .arg(lab::deskAddressText(config_.desk), why));
    }
    welcomed_ = false;
    channel_.reset();
    ping_->stop();
    silence_->stop();
    connect_timeout_->stop();
    // Closed once the socket's own signal, which may be what brought us
    // here, is done with it.
    QWebSocket* socket = socket_.release();
    // The socket now belongs to the deferred call below, and without its signals the abort() there
    // cannot lead back into this object.
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    QTimer::singleShot(0, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    retryLater();
}

void LabAgent::retryLater() {
    // A little at random, so that a lab's machines do not all knock at once
    // when the desk comes back.
    const auto jitter =
        std::chrono::milliseconds(QRandomGenerator::global()->bounded(int(retry_.count() / 2) + 1));
    // The delay used is the present one; it doubles only for the attempt after. A retry_ count of
    // 1000 gives a jitter of 0 to 500 ms, so a wait of 1000 to 1500 ms, then 2000 to 3000, until
    // longest_retry caps the base. A welcome sets it back to first_retry.
    reconnect_->start(retry_ + jitter);
    retry_ = std::min(retry_ * 2, options_.longest_retry);
}

// A message without a link or channel is dropped, not queued. Nothing is lost by that for file
// data, because the next welcome settles from which offset each stream goes on.
void LabAgent::send(QJsonObject body) {
    if (!socket_ || !channel_) {
        return;
    }
    socket_->sendBinaryMessage(channel_->seal(std::move(body)));
}

// The missing channel_ marks the first message of a connection, which has to be the challenge.
// Every later one must open under the channel, and the first of those must be the welcome;
// anything else drops the link.
void LabAgent::received(const QByteArray& message) {
    if (!channel_) {
        const std::optional<QByteArray> desk_nonce = lab::readChallenge(message);
        if (!desk_nonce) {
            dropConnection(QStringLiteral("no challenge from the desk"));
            return;
        }
        // The nonce is new for every connection. The channel is made from both nonces before the
        // hello is sent, as the hello itself is already sealed with it.
        agent_nonce_ = lab::freshNonce();
        channel_ = std::make_unique<lab::Channel>(config_.key, lab::Direction::ToDesk, *desk_nonce,
                                                  agent_nonce_);
        send({{QStringLiteral("t"), lab::message::hello},
              {QStringLiteral("v"), lab::protocolVersion},
              {QStringLiteral("machine"), config_.machine},
              {QStringLiteral("nonce"), QString::fromLatin1(agent_nonce_.toHex())}});
        return;
    }
    QString why;
    const std::optional<QJsonObject> body = channel_->open(message, &why);
    if (!body) {
        dropConnection(QStringLiteral("a message from the desk refused: ") + why);
        return;
    }
    // Every message that opens pushes the silence timer back, whatever its type. At a heartbeat of
    // 1000 ms the link is dropped after 3000 ms without one.
    silence_->start(heartbeat_ * silentBeats);
    const QString type = text(*body, "t");
    if (!welcomed_) {
        if (type != lab::message::welcome) {
            dropConnection(QStringLiteral("no welcome from the desk"));
            return;
        }
        welcomed(*body);
        return;
    }
    if (type == lab::message::ack) {
        acknowledged(*body);
    } else if (type == lab::message::stop) {
        // Only the front stream is ever being sent, so a stop can only mean that one. The
        // generation has to match, or a stop for a stream already let go would end its successor.
        const auto it = streams_.find(text(*body, "f"));
        if (it != streams_.end() && !it->second.empty() &&
            it->second.front()->generation == number(*body, "g")) {
            it->second.front()->state = State::Stopped;
            log_(QStringLiteral("%1: the desk takes no more of it: %2")
                     .arg(it->first, text(*body, "why")));
        }
    }
    // An ack makes room in the window, and a stop or an ack may complete a replaced stream, so the
    // next data or stream can go at once.
    pump();
}

void LabAgent::welcomed(const QJsonObject& body) {
    connect_timeout_->stop();
    retry_ = options_.first_retry;
    const qint64 beat = number(body, "hb");
    // A missing or absurd heartbeat is brought into 100 ms to 60 s: -1 becomes 100, so the ping
    // timer never runs without a pause.
    heartbeat_ = std::chrono::milliseconds(std::clamp<qint64>(beat, 100, 60000));
    ping_->start(heartbeat_);
    silence_->start(heartbeat_ * silentBeats);
    log_(QStringLiteral("connected to %1 as %2")
             .arg(lab::deskAddressText(config_.desk), config_.machine));

    // Runs before the comparison, so that files which came, went or were cut during the break are
    // known. welcomed_ is still false, which marks newly found files as initial.
    refresh();
    // What the desk holds: each stream goes on where the desk has got to,
    // when the file is still what was sent; the rest start anew.
    QSet<QString> resumed;
    for (const QJsonValue& value : body.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject held = value.toObject();
        const QString name = text(held, "f");
        const quint64 inode = text(held, "ino").toULongLong();
        auto it = streams_.find(name);
        Stream* match = nullptr;
        if (it != streams_.end()) {
            // The loop does not stop at the first hit: a file that was cut and followed again has
            // two streams with the same inode, and the newest is the one compared.
            for (auto& stream : it->second) {
                if (stream->inode == inode) {
                    match = stream.get();
                }
            }
        }
        if (match != nullptr &&
            resume(*match, number(held, "o"), text(held, "h"), text(held, "tl"))) {
            match->generation = number(held, "g");
            match->state =
                held.value(QStringLiteral("stop")).toBool() ? State::Stopped : State::Open;
            // The streams of the name before it were the desk's already.
            Streams& streams = it->second;
            while (streams.front().get() != match) {
                closeStream(*streams.front());
                streams.pop_front();
            }
            resumed.insert(name);
        } else if (it == streams_.end() || it->second.empty()) {
            // The desk holds a name that has no stream here at all. When there are streams but
            // none can be resumed, no gone is sent and the front one is opened anew by pump().
            send({{QStringLiteral("t"), lab::message::gone}, {QStringLiteral("f"), name}});
        }
    }
    // Only a resumed stream at the front keeps its place. All others go back to New, since their
    // offsets and generations belonged to the old connection, and pumpStream() then sends them
    // from byte 0.
    for (auto& [name, streams] : streams_) {
        for (auto& stream : streams) {
            if (!resumed.contains(name) || stream.get() != streams.front().get()) {
                stream->state = State::New;
                stream->initial = true;
            }
        }
    }
    // Set only once every stream has its state for this connection, because pump() relies on it.
    // The locks are then sent even if unchanged, as the last report went over an earlier link.
    welcomed_ = true;
    sendLocks(true);
    pump();
}

// Compares the file with the desk's hashes of its first and last checkedBytes up to the offset. It
// changes the stream only when both agree, so after false the caller can still start it anew.
bool LabAgent::resume(Stream& stream, qint64 offset, const QString& head, const QString& tail) {
    if (offset < 0 || fileSize(stream.fd) < offset) {
        return false;
    }
    const QByteArray first = lab::readAt(stream.fd, 0, std::min(offset, lab::checkedBytes));
    const qint64 tail_start = std::max<qint64>(0, offset - lab::checkedBytes);
    const QByteArray last = lab::readAt(stream.fd, tail_start, offset - tail_start);
    if (lab::headHash(first) != head || lab::headHash(last) != tail) {
        return false;
    }
    // Bytes sent but not held by the desk when the link broke lie beyond the offset, and setting
    // sent back makes pumpStream() read and send them again.
    stream.sent = stream.acked = offset;
    stream.head = first;
    stream.tail = last;
    // How long the line that the offset stands in is so far.
    const qint64 back_start = std::max<qint64>(0, offset - lab::longestLine - 1);
    const QByteArray back = lab::readAt(stream.fd, back_start, offset - back_start);
    const qsizetype newline = back.lastIndexOf('\n');
    // For "ab\ncde" the size is 6 and the newline at 2, so the open line is 3 bytes long. Sent
    // lines never exceed longestLine, so in a file of lines a missing newline means that the piece
    // read starts at byte 0 and the line is the whole offset long.
    stream.line = newline >= 0 ? back.size() - newline - 1 : offset;
    return true;
}

void LabAgent::acknowledged(const QJsonObject& body) {
    const auto it = streams_.find(text(body, "f"));
    if (it == streams_.end()) {
        return;
    }
    const qint64 generation = number(body, "g");
    const qint64 offset = number(body, "o");
    const qint64 opening = number(body, "s");
    for (auto& stream : it->second) {
        // The desk's number of a stream just opened comes with its first
        // ack, which names the open it answers.
        if (stream->state != State::New && stream->generation == 0 && opening > 0 &&
            stream->opening == opening) {
            stream->generation = generation;
        }
        if (stream->state != State::New && stream->generation == generation) {
            // Keeps acked from going back or past sent, so the in-flight sum in pump() cannot turn
            // negative. With acked 100 and sent 300, an ack of 50 leaves 100 and one of 500 gives
            // 300.
            stream->acked = std::clamp(offset, stream->acked, stream->sent);
        }
    }
}

void LabAgent::look() {
    refresh();
    sendLocks(false);
    pump();
}

void LabAgent::refresh() {
    int left_out = 0;
    const QList<LabFolder::Candidate> found = folder_.list(&left_out);
    // Logged only when the number changes, or every rescan would repeat the line.
    if (left_out > 0 && left_out != left_out_) {
        log_(QStringLiteral("%1 more files of the lab folder are left out: at most %2 are followed")
                 .arg(left_out)
                 .arg(lab::mostFollowedFiles));
    }
    left_out_ = left_out;
    for (const LabFolder::Candidate& candidate : found) {
        follow(candidate, !welcomed_);
    }
    // Collected first and followed after the loop, because follow() adds to and erases from the
    // very queues being walked.
    QList<LabFolder::Candidate> again;
    for (auto& [name, streams] : streams_) {
        for (auto& stream : streams) {
            if (!stream->replaced) {
                const std::optional<quint64> now = folder_.inodeOf(name);
                if (!now || *now != stream->inode) {
                    // The descriptor stays open, so the rest of a file that was deleted or renamed
                    // can still be read and sent.
                    stream->replaced = true;
                }
            }
            // A file cut below what was sent, or changed in what was sent,
            // is another stream now: what was sent stays the desk's.
            if (!stream->replaced && stream->state != State::New &&
                (fileSize(stream->fd) < stream->sent || (stream->check && !stillAsSent(*stream)))) {
                stream->replaced = true;
                again.push_back({name, stream->kind, stream->inode, 0});
            }
            stream->check = false;
        }
    }
    for (const LabFolder::Candidate& candidate : again) {
        follow(candidate, false);
    }
    // An entry can be empty because follow() creates it before it knows whether the file opens, or
    // because pump() has let its last stream go.
    for (auto it = streams_.begin(); it != streams_.end();) {
        it = it->second.empty() ? streams_.erase(it) : std::next(it);
    }
}

void LabAgent::follow(const LabFolder::Candidate& candidate, bool initial) {
    Streams& streams = streams_[candidate.name];
    // At most the last stream of a name is still current; all before it are replaced. A name whose
    // file is already followed needs nothing new.
    if (!streams.empty() && !streams.back()->replaced) {
        return;
    }
    quint64 inode = 0;
    const int fd = folder_.openFile(candidate.name, &inode);
    if (fd < 0) {
        return;
    }
    auto stream = std::make_unique<Stream>();
    stream->name = candidate.name;
    stream->kind = candidate.kind;
    stream->fd = fd;
    stream->inode = inode;
    stream->initial = initial;
    // With A, B, C and D queued and E arriving, B goes and A, C, D, E remain.
    if (streams.size() >= mostStreamsPerName) {
        // The one after the oldest goes: the oldest may be half sent.
        closeStream(*streams[1]);
        streams.erase(streams.begin() + 1);
    }
    streams.push_back(std::move(stream));
}

bool LabAgent::stillAsSent(const Stream& stream) const {
    if (stream.sent == 0) {
        return true;
    }
    // With 500 bytes sent and a tail of 100, the tail is compared with the file from byte 400.
    const qint64 tail_start = stream.sent - qint64(stream.tail.size());
    return lab::readAt(stream.fd, 0, stream.head.size()) == stream.head &&
           lab::readAt(stream.fd, tail_start, stream.tail.size()) == stream.tail;
}

void LabAgent::pump() {
    if (!welcomed_) {
        return;
    }
    // The window is shared by all streams, so one large file can hold back the others until acks
    // arrive. Streams in state New have nothing under way on this connection and are left out.
    qint64 in_flight = 0;
    for (const auto& [name, streams] : streams_) {
        for (const auto& stream : streams) {
            if (stream->state != State::New) {
                in_flight += stream->sent - stream->acked;
            }
        }
    }
    for (auto& [name, streams] : streams_) {
        // The next stream of a name starts only when the one before it is finished and gone; the
        // loop then pumps it in the same pass.
        while (!streams.empty()) {
            Stream& stream = *streams.front();
            pumpStream(stream, &in_flight);
            // A file no longer there under its name is let go once the desk
            // holds all it held (a link that breaks before then brings the
            // rest from here); the desk then hears that it has gone.
            const bool drained = stream.state != State::Open || stream.sent >= fileSize(stream.fd);
            // A stopped stream waits for no more acks. A cut one still does, for the bytes that
            // went before the cut.
            const bool held = stream.state == State::Stopped || stream.acked >= stream.sent;
            if (!stream.replaced || !drained || !held) {
                break;
            }
            send({{QStringLiteral("t"), lab::message::gone}, {QStringLiteral("f"), name}});
            closeStream(stream);
            streams.pop_front();
        }
    }
}

void LabAgent::pumpStream(Stream& stream, qint64* in_flight) {
    if (stream.state == State::New) {
        // A file that left the folder before the desk heard of it (while
        // the link was down) is still open here: it goes too, then its end.
        send({{QStringLiteral("t"), lab::message::open},
              {QStringLiteral("f"), stream.name},
              {QStringLiteral("ino"), QString::number(stream.inode)},
              {QStringLiteral("size"), double(fileSize(stream.fd))},
              {QStringLiteral("initial"), stream.initial},
              {QStringLiteral("s"), double(++openings_)}});
        stream.state = State::Open;
        stream.opening = openings_;
        // 0 stands for not numbered yet: the first ack that names this opening brings the desk's
        // number.
        stream.generation = 0;
        stream.sent = stream.acked = stream.line = 0;
        stream.head.clear();
        stream.tail.clear();
    }
    const qint64 largest = lab::largestStream(stream.kind);
    while (stream.state == State::Open && *in_flight < options_.window) {
        const qint64 size = std::min(fileSize(stream.fd), largest);
        // The smallest of the three limits wins: with 5000 bytes left, pieces of at most 4000 and
        // 1000 free in the window, 1000 are read.
        const qint64 want =
            std::min<qint64>({size - stream.sent, lab::largestPiece, options_.window - *in_flight});
        if (want <= 0) {
            // There is room in the window here, so nothing left to send means the end of the file
            // or the size limit. Only a file that really goes beyond the limit is cut; one of
            // exactly that size stays open.
            if (size >= largest && fileSize(stream.fd) > largest) {
                send({{QStringLiteral("t"), lab::message::cut},
                      {QStringLiteral("f"), stream.name},
                      {QStringLiteral("o"), double(stream.sent)},
                      {QStringLiteral("why"), QStringLiteral("too large")}});
                stream.state = State::Cut;
                log_(QStringLiteral("%1: larger than %2 bytes; the rest is not sent")
                         .arg(stream.name)
                         .arg(largest));
            }
            return;
        }
        QByteArray piece = lab::readAt(stream.fd, stream.sent, want);
        if (piece.isEmpty()) {
            return;
        }
        bool too_long = false;
        if (lab::isLines(stream.kind)) {
            // The count goes on from the piece before, since a line may span several. With a limit
            // of 10 and 8 bytes so far, "abcd" is truncated to "ab", because the third byte would
            // make 11.
            qint64 line = stream.line;
            for (qsizetype i = 0; i < piece.size(); ++i) {
                line = piece[i] == '\n' ? 0 : line + 1;
                if (line > lab::longestLine) {
                    // The line's first longestLine bytes go; it and the rest
                    // of the file do not.
                    piece.truncate(i);
                    too_long = true;
                    break;
                }
            }
            stream.line = line > lab::longestLine ? lab::longestLine : line;
        }
        if (!piece.isEmpty()) {
            send({{QStringLiteral("t"), lab::message::data},
                  {QStringLiteral("f"), stream.name},
                  {QStringLiteral("o"), double(stream.sent)},
                  {QStringLiteral("d"), QString::fromLatin1(piece.toBase64())}});
            // Head and tail keep the bytes as they were sent, for stillAsSent() to compare with
            // the file later. The head stops growing at checkedBytes, while the tail moves along
            // with sent.
            if (stream.head.size() < lab::checkedBytes) {
                stream.head += piece.left(qsizetype(lab::checkedBytes) - stream.head.size());
            }
            keepTail(stream.tail, piece);
            stream.sent += piece.size();
            *in_flight += piece.size();
        }
        // The cut follows the data, so its offset counts the part of the line that was still sent.
        if (too_long) {
            send({{QStringLiteral("t"), lab::message::cut},
                  {QStringLiteral("f"), stream.name},
                  {QStringLiteral("o"), double(stream.sent)},
                  {QStringLiteral("why"), QStringLiteral("a line too long")}});
            stream.state = State::Cut;
            log_(QStringLiteral("%1: a line longer than %2 bytes; the rest is not sent")
                     .arg(stream.name)
                     .arg(lab::longestLine));
        }
    }
}

void LabAgent::sendLocks(bool always) {
    const QSet<quint64> locked = LabFolder::lockedInodes();
    QSet<QString> held;
    for (const auto& [name, streams] : streams_) {
        for (const auto& stream : streams) {
            if (stream->kind == lab::FileKind::Marker && !stream->replaced &&
                locked.contains(stream->inode)) {
                held.insert(name);
            }
        }
    }
    // Without a link the set is only remembered; the welcome sends the current one in any case.
    if (!welcomed_ || (!always && held == held_)) {
        held_ = held;
        return;
    }
    held_ = held;
    QStringList names(held.begin(), held.end());
    // A QSet has no fixed order; sorting makes equal sets give equal messages.
    names.sort();
    send({{QStringLiteral("t"), lab::message::locks},
          {QStringLiteral("held"), QJsonArray::fromStringList(names)}});
}

void LabAgent::closeStream(Stream& stream) {
    if (stream.fd >= 0) {
        ::close(stream.fd);
        // Marks the descriptor as closed, so a second call does not close a number the system may
        // have given to another file by then.
        stream.fd = -1;
    }
}

} // namespace vedalin::agent
