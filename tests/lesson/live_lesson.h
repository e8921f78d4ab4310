#pragma once

// A lesson run in the test's own event loop: the server on a free port of
// this machine's loopback and, for each machine, an agent on its lab folder.

#include "lab_agent.h"
#include "lesson_fixture.h"
#include "lesson_server.h"

#include <QFile>
#include <map>

namespace vedalin::testing {

class LiveLesson {
public:
    explicit LiveLesson(int machines) : lab(machines) {}

    lesson::LessonSettings settings() const {
        lesson::LessonSettings s;
        s.port = 0;
        s.address = QHostAddress::LocalHost;
        s.heartbeat = std::chrono::milliseconds(300);
        s.handshake_timeout = std::chrono::milliseconds(1000);
        return s;
    }
    void openServer() {
        server =
            std::make_unique<lesson::LessonServer>(lab.keys(0), lab.lessonFolder(), settings());
        QString error;
        ASSERT_TRUE(server->open(&error)) << error.toStdString();
    }
    void startAgent(int i) {
        agent::AgentOptions options;
        options.rescan = std::chrono::milliseconds(200);
        options.first_retry = std::chrono::milliseconds(100);
        options.longest_retry = std::chrono::milliseconds(400);
        agents[i] = std::make_unique<agent::LabAgent>(lab.agentConfig(i, server->port()), options,
                                                      [](const QString&) {});
        QString error;
        ASSERT_TRUE(agents[i]->start(&error)) << error.toStdString();
    }
    void stopAgent(int i) { agents.erase(i); }

    lesson::MachineState row(int i) const { return *server->machine(TestLab::name(i)); }
    QString state(int i) const { return row(i).statusText(); }
    // Waits until machine i's row says text.
    bool waitForState(int i, const QString& text, int msecs = 5000) const {
        return waitFor([&] { return state(i) == text; }, msecs);
    }
    QString deskPath(int i, const QString& name) const {
        return QDir(lab.lessonFolder()).filePath(TestLab::name(i) + u'/' + name);
    }
    QString mirror(int i, const QString& name) const {
        return QDir(server->importFolder()).filePath(TestLab::name(i) + u'/' + name);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Waits until the desk's copy of machine i's file holds bytes.
    bool waitForMirror(int i, const QString& name, const QByteArray& bytes,
                       int msecs = 5000) const {
        return waitFor([&] { return bytesOf(mirror(i, name)) == bytes; }, msecs);
    }

    TestLab lab;
    std::unique_ptr<lesson::LessonServer> server;
    std::map<int, std::unique_ptr<agent::LabAgent>> agents;
};

} // namespace vedalin::testing
