/*
 * Keeps one machine's followed files as copies on disk, with a state file that lists them as
 * streams. open() starts a stream under a new generation number, append() adds bytes at its end,
 * and retire() moves the copy aside when the file is gone or opened again. live_ holds the current
 * stream of each name, earlier_ the retired ones, and appending_ the files open for writing.
 * load() comes first, on a fresh store. The state is saved when streams come, end or stop, but not
 * with each piece, because sizes are read back from the copies themselves.
 */
#include "lesson_store.h"

#include "lab_files.h"
#include "private_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin::lesson {

namespace {

// These names lie on disk: with another stateFolder, load() would find no state in an existing
// lesson folder and start it as new.
const QString machinesFolder = QStringLiteral("machines");
const QString keptFolder = QStringLiteral("kept");
const QString endedFolder = QStringLiteral("ended");
const QString stateFolder = QStringLiteral("state");
// The bookkeeping of a machine: a few hundred bytes a stream.
constexpr qint64 largestState = 4 * 1024 * 1024;

// A rename is lasting only once the folders it touched are synced. A folder that cannot be opened
// is passed over without a word.
void syncFolder(const QString& folder) {
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Only the last folder of the path is limited to its owner; parents that mkpath() makes on the way
// get the usual permissions.
bool makeFolder(const QString& path) {
    return QDir().mkpath(path) &&
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
}

// Uses lstat(), so a symbolic link is not followed: like a folder or a missing file it counts as 0
// bytes.
qint64 sizeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
               ? qint64(st.st_size)
               : 0;
}

// The inode is written as a string, since a JSON number read as a double is exact only up to 2^53.
// The path is kept relative to the lesson's folder, so that folder can be moved. The size is left
// out on purpose of fromJson(), which measures the file.
QJsonObject toJson(const StoredStream& s, const QString& base) {
    return {{QStringLiteral("f"), s.name},
            {QStringLiteral("kind"), int(s.kind)},
            {QStringLiteral("g"), double(s.generation)},
            {QStringLiteral("ino"), QString::number(s.inode)},
            {QStringLiteral("start"), double(s.start)},
            {QStringLiteral("live"), s.live},
            {QStringLiteral("stopped"), s.stopped},
            {QStringLiteral("changed"), s.changed},
            {QStringLiteral("ended"),
             s.ended.isValid() ? s.ended.toString(Qt::ISODateWithMs) : QString()},
            {QStringLiteral("path"), QDir(base).relativeFilePath(s.path)}};
}

// The kind is worked out again from the name and has to match the saved one; a missing kind reads
// as -1 and fails. A path with two dots in a row is turned down, since joined to base it could
// lead out of the folder.
std::optional<StoredStream> fromJson(const QJsonObject& o, const QString& base) {
    StoredStream s;
    s.name = o.value(QStringLiteral("f")).toString();
    const std::optional<lab::FileKind> kind = lab::followedKind(s.name);
    const QString path = o.value(QStringLiteral("path")).toString();
    if (!kind || int(*kind) != o.value(QStringLiteral("kind")).toInt(-1) || path.isEmpty() ||
        path.contains(QStringLiteral(".."))) {
        return std::nullopt;
    }
    s.kind = *kind;
    s.generation = qint64(o.value(QStringLiteral("g")).toDouble());
    s.inode = o.value(QStringLiteral("ino")).toString().toULongLong();
    s.start = qint64(o.value(QStringLiteral("start")).toDouble());
    s.live = o.value(QStringLiteral("live")).toBool();
    s.stopped = o.value(QStringLiteral("stopped")).toString();
    s.changed = o.value(QStringLiteral("changed")).toBool();
    s.ended = QDateTime::fromString(o.value(QStringLiteral("ended")).toString(), Qt::ISODateWithMs);
    s.path = QDir(base).filePath(path);
    // The file decides, not the state: pieces appended after the last save are counted too.
    s.size = sizeOf(s.path);
    return s;
}

} // namespace

MachineStore::MachineStore(QString lesson_folder, QString machine)
    : folder_(QDir(lesson_folder).absolutePath()), machine_(std::move(machine)) {}

MachineStore::~MachineStore() = default;

QString MachineStore::mirrorPath(const QString& name) const {
    return QDir(folder_).filePath(machinesFolder + u'/' + machine_ + u'/' + name);
}

