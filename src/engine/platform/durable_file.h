#pragma once

#include <QByteArray>
#include <QString>

namespace vedalin {

// Where an append may go. The program's own result file is wherever its path
// leads; a file in a folder that others may write to (the teacher's tool
// writing into a lab folder) must be a regular file of one name there, never
// reached through a symbolic link, a hard link, a device or a FIFO planted in
// its place; in a folder every user may write (a student's fallback in
// /var/tmp) it must also be the user's own, never a file another user made
// and can change.
enum class AppendTarget { AnyFile, RegularFileHere, OwnFileHere };

// When a change reaches the disk: before the call returns (a flush), or with
// the kernel's writeback within seconds, a power loss before it undoing the
// change. The file's own data and its name in its folder are flushed apart.
enum class Flush { Now, ByWriteback };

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
    // (EEXIST); the new name is flushed with its folder, or left to the
    // writeback (flushName later).
    int createExclusive(const QString& path, Flush name = Flush::Now);
    // Opens an existing file for reading (ENOENT when missing).
    int openExisting(const QString& path);
    // Opens the file for appending, creating it when missing. With
    // RegularFileHere a symbolic link in the path's last place fails with
    // ELOOP, anything but a regular file with EINVAL, a file of more than one
    // name with EMLINK; with OwnFileHere also a file of another user with
    // EACCES.
    int openForAppend(const QString& path, AppendTarget target = AppendTarget::AnyFile);
    // An exclusive lock on the open file, held until it is closed (or the
    // program dies): EWOULDBLOCK when another open of the file holds it.
    int tryLock();
    // The open file is still the one its path names: not deleted, nor
    // replaced by another file of that name.
    bool isStillAtItsPath() const;
    // Length of the open file, -1 when unknown.
    qint64 size() const;
    // Deletes the file's name while the file stays open, the folder flushed
    // or the deletion left to the writeback.
    int removeName(Flush name = Flush::Now);
    // Flushes the folder that holds the file's name.
    void flushName();
    // Writes all bytes and flushes them to disk (or leaves them to the
    // writeback); on failure the file is cut back to its length before, so a
    // retry does not leave them twice.
    int writeDurably(const QByteArray& bytes, Flush data = Flush::Now);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return path_; }

    // The file's last byte, read through the open file; '\n' when it is
    // empty or cannot be read.
    char lastByte() const;

private:
    int open(const QString& path, int flags, Flush name = Flush::Now);

    int fd_ = -1;
    QString path_;
};

// Writes all the bytes to an open file descriptor, going on after a signal
// and after a short write. Returns 0, or the errno of the write that failed
// (ENOSPC for one that took nothing); written, when given, is how many of
// the bytes got in. Every write of the program's files goes through here.
int writeAll(int fd, const QByteArray& bytes, qsizetype* written = nullptr);

// Appends bytes to a file in one write and flushes them to disk. A file whose
// last line was cut short (a run broken off while writing) first gets the
// line break it lacks, so the new lines start on a line of their own.
// Returns 0, or the errno of the step that failed. created, when given, says
// whether the file was made for these bytes, its name flushed with its folder.
int appendDurably(const QString& path, const QByteArray& bytes,
                  AppendTarget target = AppendTarget::AnyFile, bool* created = nullptr);

// How often the program has waited for the disk through this file, since it
// started: flushes of files' data and of folders (the answer journal's
// background syncs are not among them). For the tests and benchmarks that
// count what waits for the disk.
struct FlushCounts {
    int data = 0;
    int folders = 0;
    bool operator==(const FlushCounts&) const = default;
};
FlushCounts flushCounts();

} // namespace vedalin
