#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace vedalin::e2e {

// A D-Bus session bus of the test's own with the accessibility bus on it,
// as a desktop with a screen reader has them: dbus-daemon, and the AT-SPI
// bus launcher (with its registry) started by asking the session bus for
// the accessibility bus. Ends with the test; what it started ends with it.
class AccessibilityBus {
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // Empty when the buses run; otherwise why not.
    QString failure() const { return failure_; }
    // env with the session bus in it.
    QProcessEnvironment with(QProcessEnvironment env) const;
    // What a program started on this bus needs to speak to a screen reader:
    // the bus, and Qt's accessibility bridge on as a running screen reader
    // turns it on.
    QProcessEnvironment bridge() const;

private:
    QString address_;
    QString failure_;
    std::unique_ptr<QProcess> daemon_;
};

// What a screen reader hears of a program, through AT-SPI: the script
// atspi_reader.py, which prints each event of the program, and the tree or
// the focused object when asked, one JSON object a line.
class ScreenReader {
public:
    // env: the X server's and the bus's.
    explicit ScreenReader(const QProcessEnvironment& env);
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // Empty when it listens; otherwise why not (no pyatspi, say).
    QString failure() const { return failure_; }

    // The program's accessible tree, and its object that has the keyboard;
    // empty objects when there is none.
    QJsonObject tree(const QString& application);
    QJsonObject focus(const QString& application);

    using Match = std::function<bool(const QJsonObject& event)>;
    // The first event from here on that matches, within a few seconds; the
    // events before it are passed over. nullopt when none comes.
    std::optional<QJsonObject> waitForEvent(const Match& match);
    // Every event come so far is passed over: what the next key does is told
    // after it.
    void forget();
    // The events passed over since the last match, for a failure's message.
    QString eventsSeen() const;

private:
    std::optional<QJsonObject> nextLine(int timeout_ms);
    QJsonObject ask(const QString& command, const QString& key);

    QProcess process_;
    QString failure_;
    QList<QJsonObject> pending_;
    QStringList seen_;
};

// An event of this type (its beginning: "object:state-changed:checked")
// from an object of this role (any, when empty) whose name begins with name.
ScreenReader::Match eventOf(const QString& type, const QString& role, const QString& name,
                            std::optional<int> detail = std::nullopt);

// The children of a node, and the first node of the tree (depth first)
// with this role and name; an empty object when none.
QList<QJsonObject> children(const QJsonObject& node);
QString nameOf(const QJsonObject& node);
QString roleOf(const QJsonObject& node);
QString textOf(const QJsonObject& node);
QJsonObject findNode(const QJsonObject& tree, const QString& role, const QString& name);
bool hasState(const QJsonObject& node, const QString& state);

// Waits for an event, failing the test with the events that came instead;
// the event, or an empty object.
QJsonObject expectEvent(ScreenReader& reader, const QString& type, const QString& role,
                        const QString& name, std::optional<int> detail = std::nullopt);

// A message box as the reader has it once one of its buttons took the
// keyboard: an alert of that name over the program's window, each of the
// texts a label in it, each of the buttons a push button in it. The tree
// read then, for more checks.
QJsonObject expectAlert(ScreenReader& reader, const QString& application, const QString& title,
                        const QStringList& texts, const QStringList& buttons);

} // namespace vedalin::e2e
