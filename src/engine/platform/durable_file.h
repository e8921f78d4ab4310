#pragma once

#include <QByteArray>
#include <QString>

namespace vedalin {

// Where an append may go. The program's own result file is wherever its path
// leads; a file in a folder that others may write to (the teacher's tool
// writing into a lab folder) must be a regular file of one name there, never
// reached through a symbolic link, a hard link, a device or a FIFO planted in
// its place.
enum class AppendTarget { AnyFile, RegularFileHere };

// A file written so that what the program says is on disk is on disk: one
// write for a whole piece, a flush to the disk after it, a failed or short
// write taken back, and a new file's name flushed with its folder. Failures
// come back as the errno of the call that failed (0: done).
class DurableFile {
public:
    DurableFile() = default;
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;
    ~DurableFile() { close(); }

    // Creates the file anew (an existing one is emptied).
    int create(const QString& path);
    // Creates the file, for appending, only when there is none of that name
    // (EEXIST).
    int createExclusive(const QString& path);
    // Opens an existing file for reading (ENOENT when missing).
    int openExisting(const QString& path);
    // Opens the file for appending, creating it when missing. With
    // RegularFileHere a symbolic link in the path's last place fails with
    // ELOOP, anything but a regular file with EINVAL, a file of more than one
    // name with EMLINK.
    int openForAppend(const QString& path, AppendTarget target = AppendTarget::AnyFile);
    // An exclusive lock on the open file, held until it is closed (or the
    // program dies): EWOULDBLOCK when another open of the file holds it.
    int tryLock();
    // The open file is still the one its path names: not deleted, nor
    // replaced by another file of that name.
    bool isStillAtItsPath() const;
    // Length of the open file, -1 when unknown.
    qint64 size() const;
    // Deletes the file's name while the file stays open, the folder flushed.
    int removeName();
    // Writes all bytes and flushes them to disk; on failure the file is cut
    // back to its length before, so a retry does not leave them twice.
    int writeDurably(const QByteArray& bytes);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return path_; }

    // The file's last byte, read through the open file; '\n' when it is
    // empty or cannot be read.
    char lastByte() const;

private:
    int open(const QString& path, int flags);

    int fd_ = -1;
    QString path_;
};

// Appends bytes to a file in one write and flushes them to disk. A file whose
// last line was cut short (a run broken off while writing) first gets the
// line break it lacks, so the new lines start on a line of their own.
// Returns 0, or the errno of the step that failed.
int appendDurably(const QString& path, const QByteArray& bytes,
                  AppendTarget target = AppendTarget::AnyFile);

} // namespace vedalin
