#include "platform/fallback_folders.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace vedalin {

namespace {

// Room for an account's entry where the system names no size.
constexpr size_t accountEntryRoom = 16384;

// The account's entry; false when the user has none.
bool account(uid_t user, QString* name, QString* home) {
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : accountEntryRoom);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return false;
    }
    *name = QString::fromLocal8Bit(entry.pw_name);
    *home = QString::fromLocal8Bit(entry.pw_dir);
    return true;
}

bool plainName(const QString& name) {
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'.' || c == u'_' || c == u'-';
    });
}

} // namespace

QString userFileTag(uid_t user) {
    QString name;
    QString home;
    if (account(user, &name, &home) && plainName(name)) {
        return name;
    }
    return QString::number(user);
}

QString fallbackFilePath(const FallbackFolder& folder, const QString& file_name, uid_t user) {
    const QDir dir(folder.path);
    if (!folder.shared) {
        return QDir::toNativeSeparators(dir.filePath(file_name));
    }
    const QFileInfo name(file_name);
    return QDir::toNativeSeparators(
        dir.filePath(name.completeBaseName() + u'-' + userFileTag(user) + u'.' + name.suffix()));
}

QList<FallbackFolder> accountFallbackFolders(uid_t user) {
    QList<FallbackFolder> folders;
    QString name;
    QString home;
    if (account(user, &name, &home) && !home.isEmpty()) {
        folders << FallbackFolder{home, false};
    }
    folders << FallbackFolder{sharedFallbackFolder, true};
    return folders;
}

} // namespace vedalin
