#pragma once

// A link between the lab and the desk that the test can cut: a TCP relay on
// this machine's loopback. Cut, it passes nothing either way and tells
// neither side of a close, as a pulled cable would; restored, what waited
// goes through, and connections that one side gave up meanwhile are closed.

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <list>
#include <memory>

namespace vedalin::testing {

class TcpCut {
public:
    explicit TcpCut(quint16 target) : target_(target) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = server_.nextPendingConnection()) {
                auto pair = std::make_unique<Pair>();
                pair->client.reset(client);
                Pair* p = pair.get();
                pairs_.push_back(std::move(pair));
                QObject::connect(client, &QTcpSocket::readyRead, [this, p] { pass(*p); });
                QObject::connect(client, &QTcpSocket::disconnected, [this, p] { ended(*p); });
                if (!cut_) {
                    connectUp(*p);
                }
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }

    void cut() { cut_ = true; }
    void restore() {
        cut_ = false;
        for (auto& p : pairs_) {
            if (!p->up) {
                connectUp(*p);
            }
            pass(*p);
            ended(*p);
        }
    }

private:
    struct Pair {
        std::unique_ptr<QTcpSocket> client;
        std::unique_ptr<QTcpSocket> up;
        bool done = false;
    };

    void connectUp(Pair& p) {
        p.up = std::make_unique<QTcpSocket>();
        QObject::connect(p.up.get(), &QTcpSocket::readyRead, [this, &p] { pass(p); });
        QObject::connect(p.up.get(), &QTcpSocket::disconnected, [this, &p] { ended(p); });
        QObject::connect(p.up.get(), &QTcpSocket::connected, [this, &p] { pass(p); });
        p.up->connectToHost(QHostAddress::LocalHost, target_);
    }
    void pass(Pair& p) {
        if (cut_ || p.done || !p.up || p.up->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        if (p.client->bytesAvailable() > 0) {
            p.up->write(p.client->readAll());
        }
        if (p.up->bytesAvailable() > 0) {
            p.client->write(p.up->readAll());
        }
    }
    void ended(Pair& p) {
        if (cut_ || p.done) {
            return;
        }
        const bool client_gone = p.client->state() == QAbstractSocket::UnconnectedState;
        const bool up_gone = p.up && p.up->state() == QAbstractSocket::UnconnectedState;
        if (client_gone || up_gone) {
            p.done = true;
            p.client->abort();
            if (p.up) {
                p.up->abort();
            }
        }
    }

    quint16 target_;
    QTcpServer server_;
    bool cut_ = false;
    std::list<std::unique_ptr<Pair>> pairs_;
};

} // namespace vedalin::testing
