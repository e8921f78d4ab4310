#pragma once

#include <QString>
#include <QStringList>
#include <cerrno>

namespace vedalin::desk {

// What the desk cannot do for want of rights it says as the command the
// teacher runs as root; it never asks for a password itself.

// Whether a failure is one of rights: the teacher may not write there.
inline bool wantsRights(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// A word of a shell command as the shell takes it back whatever it holds.
inline QString shellWord(const QString& word) {
    static const QString plain =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./=:+,");
    bool simple = !word.isEmpty();
    for (const QChar c : word) {
        simple = simple && plain.contains(c);
    }
    if (simple) {
        return word;
    }
    QString quoted = word;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

// The command line of words, run as root.
inline QString rootCommand(const QStringList& words) {
    QStringList quoted{QStringLiteral("sudo")};
    for (const QString& w : words) {
        quoted << shellWord(w);
    }
    return quoted.join(u' ');
}

} // namespace vedalin::desk
