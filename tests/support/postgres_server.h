#pragma once

// A PostgreSQL server that a test starts for itself (the school's archive).

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vedalin::testing {

// The newest installed server's programs, e.g. /usr/lib/postgresql/15/bin.
inline QString serverPrograms() {
    QString best;
    QVersionNumber best_version;
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    for (const QString& version : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString bin = root.filePath(version + QStringLiteral("/bin"));
        const QVersionNumber number = QVersionNumber::fromString(version);
        if (QFile::exists(bin + QStringLiteral("/initdb")) && number > best_version) {
            best = bin;
            best_version = number;
        }
    }
    return best;
}

inline int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// A PostgreSQL server of the tests' own, in a temporary folder, on a free
// port of the loopback, as an unprivileged user (the server refuses root).
// With a password, a connection over the network must give it (the user
// "vedalin"); without, none is asked.
class PostgresServer {
public:
    // Empty when it started; else why not.
    QString start(const QString& password = {}) {
        password_ = password;
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            return QStringLiteral("Qt's PostgreSQL driver is not installed (libqt6sql6-psql)");
        }
        bin_ = serverPrograms();
        if (bin_.isEmpty()) {
            return QStringLiteral("no PostgreSQL server is installed (Debian package postgresql)");
        }
        if (!folder_.isValid()) {
            return QStringLiteral("no temporary folder");
        }
        if (geteuid() == 0) {
            // The server will not run as root: it runs as nobody, who must
            // own its folder.
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || ::chown(QFile::encodeName(folder_.path()).constData(), nobody->pw_uid,
                                   nobody->pw_gid) != 0) {
                return QStringLiteral("cannot hand the server's folder to the user nobody");
            }
            as_other_user_ = true;
        }
        port_ = freePort();
        QString output;
        QStringList init{QStringLiteral("-D"),          data(),
                         QStringLiteral("-U"),          QStringLiteral("vedalin"),
                         QStringLiteral("-E"),          QStringLiteral("UTF8"),
                         QStringLiteral("--no-locale"), QStringLiteral("--no-sync")};
        if (password.isEmpty()) {
            init << QStringLiteral("-A") << QStringLiteral("trust");
        } else {
            const QString file = folder_.filePath(QStringLiteral("password"));
            QFile pw(file);
            if (!pw.open(QIODevice::WriteOnly) || pw.write(password.toUtf8() + '\n') < 0) {
                return QStringLiteral("cannot write the password's file");
            }
            pw.close();
            if (as_other_user_) {
                const passwd* nobody = getpwnam("nobody");
                if (!nobody || ::chown(QFile::encodeName(file).constData(), nobody->pw_uid,
                                       nobody->pw_gid) != 0) {
                    return QStringLiteral("cannot hand the password's file to nobody");
                }
            }
            init << QStringLiteral("--auth-local=trust")
                 << QStringLiteral("--auth-host=scram-sha-256")
                 << QStringLiteral("--pwfile=") + file;
        }
        if (!run(QStringLiteral("initdb"), init, &output)) {
            return QStringLiteral("initdb failed: ") + output;
        }
        const QString options =
            QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                .arg(port_)
                .arg(folder_.path());
        if (!run(QStringLiteral("pg_ctl"),
                 {QStringLiteral("-D"), data(), QStringLiteral("-l"),
                  folder_.filePath(QStringLiteral("log")), QStringLiteral("-w"),
                  QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-o"), options,
                  QStringLiteral("start")},
                 &output)) {
            return QStringLiteral("the server did not start: ") + output;
        }
        started_ = true;
        return QString();
    }

    int port() const { return port_; }

    void stop() {
        if (started_) {
            QString output;
            run(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), data(), QStringLiteral("-m"), QStringLiteral("immediate"),
                 QStringLiteral("stop")},
                &output);
            started_ = false;
        }
    }

    // A new, empty database on the server, as an archive location.
    QString newDatabase(const QString& name) {
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
            db.setHostName(QStringLiteral("127.0.0.1"));
            db.setPort(port_);
            db.setUserName(QStringLiteral("vedalin"));
            db.setPassword(password_);
            db.setDatabaseName(QStringLiteral("postgres"));
            EXPECT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec(QStringLiteral("CREATE DATABASE ") + name));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("admin"));
        return QStringLiteral("postgresql://vedalin@127.0.0.1:%1/%2").arg(port_).arg(name);
    }

private:
    QString data() const { return folder_.filePath(QStringLiteral("data")); }

    bool run(const QString& program, const QStringList& args, QString* output) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString path = bin_ + u'/' + program;
        if (as_other_user_) {
            process.start(QStringLiteral("runuser"),
                          QStringList{QStringLiteral("-u"), QStringLiteral("nobody"),
                                      QStringLiteral("--"), path} +
                              args);
        } else {
            process.start(path, args);
        }
        const bool finished = process.waitForFinished(120000);
        *output = QString::fromLocal8Bit(process.readAll());
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    QTemporaryDir folder_;
    QString password_;
    QString bin_;
    bool as_other_user_ = false;
    bool started_ = false;
    int port_ = 0;
};

} // namespace vedalin::testing
