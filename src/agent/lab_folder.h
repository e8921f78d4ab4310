#pragma once

#include "lab_files.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace vedalin::agent {

// The lab folder as the agent sees it, read only. Every student may write
// there, so a name is opened only inside the folder, never through a link
// (O_NOFOLLOW), only when it is a regular file (a FIFO is not waited for),
// and a file is read by offset in bounded pieces, never whole.
class LabFolder {
public:
    explicit LabFolder(QString path) : path_(std::move(path)) {}
    ~LabFolder();
    LabFolder(const LabFolder&) = delete;
    LabFolder& operator=(const LabFolder&) = delete;

    // Opens the folder and starts watching it (inotify). False with why.
    bool open(QString* error);
    const QString& path() const { return path_; }
    // The descriptor to wait on for changes; -1 before open.
    int watchDescriptor() const { return inotify_; }
    // The names the waiting changes are about, read off the watch; whole is
    // set when the watch lost events or the folder itself went, and
    // everything must be looked at again (the folder reopened).
    QSet<QString> takeChanges(bool* whole);

    struct Candidate {
        QString name;
        lab::FileKind kind;
        quint64 inode = 0;
        qint64 mtime_ns = 0;
    };
    // The followed files of the folder now: regular files of a followed
    // name, at most lab::mostFollowedFiles of them, the markers, journals
    // and configurations first, then the most recently changed.
    QList<Candidate> list(int* left_out) const;

    // A followed name opened for reading; -1 when it is not a regular file
    // of that name in the folder (gone, a link, a FIFO, a device, a folder).
    int openFile(const QString& name, quint64* inode) const;
    // The inode the name has in the folder now, without following a link;
    // nullopt when there is none or it is not a regular file.
    std::optional<quint64> inodeOf(const QString& name) const;

    // The inodes of the files that some process holds an exclusive flock on:
    // a running program holds its run marker so. Read from /proc/locks, so
    // that finding out never takes a lock a starting program could trip over.
    static QSet<quint64> lockedInodes();

private:
    void closeAll();

    QString path_;
    int folder_ = -1;
    int inotify_ = -1;
    int watch_ = -1;
};

// What an open file holds: its size (its bytes by offset: lab::readAt).
qint64 fileSize(int fd);

} // namespace vedalin::agent
