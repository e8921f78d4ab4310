/*
 * Sets up a private session bus and runs a script on it that reports accessibility events as lines
 * of JSON, then gives tests the means to wait for and check them. Events and answers to commands
 * share one output stream, so a line that comes while an answer is awaited goes to a queue, and
 * waitForEvent empties that queue before it reads further. Constructors report trouble through
 * failure(), which has to be looked at before anything else is used. The free functions at the end
 * work on the parsed JSON alone or combine a wait with test expectations.
 */
#include "screen_reader.h"

#include "x_server.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace vedalin::e2e {

namespace {

// Also bounds how long the destructors wait for a process to end before and after killing it.
constexpr int startMs = 15000;
// Covers the whole wait for a match, not the gap between two events.
constexpr int eventMs = 8000;
constexpr int answerMs = 15000;

} // namespace

AccessibilityBus::AccessibilityBus() : daemon_(std::make_unique<QProcess>()) {
    endWithThisProcess(*daemon_);
    daemon_->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!daemon_->waitForStarted(startMs)) {
        failure_ = QStringLiteral("dbus-daemon cannot be started: ") + daemon_->errorString();
        return;
    }
    const QDeadlineTimer deadline(startMs);
    QByteArray line;
    // The address may arrive in pieces, so output is gathered up to the line's end. The short
    // waits let the loop notice a daemon that has quit; with nothing printed, the address stays
    // empty and is reported below.
    while (!line.contains('\n') && !deadline.hasExpired() &&
           daemon_->state() == QProcess::Running) {
        daemon_->waitForReadyRead(100);
        line += daemon_->readAllStandardOutput();
    }
    address_ = QString::fromUtf8(line).trimmed();
    if (address_.isEmpty()) {
        failure_ = QStringLiteral("dbus-daemon gave no address");
        return;
    }
    // Asking for the accessibility bus starts it (at-spi-bus-launcher), as a
    // screen reader's start does on a desktop.
    QProcess ask;
    ask.setProcessEnvironment(with(QProcessEnvironment::systemEnvironment()));
    ask.start(QStringLiteral("dbus-send"),
              {QStringLiteral("--session"), QStringLiteral("--print-reply"),
               QStringLiteral("--dest=org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
               QStringLiteral("org.a11y.Bus.GetAddress")});
    // waitForFinished is false both on a timeout and when dbus-send could not be started; the
    // other two checks catch a crash and an error reply.
    if (!ask.waitForFinished(startMs) || ask.exitStatus() != QProcess::NormalExit ||
        ask.exitCode() != 0) {
        failure_ = QStringLiteral("no accessibility bus (at-spi-bus-launcher): ") +
                   QString::fromUtf8(ask.readAllStandardError()).trimmed();
    }
}

AccessibilityBus::~AccessibilityBus() {
    // After a failed start there is no process to end. Otherwise it is asked to end first, and
    // killed only when it does not do so in time.
    if (daemon_->state() == QProcess::Running) {
        daemon_->terminate();
        if (!daemon_->waitForFinished(startMs)) {
            daemon_->kill();
            daemon_->waitForFinished(startMs);
        }
    }
}

QProcessEnvironment AccessibilityBus::with(QProcessEnvironment env) const {
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    // A value inherited from the desktop would lead programs to that accessibility bus, past the
    // one reached through this session bus.
    env.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    return env;
}

QProcessEnvironment AccessibilityBus::bridge() const {
    // Starts from an empty environment, so the result holds only the additions for a program and
    // nothing of the system's variables.
    QProcessEnvironment env = with(QProcessEnvironment());
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return env;
}

