// The school-wide archive on a PostgreSQL server that the tests start in a
// folder of their own (as an unprivileged user: the server refuses root).
#include "tool.h"

#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>
#include <QVersionNumber>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vedalin;
using namespace vedalin::testing;

namespace {

// The newest installed server's programs, e.g. /usr/lib/postgresql/15/bin.
QString serverPrograms() {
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

int freePort() {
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

// One server for all the tests of the suite.
class Server {
public:
    // Empty when it started; else why not.
    QString start() {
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
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data(), QStringLiteral("-U"), QStringLiteral("vedalin"),
                  QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                  QStringLiteral("UTF8"), QStringLiteral("--no-locale"),
                  QStringLiteral("--no-sync")},
                 &output)) {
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
    QString bin_;
    bool as_other_user_ = false;
    bool started_ = false;
    int port_ = 0;
};

} // namespace

class PostgresArchive : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = new Server;
        why_not = server->start();
    }
    static void TearDownTestSuite() {
        server->stop();
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!why_not.isEmpty()) {
            GTEST_SKIP() << "PostgreSQL archive not tested: " << why_not.toStdString();
        }
    }

    static Server* server;
    static QString why_not;
};

Server* PostgresArchive::server = nullptr;
QString PostgresArchive::why_not;

TEST_F(PostgresArchive, HoldsWhatTheSqliteArchiveHolds) {
    const QString pg = server->newDatabase(QStringLiteral("lab"));
    QTemporaryDir dir;
    const QString sqlite = dir.filePath(QStringLiteral("archive.sqlite"));
    const QString lab = fixturePath(QStringLiteral("lab"));
    for (const QString& db : {pg, sqlite}) {
        const ToolResult r = runTool({QStringLiteral("import"), QStringLiteral("--db"), db, lab});
        EXPECT_EQ(r.code, 3) << r.err.toStdString();
        EXPECT_EQ(importTotals(r.out), (QList<int>{6, 9, 1, 1, 2}));
    }
    const QStringList in_pg = describeRuns(archiveRuns(pg));
    EXPECT_EQ(in_pg.size(), 9);
    EXPECT_EQ(in_pg, describeRuns(archiveRuns(sqlite)));
    EXPECT_EQ(archiveRuns(pg, choice(QString(), QStringLiteral("10б"), QDate(2026, 3, 11))).size(),
              3);

    const ToolResult report =
        runTool({QStringLiteral("report"), QStringLiteral("--db"), pg, QStringLiteral("--out"),
                 dir.filePath(QStringLiteral("report"))});
    EXPECT_EQ(report.code, 0) << report.err.toStdString();
    EXPECT_TRUE(report.out.startsWith(QStringLiteral("Справка за 9 работи")));
}

TEST_F(PostgresArchive, TwoImportsOfTheSameFilesAtOnce) {
    const QString pg = server->newDatabase(QStringLiteral("school"));
    QTemporaryDir dir;
    makeBusyLab(dir.path(), 20, 25);
    checkTwoImportsAtOnce(pg, dir.path(), 500);
}