// Adds to the members without clearing them, so it is meant for one call on a new store.
bool MachineStore::load(QString* error) {
    const QString state =
        QDir(folder_).filePath(stateFolder + u'/' + machine_ + QStringLiteral(".json"));
    // The name x serves only to find the machine's folder; no such file is made.
    if (!makeFolder(QFileInfo(state).path()) ||
        !makeFolder(QFileInfo(mirrorPath(QStringLiteral("x"))).path())) {
        *error = folder_ + QStringLiteral(": the lesson's folders cannot be made");
        return false;
    }
    // No state file means a machine not met before: the store stays empty, and that is a success.
    if (!QFileInfo::exists(state)) {
        return true;
    }
    const lab::PrivateFile file = lab::readPrivateFile(state, largestState);
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    // An unreadable state is an error and not a new start, which would lose track of the copies
    // already there.
    if (!file.error.isEmpty() || !document.isObject()) {
        *error = state + QStringLiteral(": cannot be read");
        return false;
    }
    const QJsonObject root = document.object();
    known_ = root.value(QStringLiteral("known")).toBool();
    next_generation_ = qint64(root.value(QStringLiteral("next")).toDouble(1));
    for (const QJsonValue& value : root.value(QStringLiteral("streams")).toArray()) {
        std::optional<StoredStream> stream = fromJson(value.toObject(), folder_);
        if (!stream) {
            continue;
        }
        bytes_ += stream->size;
        // Keeps the next number above all that were loaded: with 5 saved as next and a stream of
        // generation 7, it becomes 8.
        next_generation_ = std::max(next_generation_, stream->generation + 1);
        if (stream->live) {
            live_[stream->name] = *stream;
        } else {
            earlier_ << *stream;
        }
    }
    return true;
}

// Saved at once, so a restart does not take the machine's next session for its first. If the save
// fails, the flag stays set in memory and goes out with a later save.
void MachineStore::meet() {
    if (!known_) {
        known_ = true;
        QString ignored;
        save(&ignored);
    }
}

bool MachineStore::save(QString* error) {
    QJsonArray streams;
    for (const StoredStream& s : all()) {
        streams.append(toJson(s, folder_));
    }
    const QJsonObject root{{QStringLiteral("known"), known_},
                           {QStringLiteral("next"), double(next_generation_)},
                           {QStringLiteral("streams"), streams}};
    const QString state =
        QDir(folder_).filePath(stateFolder + u'/' + machine_ + QStringLiteral(".json"));
    const QString failure =
        lab::writePrivateFile(state, QJsonDocument(root).toJson(QJsonDocument::Compact), 0600);
    if (!failure.isEmpty()) {
        *error = state + QStringLiteral(": ") + failure;
        return false;
    }
    return true;
}

QList<StoredStream> MachineStore::all() const {
    QList<StoredStream> streams = earlier_;
    for (const auto& [name, stream] : live_) {
        streams << stream;
    }
    // Numbers are given out in the order of opening, so this puts retired and live streams into
    // one sequence by age.
    std::sort(streams.begin(), streams.end(), [](const StoredStream& a, const StoredStream& b) {
        return a.generation < b.generation;
    });
    return streams;
}

// Moves the copy out of the way and records the stream in earlier_. The caller still has to erase
// the entry in live_, which the reference may point into, and then save. bytes_ is not lowered, so
// retired copies go on counting towards mostBytes.
void MachineStore::retire(StoredStream& stream, const QDateTime& when, bool changed) {
    appending_.erase(stream.name);
    stream.live = false;
    stream.ended = when;
    // A result file stays among what the archive imports; what else left the
    // machine's folder (the journal of a run that ended) leaves the copy too,
    // as it left the folder, and is kept beside it.
    const bool result = stream.kind == lab::FileKind::ResultFile;
    stream.changed = result && changed;
    // The generation keeps copies of one name apart: two result files of the same name, of
    // generations 3 and 7, are kept with the prefixes 3- and 7-.
    const QString prefix = QString::number(stream.generation) + u'-';
    const QString target =
        result
            ? QFileInfo(stream.path).path() + u'/' + keptFolder + u'/' + prefix + stream.name
            : QDir(folder_).filePath(endedFolder + u'/' + machine_ + u'/' + prefix + stream.name);
    // An empty result file is removed, not kept. The path then names a place without a file, which
    // sizeOf() reads as 0 bytes, the right size.
    if (result && stream.size == 0) {
        QFile::remove(stream.path);
        stream.path = target;
    } else if (makeFolder(QFileInfo(target).path()) &&
               ::rename(QFile::encodeName(stream.path).constData(),
                        QFile::encodeName(target).constData()) == 0) {
        syncFolder(QFileInfo(target).path());
        syncFolder(QFileInfo(stream.path).path());
        // Reached only when the rename succeeded; otherwise the path goes on naming the place
        // where the bytes still lie.
        stream.path = target;
    }
    earlier_ << stream;
}