ScreenReader::ScreenReader(const QProcessEnvironment& env) {
    endWithThisProcess(process_);
    process_.setProcessEnvironment(env);
    // Errors of the script go to the test's own error output, which keeps its standard output to
    // the lines that nextLine parses.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The system's Python, which has the AT-SPI bindings (python3-pyatspi).
    process_.start(QStringLiteral(VEDALIN_SYSTEM_PYTHON),
                   {QStringLiteral(VEDALIN_E2E_DIR "/atspi_reader.py")});
    if (!process_.waitForStarted(startMs)) {
        failure_ = QStringLiteral("the AT-SPI reader cannot be started: ") + process_.errorString();
        return;
    }
    // The first line is a handshake: either a reason under "unavailable" or a true "ready". A line
    // that is not JSON parses to an empty object and so ends in the last branch.
    const std::optional<QJsonObject> first = nextLine(startMs);
    if (!first) {
        failure_ = QStringLiteral("the AT-SPI reader said nothing");
    } else if (first->contains(QStringLiteral("unavailable"))) {
        failure_ = QStringLiteral("no AT-SPI for Python: ") +
                   first->value(QStringLiteral("unavailable")).toString();
    } else if (!first->value(QStringLiteral("ready")).toBool()) {
        failure_ = QStringLiteral("the AT-SPI reader began with something else");
    }
}

ScreenReader::~ScreenReader() {
    if (process_.state() == QProcess::Running) {
        process_.write("quit\n");
        if (!process_.waitForFinished(startMs)) {
            process_.kill();
            process_.waitForFinished(startMs);
        }
    }
}

// Gives nullopt when no whole line came in time or the script has ended. A line that cannot be
// parsed still counts as a line and gives an empty object.
std::optional<QJsonObject> ScreenReader::nextLine(int timeout_ms) {
    const QDeadlineTimer deadline(timeout_ms);
    while (!process_.canReadLine()) {
        if (deadline.hasExpired() || process_.state() != QProcess::Running) {
            // What has come meanwhile, however short the wait.
            process_.waitForReadyRead(0);
            if (process_.canReadLine()) {
                break;
            }
            return std::nullopt;
        }
        // Waits in slices of at most 100 ms, cut to the time left: with 30 ms to go it waits 30.
        process_.waitForReadyRead(int(std::min<qint64>(100, deadline.remainingTime())));
    }
    const QByteArray line = process_.readLine();
    return QJsonDocument::fromJson(line).object();
}

// The answer is known by its key, since events may be printed between the command and the answer.
// An empty object means that none came in time, the script ended, or the answer itself was empty.
QJsonObject ScreenReader::ask(const QString& command, const QString& key) {
    process_.write(command.toUtf8() + '\n');
    const QDeadlineTimer deadline(answerMs);
    while (!deadline.hasExpired()) {
        const std::optional<QJsonObject> line = nextLine(int(deadline.remainingTime()));
        if (!line) {
            break;
        }
        if (line->contains(key)) {
            return line->value(key).toObject();
        }
        // Kept in order of arrival for waitForEvent: if two events precede the tree, both are
        // queued and the tree is returned.
        pending_ << *line;
    }
    return {};
}

QJsonObject ScreenReader::tree(const QString& application) {
    return ask(QStringLiteral("tree ") + application, QStringLiteral("tree"));
}

QJsonObject ScreenReader::focus(const QString& application) {
    return ask(QStringLiteral("focus ") + application, QStringLiteral("focus"));
}

std::optional<QJsonObject> ScreenReader::waitForEvent(const Match& match) {
    const QDeadlineTimer deadline(eventMs);
    while (true) {
        // The queue is gone through before the deadline is checked, so an event already received
        // is matched even when time has run out. Each event taken is used up, matching or not.
        while (!pending_.isEmpty()) {
            const QJsonObject event = pending_.takeFirst();
            seen_ << QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact));
            if (match(event)) {
                // The record starts anew after a match; after a failed wait it stays, for
                // eventsSeen to show.
                seen_.clear();
                return event;
            }
        }
        if (deadline.hasExpired()) {
            return std::nullopt;
        }
        const std::optional<QJsonObject> line = nextLine(int(deadline.remainingTime()));
        if (!line) {
            return std::nullopt;
        }
        pending_ << *line;
    }
}

void ScreenReader::forget() {
    // A zero timeout takes only what has already arrived; an event still on its way will be seen
    // by the next wait.
    while (nextLine(0)) {
    }
    pending_.clear();
    seen_.clear();
}

