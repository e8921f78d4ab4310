#include "archive.h"

#include "archive_import.h"
#include "archive_sql.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>
#include <atomic>

namespace vedalin {

using namespace archive_sql;

namespace {

constexpr int busyTimeoutMs = 60000;

QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("vedalin-archive-%1").arg(counter.fetch_add(1));
}

// The password of a server address, or empty.
QString passwordOf(const QString& location) {
    return isPostgresUrl(location) ? QUrl(location).password() : QString();
}

} // namespace

Archive::Archive(QString connection, bool postgres)
    : connection_(std::move(connection)), postgres_(postgres) {}

Archive::~Archive() {
    // The prepared statements go before the connection they were made on.
    abandonFile();
    statements_.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

QSqlDatabase Archive::database() const {
    return QSqlDatabase::database(connection_, false);
}

bool Archive::isServer(const QString& location) {
    return isPostgresUrl(location);
}

QString Archive::displayLocation(const QString& location) {
    if (!isPostgresUrl(location)) {
        return location;
    }
    // By hand rather than through QUrl, so that an address QUrl cannot read
    // loses its password too: "scheme://user:password@host..." without
    // ":password".
    const qsizetype authority = location.indexOf(QStringLiteral("://")) + 3;
    qsizetype end = location.indexOf(u'/', authority);
    if (end < 0) {
        end = location.size();
    }
    const qsizetype at = location.lastIndexOf(u'@', end - 1);
    if (at < authority) {
        return location;
    }
    const qsizetype colon = location.indexOf(u':', authority);
    if (colon < 0 || colon > at) {
        return location;
    }
    return location.left(colon) + location.mid(at);
}

std::unique_ptr<Archive> Archive::open(const QString& location, QString* error, Opening opening,
                                       const QString& given_password) {
    const bool postgres = isPostgresUrl(location);
    const QString in_address = passwordOf(location);
    const QString password = !in_address.isEmpty() || !postgres ? in_address : given_password;
    // Whatever a driver says, the password is not in it.
    const auto withoutPassword = [&password](QString text) {
        if (!password.isEmpty()) {
            text.replace(password, QStringLiteral("***"));
        }
        return text;
    };
    const QString driver = postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        *error = QStringLiteral("липсва драйверът %1 на Qt (пакет %2)")
                     .arg(driver, postgres ? QStringLiteral("libqt6sql6-psql")
                                           : QStringLiteral("libqt6sql6-sqlite"));
        return nullptr;
    }
    if (!postgres && opening == Opening::ExistingOnly && !QFileInfo(location).isFile()) {
        *error = QStringLiteral("няма такъв архив (архивът се създава с import)");
        return nullptr;
    }
    std::unique_ptr<Archive> archive(new Archive(nextConnectionName(), postgres));
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, archive->connection_);
    if (postgres) {
        const QUrl url(location);
        const QString name = url.path().mid(1);
        if (!url.isValid() || name.isEmpty()) {
            *error = QStringLiteral("адресът трябва да има вида "
                                    "postgresql://потребител@сървър/база");
            return nullptr;
        }
        db.setDatabaseName(name);
        db.setHostName(url.host());
        if (url.port() > 0) {
            db.setPort(url.port());
        }
        db.setUserName(url.userName());
        db.setPassword(password);
        // libpq's own parameters, such as sslmode=require.
        QStringList options;
        for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            options << key + u'=' + value;
        }
        db.setConnectOptions(options.join(u';'));
    } else {
        db.setDatabaseName(location);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    }
    if (!db.open()) {
        *error = withoutPassword(sqlError(db.lastError()));
        return nullptr;
    }
    if (!postgres && !tuneSqlite(db, error)) {
        return nullptr;
    }
    if (!archive->prepareTables(opening, error)) {
        *error = withoutPassword(*error);
        return nullptr;
    }
    return archive;
}

} // namespace vedalin
