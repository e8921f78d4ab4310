#pragma once

#include "lab_files.h"
#include "platform/durable_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace vedalin::lesson {

// One stream the desk received of a machine's file: the bytes of one file
// under one name, from its first byte, as long as the machine's file grew.
struct StoredStream {
    QString name;
    lab::FileKind kind{};
    qint64 generation = 0; // the how-many-th stream of the machine, from 1
    quint64 inode = 0;     // the file's on the machine
    // The file's size when the lesson first heard of the machine: what came
    // before is earlier lessons' work, stored but not counted.
    qint64 start = 0;
    qint64 size = 0;      // bytes stored
    bool live = true;     // still the machine's file of that name
    QString stopped;      // why the desk takes no more of it; empty while it does
    bool changed = false; // the machine's file stopped matching what was received
    QDateTime ended;      // when it left the machine, or was replaced there
    QString path;         // where its bytes are
};

// What the desk keeps of one machine during a lesson, in the lesson's
// folder:
//
//     machines/<machine>/<file>        the stream of each file the machine has now,
//                                      as a copy of its lab folder would hold it
//     machines/<machine>/kept/<g>-<file>
//                                      result files the machine no longer has as they
//                                      were (cut, rewritten, deleted, or replaced)
//     ended/<machine>/<g>-<file>       journals, markers and configurations that left
//                                      the machine's folder (a run that ended)
//     state/<machine>.json             the streams' numbers, inodes, starts and flags
//
// machines/ is what the teacher's archive imports: every run the machine
// wrote, once per copy, which the archive's import takes once. Every piece
// is on the disk before it is acknowledged, and the bookkeeping is written
// anew (a new file renamed over the old) on each change of a stream's
// state, so that a desk killed at any moment rebuilds its lesson from here.
class MachineStore {
public:
    MachineStore(QString lesson_folder, QString machine);
    ~MachineStore();
    MachineStore(const MachineStore&) = delete;
    MachineStore& operator=(const MachineStore&) = delete;

    // Reads the bookkeeping and the stored sizes. False with why.
    bool load(QString* error);
    const QString& machine() const { return machine_; }
    // The lesson has heard of the machine before; meet records that it has.
    bool known() const { return known_; }
    void meet();

    // The streams of the files the machine has, by name.
    const std::map<QString, StoredStream>& live() const { return live_; }
    // Every stream of the lesson, the earlier ones too, by generation.
    QList<StoredStream> all() const;

    // A new stream of a file. A stream of that name that is still live is
    // the machine's no more: a result file's is kept aside (flagged as
    // changed unless flag_change is false), any other's ended. initial: the
    // file was there when the agent's session began, and first_session: the
    // lesson heard of the machine in this session, so the file's bytes so
    // far are earlier work. Its generation, or nullopt with why.
    std::optional<qint64> open(const QString& name, quint64 inode, qint64 size, bool initial,
                               bool first_session, bool flag_change, QString* why);
    // Appends bytes that follow what is stored (offset must be the size);
    // they are on the disk when it returns. The new size, or nullopt with why.
    std::optional<qint64> append(const QString& name, qint64 offset, const QByteArray& bytes,
                                 QString* why);
    // The machine's file left its folder.
    void gone(const QString& name, const QDateTime& when, bool flag_change);
    // The desk takes no more of the stream.
    void stop(const QString& name, const QString& why);

    // Bytes of a stream from offset, at most most of them.
    static QByteArray read(const StoredStream& stream, qint64 offset, qint64 most);
    // All the bytes this machine sent in the lesson.
    qint64 bytes() const { return bytes_; }

    // The most streams and bytes one machine may send in a lesson.
    static constexpr int mostStreams = 1024;
    static constexpr qint64 mostBytes = 256LL * 1024 * 1024;

private:
    QString mirrorPath(const QString& name) const;
    bool save(QString* error);
    // Moves a stream that is no longer live out of the mirror's place.
    void retire(StoredStream& stream, const QDateTime& when, bool changed);

    QString folder_;
    QString machine_;
    bool known_ = false;
    qint64 next_generation_ = 1;
    qint64 bytes_ = 0;
    std::map<QString, StoredStream> live_;
    QList<StoredStream> earlier_;
    std::map<QString, std::unique_ptr<DurableFile>> appending_;
};

} // namespace vedalin::lesson
