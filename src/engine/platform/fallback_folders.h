#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace vedalin {

// A folder the result lines go to when the test folder refuses them.
struct FallbackFolder {
    QString path;
    // Every user of the machine may write there (/var/tmp): each user's
    // file bears the user's name, so that one student's file never stands
    // in another's way, and only a regular file of the user's own is
    // written to, never one that another user made (who could change the
    // results in it) or a link.
    bool shared = false;

    bool operator==(const FallbackFolder&) const = default;
};

// The folder every user may write and that outlives a restart.
inline const QString sharedFallbackFolder = QStringLiteral("/var/tmp");

// A user's name in the file names of a shared folder: the login name when it
// is made of letters, digits, '.', '_' and '-' alone, else the user's number.
QString userFileTag(uid_t user);

// Where a user's result file of that name goes in the folder: the name
// itself, or in a shared folder the name with "-" and the user's tag before
// its extension (/var/tmp/IN_OHRA00-ivan.CSV).
QString fallbackFilePath(const FallbackFolder& folder, const QString& file_name, uid_t user);

// The fallback folders of a user of this machine, in the order the program
// tries them: the home folder of the user's account, then the shared folder.
QList<FallbackFolder> accountFallbackFolders(uid_t user);

} // namespace vedalin
