#include "results/answer_journal.h"

#include "platform/durable_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vedalin {

namespace {

// The version of the line format, the second field of the registration.
constexpr int journalVersion = 1;

QByteArray escaped(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// One event line from its fields.
class Line {
public:
    explicit Line(char event) { bytes_ += event; }
    Line& operator<<(int n) {
        bytes_ += '\t';
        bytes_ += QByteArray::number(n);
        return *this;
    }
    Line& operator<<(const QString& text) {
        bytes_ += '\t';
        bytes_ += escaped(text);
        return *this;
    }
    QByteArray done() { return bytes_ + '\n'; }

private:
    QByteArray bytes_;
};

int defaultSync(int fd) {
    return ::fdatasync(fd);
}

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

AnswerJournal::AnswerJournal(QString path, std::chrono::milliseconds sync_interval,
                             SyncFunction sync)
    : path_(std::move(path)), interval_(sync_interval),
      sync_(sync ? std::move(sync) : SyncFunction(defaultSync)) {}

AnswerJournal::~AnswerJournal() {
    stopSyncing();
    if (fd_ >= 0) {
        {
            // A last try for lines still waiting.
            std::lock_guard lock(write_mutex_);
            writePending();
        }
        if (dirty_.load()) {
            sync_(fd_);
        }
        ::close(fd_);
    }
}

bool AnswerJournal::open(QString* error) {
    if (fd_ >= 0) {
        return true;
    }
    const QFileInfo info(path_);
    if (info.exists() && info.size() == 0) {
        // Opened and never written to: nothing to keep.
        QFile::remove(path_);
    } else if (info.exists()) {
        for (int n = 1;; ++n) {
            const QString kept = info.dir().filePath(info.completeBaseName() + u'-' +
                                                     QString::number(n) + u'.' + info.suffix());
            if (QFileInfo::exists(kept)) {
                continue;
            }
            if (::rename(QFile::encodeName(path_).constData(),
                         QFile::encodeName(kept).constData()) != 0) {
                *error = errnoText();
                return false;
            }
            kept_ = kept;
            break;
        }
    }
    fd_ = ::open(QFile::encodeName(path_).constData(),
                 O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        *error = errnoText();
        return false;
    }
    startSyncing();
    return true;
}

void AnswerJournal::registration(const JournalRegistration& run) {
    Line line('R');
    line << journalVersion << run.test_code << run.result_path << run.result_format
         << int(run.separator.unicode()) << run.class_name << run.class_number << run.student_name
         << run.date << run.time << run.option_order << run.question_count << run.mandatory_count
         << run.seq_offset << run.seq_step << run.hint_penalty;
    for (int q = 0; q < run.question_count; ++q) {
        line << run.keys.value(q);
    }
    for (int q = 0; q < run.question_count; ++q) {
        line << run.weights.value(q);
    }
    append(line.done());
}

void AnswerJournal::questionShown(int position, int question, int correct_slot,
                                  const QString& help_flags) {
    append((Line('S') << position << question << correct_slot << help_flags).done());
}

void AnswerJournal::answer(int question, int slot, int option, int attempts) {
    append((Line('A') << question << slot << option << attempts).done());
}

void AnswerJournal::hint(int question, int removed_slot) {
    append((Line('H') << question << removed_slot).done());
}

void AnswerJournal::explanation(int question) {
    append((Line('E') << question).done());
}

void AnswerJournal::helpUsed(int question, HelpKind kind) {
    append((Line('U') << question << int(kind)).done());
}

void AnswerJournal::questionTime(int question, int seconds) {
    append((Line('T') << question << seconds).done());
}

void AnswerJournal::resultsWrittenTo(const QString& path) {
    append((Line('W') << path).done());
}

void AnswerJournal::remove() {
    stopSyncing();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    QFile::remove(path_);
}

void AnswerJournal::append(const QByteArray& line) {
    if (fd_ < 0) {
        return;
    }
    std::lock_guard lock(write_mutex_);
    pending_ += line;
    writePending();
}

void AnswerJournal::writePending() {
    if (pending_.isEmpty()) {
        return;
    }
    struct stat st {};
    const bool sized = ::fstat(fd_, &st) == 0;
    // One write: the lines are in the kernel's hands when this returns, so a
    // kill cannot lose them.
    qsizetype done = 0;
    const int failure = writeAll(fd_, pending_, &done);
    if (failure == 0) {
        pending_.clear();
        failing_.store(false);
        dirty_.store(true, std::memory_order_release);
        return;
    }
    // Whatever part got in is taken out again: the lines wait whole.
    if (done > 0 && sized) {
        [[maybe_unused]] const int cut = ::ftruncate(fd_, st.st_size);
    }
    failing_.store(true);
    int none = 0;
    first_failure_.compare_exchange_strong(none, failure);
}

int AnswerJournal::takeFirstFailure() {
    if (failure_taken_) {
        return 0;
    }
    const int failure = first_failure_.load();
    failure_taken_ = failure != 0;
    return failure;
}

void AnswerJournal::startSyncing() {
    stopping_ = false;
    syncer_ = std::thread([this] { syncLoop(); });
}

void AnswerJournal::stopSyncing() {
    if (!syncer_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    syncer_.join();
}

void AnswerJournal::syncLoop() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, interval_, [this] { return stopping_; })) {
        if (failing_.load()) {
            // The disk may have room again.
            std::lock_guard write_lock(write_mutex_);
            writePending();
        }
        if (!dirty_.exchange(false, std::memory_order_acq_rel)) {
            continue;
        }
        lock.unlock();
        sync_(fd_);
        if (!folder_synced_) {
            // The new journal's name reaches the disk with its folder.
            const int folder =
                ::open(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (folder >= 0) {
                ::fsync(folder);
                ::close(folder);
            }
            folder_synced_ = true;
        }
        syncs_.fetch_add(1);
        lock.lock();
    }
}

} // namespace vedalin