std::optional<qint64> MachineStore::open(const QString& name, quint64 inode, qint64 size,
                                         bool initial, bool first_session, bool flag_change,
                                         QString* why) {
    const std::optional<lab::FileKind> kind = lab::followedKind(name);
    if (!kind) {
        *why = QStringLiteral("не е име на следен файл");
        return std::nullopt;
    }
    // Counts streams ever opened, retired ones included. Numbers start at 1, so with a limit of 3
    // the generations 1, 2 and 3 are given and a fourth is refused.
    if (next_generation_ > mostStreams) {
        *why = QStringLiteral("твърде много файлове за един урок");
        return std::nullopt;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // Opening a live name again means a new file has taken its place, so the old copy is moved
    // aside before a new one is created at the same path.
    if (const auto it = live_.find(name); it != live_.end()) {
        retire(it->second, now, flag_change);
        live_.erase(it);
    }
    StoredStream stream;
    stream.name = name;
    stream.kind = *kind;
    stream.generation = next_generation_++;
    stream.inode = inode;
    // A file of 500 bytes reported as initial in the machine's first session gets start 500, or
    // the kind's limit if that is smaller. In a later session, or when not initial, it gets 0.
    stream.start =
        initial && first_session ? std::clamp<qint64>(size, 0, lab::largestStream(*kind)) : 0;
    stream.path = mirrorPath(name);
    auto file = std::make_unique<DurableFile>();
    if (const int failure = file->create(stream.path); failure != 0) {
        *why = stream.path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(failure));
        return std::nullopt;
    }
    known_ = true;
    live_[name] = stream;
    appending_[name] = std::move(file);
    // The number is returned only once it is saved: otherwise a restart could load an older next
    // number and give the same generation out twice.
    if (!save(why)) {
        return std::nullopt;
    }
    return stream.generation;
}

std::optional<qint64> MachineStore::append(const QString& name, qint64 offset,
                                           const QByteArray& bytes, QString* why) {
    const auto it = live_.find(name);
    if (it == live_.end()) {
        *why = QStringLiteral("няма такъв файл");
        return std::nullopt;
    }
    StoredStream& stream = it->second;
    if (!stream.stopped.isEmpty()) {
        *why = stream.stopped;
        return std::nullopt;
    }
    // Only the exact end is taken: at size 100 both 90 and 110 are refused, so the copy can have
    // neither repeats nor gaps.
    if (offset != stream.size) {
        *why = QStringLiteral("не продължава оттам, докъдето е стигнал");
        return std::nullopt;
    }
    // Two limits, one for this stream by its kind and one for all the machine's streams together.
    // Reaching a limit exactly is still allowed.
    if (stream.size + bytes.size() > lab::largestStream(stream.kind) ||
        bytes_ + bytes.size() > mostBytes) {
        *why = QStringLiteral("по-голям, отколкото се приема");
        return std::nullopt;
    }
    // The slot is empty for a stream that came from load(), so its file is opened at the first
    // piece. On failure the slot is erased again, so that no empty one stays behind.
    std::unique_ptr<DurableFile>& file = appending_[name];
    if (!file) {
        file = std::make_unique<DurableFile>();
        if (const int failure = file->openForAppend(stream.path, AppendTarget::RegularFileHere);
            failure != 0) {
            *why =
                stream.path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(failure));
            appending_.erase(name);
            return std::nullopt;
        }
    }
    if (const int failure = file->writeDurably(bytes); failure != 0) {
        *why = stream.path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(failure));
        appending_.erase(name);
        return std::nullopt;
    }
    // Both counts grow only after the durable write, so a size that is acknowledged is on disk.
    stream.size += bytes.size();
    bytes_ += bytes.size();
    return stream.size;
}

void MachineStore::gone(const QString& name, const QDateTime& when, bool flag_change) {
    const auto it = live_.find(name);
    if (it == live_.end()) {
        return;
    }
    retire(it->second, when, flag_change);
    live_.erase(it);
    QString ignored;
    save(&ignored);
}

// The first reason stands and later ones are ignored. The stream remains in live_ with its copy in
// place, so it can still be retired when the file goes.
void MachineStore::stop(const QString& name, const QString& why) {
    const auto it = live_.find(name);
    if (it == live_.end() || !it->second.stopped.isEmpty()) {
        return;
    }
    it->second.stopped = why;
    appending_.erase(name);
    QString ignored;
    save(&ignored);
}

// Gives fewer bytes near the end: at size 100, offset 80 and most 50 yield 20, and an offset past
// the end yields none. most must not be negative, as clamp() needs its bounds in order. A file
// that cannot be opened, or a symbolic link in its place, reads as empty.
QByteArray MachineStore::read(const StoredStream& stream, qint64 offset, qint64 most) {
    const int fd =
        ::open(QFile::encodeName(stream.path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    const QByteArray bytes =
        lab::readAt(fd, offset, std::clamp<qint64>(std::min(most, stream.size - offset), 0, most));
    ::close(fd);
    return bytes;
}

} // namespace vedalin::lesson
