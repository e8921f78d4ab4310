#pragma once

#include "flow/help_flags.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vedalin {

// What the header line of a run and the recovery of its results need, given
// once when the student has registered.
struct JournalRegistration {
    QString test_code;
    QString result_path;
    int result_format = 0; // the result file setting
    QChar separator;
    // The registration texts exactly as the result file's fields hold them.
    QString class_name;
    QString class_number;
    QString student_name;
    QString date; // MM-dd-yyyy, as in the header line
    QString time; // HH:mm:ss
    QString option_order;
    int question_count = 0;
    int mandatory_count = 0;
    int seq_offset = 0;
    int seq_step = 1;
    int hint_penalty = 0; // per cent of a weight lost by the hint
    // Items 1..question_count of the answer key and weight lists, as written
    // in the content: scoring counts the weights of mandatory questions that
    // were never reached.
    QStringList keys;
    QStringList weights;

    bool operator==(const JournalRegistration&) const = default;
};

// The answer journal "<test code>.0AJ" beside the run marker: every step of
// a running test, appended as it happens, so that a run broken off by a kill
// or a power loss can still be turned into its result lines.
//
// Each event is one line of UTF-8 text ended by LF, fields separated by tabs;
// in texts a backslash, tab, CR and LF are written \\, \t, \r and \n. The
// first field names the event:
//
//   R 1 code result_path format separator class number name date time
//       option_order question_count mandatory_count seq_offset seq_step
//       hint_penalty key_1 .. key_n weight_1 .. weight_n
//                               registration (1 is the format's version;
//                               separator as its character code)
//   S position question correct_slot help_flags
//                               a question put on screen (after its help
//                               offers are set); correct_slot -1 when no slot
//                               holds the key
//   A question slot option attempts
//                               an answer click: slot on screen, authored
//                               option, the question's attempts after it
//   H question removed_slot     the "?" hint
//   E question                  the explanation shown
//   U question kind             help material used (kind 2, 3 or 4)
//   T question seconds          the seconds spent on the question so far,
//                               once a second while the clock runs
//   W path                      the run's results were written to that
//                               file, not to the test folder's result file
//                               (the journal is deleted next; the line
//                               tells the truth where it cannot be)
//
// Each line goes to the file in one write(2), so a killed program loses
// nothing it had written. A background thread syncs the file to disk at most
// once a sync interval (a second) when something was written, so a power
// loss loses at most the last interval; no event waits for the disk. A line
// cut short by a power loss is the file's last, without its LF.
//
// Lines that cannot be written (a full disk) are kept, in order, and written
// with the next event or at the next sync, whichever comes first; a write
// that got only part of them in is taken back, so the file holds whole lines
// only. A kill while they wait loses them.
class AnswerJournal {
public:
    using SyncFunction = std::function<int(int fd)>;

    // sync stands in for fdatasync (tests hold it to show that no event
    // waits for it).
    explicit AnswerJournal(QString path,
                           std::chrono::milliseconds sync_interval = std::chrono::seconds(1),
                           SyncFunction sync = {});
    // Closes the journal, synced, and leaves it on disk.
    ~AnswerJournal();
    AnswerJournal(const AnswerJournal&) = delete;
    AnswerJournal& operator=(const AnswerJournal&) = delete;

    // Creates the journal. A journal already there belongs to a run that was
    // broken off and never recovered: it is kept under the first free name
    // "<name>-<n>.0AJ" beside it. False with the reason when the journal
    // cannot be created.
    bool open(QString* error);
    bool isOpen() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    // The name an earlier run's journal was kept under by open, if any.
    const QString& keptEarlierJournal() const { return kept_; }

    void registration(const JournalRegistration& run);
    void questionShown(int position, int question, int correct_slot, const QString& help_flags);
    void answer(int question, int slot, int option, int attempts);
    void hint(int question, int removed_slot);
    void explanation(int question);
    // The help material of the question, the answers or in general.
    void helpUsed(int question, HelpKind kind);
    void questionTime(int question, int seconds);
    void resultsWrittenTo(const QString& path);

    // After the run's results are written: closes and deletes the journal.
    void remove();
    // Lines wait to be written: the last write failed.
    bool failing() const { return failing_.load(); }
    // Every event so far is in the file: it was opened, and nothing waits.
    bool holdsEverything() const { return isOpen() && !failing(); }
    // The errno of the first failed write, once: 0 afterwards, and while
    // nothing failed. The program tells the student once.
    int takeFirstFailure();
    // How often the file was synced, for the tests.
    int syncCount() const { return syncs_.load(); }

private:
    void append(const QByteArray& line);
    // Writes the waiting lines; with write_mutex_ held.
    void writePending();
    void startSyncing();
    void stopSyncing();
    void syncLoop();

    QString path_;
    QString kept_;
    std::chrono::milliseconds interval_;
    SyncFunction sync_;
    int fd_ = -1;
    std::mutex write_mutex_;
    QByteArray pending_;
    std::atomic<bool> dirty_{false};
    std::atomic<bool> failing_{false};
    std::atomic<int> first_failure_{0};
    bool failure_taken_ = false;
    std::atomic<int> syncs_{0};
    bool folder_synced_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread syncer_;
};

} // namespace vedalin