TEST_F(PostgresArchive, AServerThatIsNotThereIsReported) {
    const ToolResult r =
        runTool({QStringLiteral("import"), QStringLiteral("--db"),
                 QStringLiteral("postgresql://vedalin@127.0.0.1:%1/lab").arg(freePort()),
                 fixturePath(QStringLiteral("lab"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("архивът не може да бъде отворен")))
        << r.err.toStdString();
}

// The ways a run is recognised, completed, joined and removed give the same
// archive on the server as in an SQLite file.
TEST_F(PostgresArchive, RecognisesRunsAsTheSqliteArchiveDoes) {
    const QString pg = server->newDatabase(QStringLiteral("crafted"));
    QTemporaryDir dir;
    const QString sqlite = dir.filePath(QStringLiteral("archive.sqlite"));
    const CopiedEarly copies = runCopiedEarly();
    const QString split = splitCopy(dir.filePath(QStringLiteral("split")));
    const QList<QStringList> imports{
        {fixturePath(QStringLiteral("same_second"))},
        {split + QStringLiteral("/pc07-home")},
        {split + QStringLiteral("/pc07/TEST")},
        {fixturePath(QStringLiteral("orphan"))},
        {writeFileIn(dir, QStringLiteral("early.CSV"), copies.early)},
        {writeFileIn(dir, QStringLiteral("late.CSV"), copies.whole),
         fixturePath(QStringLiteral("same_second"))},
    };
    QList<QList<int>> totals[2];
    for (int i = 0; i < 2; ++i) {
        const QString db = i == 0 ? pg : sqlite;
        for (const QStringList& paths : imports) {
            const ToolResult r =
                runTool(QStringList{QStringLiteral("import"), QStringLiteral("--db"), db} + paths);
            EXPECT_LE(r.code, 3) << r.err.toStdString();
            totals[i] << importTotals(r.out);
        }
        const ToolResult removed =
            runTool({QStringLiteral("remove"), QStringLiteral("--db"), db, QStringLiteral("--name"),
                     QStringLiteral("олга маринова"), QStringLiteral("--yes")});
        EXPECT_EQ(removed.code, 0) << removed.err.toStdString();
    }
    EXPECT_EQ(totals[0], totals[1]);
    // Two anonymous runs, Мария joined, Никола, the completed run.
    const QStringList in_pg = describeRuns(archiveRuns(pg));
    EXPECT_EQ(in_pg.size(), 5);
    EXPECT_EQ(in_pg, describeRuns(archiveRuns(sqlite)));
    EXPECT_EQ(archiveRuns(pg, choice(QStringLiteral("abc"), QStringLiteral("10В"))).size(), 4);
}

TEST_F(PostgresArchive, AnArchiveOfTheFirstVersionIsBroughtUpToDate) {
    const QString pg = server->newDatabase(QStringLiteral("old"));
    const QUrl url(pg);
    checkFirstVersionArchive(pg, [&](const QString& connection) {
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        sql.setHostName(url.host());
        sql.setPort(url.port());
        sql.setUserName(url.userName());
        sql.setDatabaseName(url.path().mid(1));
        return sql;
    });
    // report and export do not make an archive on the server either.
    const ToolResult missing = runTool({QStringLiteral("export"), QStringLiteral("--db"),
                                        server->newDatabase(QStringLiteral("empty")),
                                        QStringLiteral("--csv"), QStringLiteral("/dev/null")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("няма таблица runs")))
        << missing.err.toStdString();
}

// Whatever goes wrong with a server, the password in its address is never
// shown (no server needed: nothing listens on the port).
TEST(PostgresAddress, APasswordIsNeverShown) {
    const QString secret = QStringLiteral("Sekret-Parola-7");
    const QString address =
        QStringLiteral("postgresql://vedalin:%1@127.0.0.1:%2/lab").arg(secret).arg(freePort());
    EXPECT_EQ(Archive::displayLocation(address),
              QStringLiteral("postgresql://vedalin@127.0.0.1:%1/lab").arg(QUrl(address).port()));
    QTemporaryDir dir;
    for (const QStringList& command :
         {QStringList{QStringLiteral("import"), fixturePath(QStringLiteral("orphan"))},
          QStringList{QStringLiteral("report"), QStringLiteral("--out"), dir.path()},
          QStringList{QStringLiteral("export"), QStringLiteral("--csv"),
                      dir.filePath(QStringLiteral("x.csv"))},
          QStringList{QStringLiteral("remove"), QStringLiteral("--class"),
                      QStringLiteral("10а")}}) {
        const ToolResult r = runTool(command + QStringList{QStringLiteral("--db"), address});
        EXPECT_EQ(r.code, 1) << command.first().toStdString();
        EXPECT_FALSE(r.err.contains(secret)) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(secret)) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("postgresql://vedalin@127.0.0.1:")))
            << r.err.toStdString();
    }
    // An address the URL reader cannot take keeps its password to itself too.
    EXPECT_EQ(Archive::displayLocation(QStringLiteral("postgres://u:p a s s@h st/db")),
              QStringLiteral("postgres://u@h st/db"));
}