QString ScreenReader::eventsSeen() const {
    return seen_.join(u'\n');
}

ScreenReader::Match eventOf(const QString& type, const QString& role, const QString& name,
                            std::optional<int> detail) {
    // Captures copies, so the matcher may outlive the arguments. An empty name matches any, as
    // every string begins with the empty one. An event without "detail1" reads as 0 and so matches
    // a detail of 0.
    return [=](const QJsonObject& e) {
        return e.value(QStringLiteral("event")).toString().startsWith(type) &&
               (role.isEmpty() || e.value(QStringLiteral("role")).toString() == role) &&
               e.value(QStringLiteral("name")).toString().startsWith(name) &&
               (!detail || e.value(QStringLiteral("detail1")).toInt() == *detail);
    };
}

QList<QJsonObject> children(const QJsonObject& node) {
    QList<QJsonObject> out;
    for (const QJsonValue& child : node.value(QStringLiteral("children")).toArray()) {
        out << child.toObject();
    }
    return out;
}

QString nameOf(const QJsonObject& node) {
    return node.value(QStringLiteral("name")).toString();
}

QString roleOf(const QJsonObject& node) {
    return node.value(QStringLiteral("role")).toString();
}

QString textOf(const QJsonObject& node) {
    return node.value(QStringLiteral("text")).toString();
}

// Unlike eventOf, compares the whole name, and a node is tested before its children.
QJsonObject findNode(const QJsonObject& tree, const QString& role, const QString& name) {
    if (tree.value(QStringLiteral("role")).toString() == role &&
        tree.value(QStringLiteral("name")).toString() == name) {
        return tree;
    }
    for (const QJsonObject& child : children(tree)) {
        const QJsonObject found = findNode(child, role, name);
        if (!found.isEmpty()) {
            return found;
        }
    }
    return {};
}

bool hasState(const QJsonObject& node, const QString& state) {
    // A node without "states" gives false, and so does the empty object findNode returns when
    // nothing matches.
    return node.value(QStringLiteral("states")).toArray().contains(state);
}

QJsonObject expectEvent(ScreenReader& reader, const QString& type, const QString& role,
                        const QString& name, std::optional<int> detail) {
    const std::optional<QJsonObject> event = reader.waitForEvent(eventOf(type, role, name, detail));
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void; the
    // test goes on with an empty object.
    EXPECT_TRUE(event) << "no " << type.toStdString() << " of the " << role.toStdString() << " \""
                       << name.toStdString() << "\"; the events were:\n"
                       << reader.eventsSeen().toStdString();
    return event.value_or(QJsonObject());
}

QJsonObject expectAlert(ScreenReader& reader, const QString& application, const QString& title,
                        const QStringList& texts, const QStringList& buttons) {
    const QString button = QStringLiteral("push button");
    // The tree is read only after this event, when the box is known to be up. Any of the captions
    // will do, so eventOf, which takes one name, does not serve here.
    const std::optional<QJsonObject> answer = reader.waitForEvent([&](const QJsonObject& e) {
        return e.value(QStringLiteral("event")).toString() == QStringLiteral("focus:") &&
               roleOf(e) == button && buttons.contains(nameOf(e));
    });
    EXPECT_TRUE(answer) << "no button of a box took the keyboard; the events were:\n"
                        << reader.eventsSeen().toStdString();
    const QJsonObject tree = reader.tree(application);
    const QJsonObject box = findNode(tree, QStringLiteral("alert"), title);
    EXPECT_FALSE(box.isEmpty()) << "no alert named " << title.toStdString();
    // If the box was not found, the searches run in an empty object, so each text and button is
    // reported missing too.
    for (const QString& text : texts) {
        EXPECT_FALSE(findNode(box, QStringLiteral("label"), text).isEmpty())
            << "the box's text is not read as " << text.toStdString();
    }
    for (const QString& caption : buttons) {
        EXPECT_FALSE(findNode(box, button, caption).isEmpty())
            << "no button " << caption.toStdString();
    }
    return tree;
}

} // namespace vedalin::e2e
