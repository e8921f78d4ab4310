#pragma once

#include "lesson_store.h"
#include "results/answer_journal_reader.h"
#include "results/result_run.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>

namespace vedalin::lesson {

// Where a machine is in the lesson, as the desk's table shows it.
enum class MachineStatus {
    Free,         // "свободна": no run of this lesson, no program running
    Registering,  // "регистрация": the program runs, the student has not registered yet
    Working,      // "работи: въпрос 7 от 20, отговорени 6"
    Done,         // "готов: 85 %, "Отличен (6.00)""
    BrokenOff,    // "прекъснат": the run's journal stays, its program no longer runs
    NoConnection, // "без връзка от 10:31:05"
};

// One row of the desk's table.
struct MachineState {
    QString machine;
    // The student of the machine's latest run, as registered.
    QString student_name;
    QString class_number;
    QString class_name;
    MachineStatus status = MachineStatus::NoConnection;
    // What the files say, also while the link is down.
    MachineStatus activity = MachineStatus::Free;
    int position = 0; // of the question on screen
    int questions = 0;
    int answered = 0;
    std::optional<int> percent;
    QString grade;
    QDateTime disconnected_since;
    std::optional<int> seconds_used;
    std::optional<int> seconds_left; // of the test, or of the question when its time counts
    QDateTime last_activity;         // the desk's time of the machine's last line
    // Files whose machine copy no longer matches what the desk received (a
    // result file cut, rewritten or deleted there): nothing of it is lost.
    QStringList changed_files;
    // Streams the desk stopped taking, with why.
    QStringList refused_files;
    int finished = 0; // runs of this lesson finished on the machine

    // The state as the table says it.
    QString statusText() const;
};

// What the desk knows of a machine besides its files: its link, and which
// run markers its programs hold now.
struct MachineLink {
    bool connected = false;
    QDateTime since; // of the link's present state
    QSet<QString> held;
    QDateTime held_since; // when a marker was last taken
    QDateTime last_activity;
};

// A machine's row, from what the desk stored of it. Remembers what it read
// of streams that no longer change, so that a new line costs the reading of
// its own stream only.
class MachineView {
public:
    MachineState update(const MachineStore& store, const MachineLink& link);

private:
    struct JournalInfo {
        qint64 generation = 0;
        JournalRun run;
        QDateTime started;
        int question_on_screen = 0;
    };
    std::optional<JournalInfo> journal(const StoredStream& stream);
    struct ResultReading {
        qint64 size = -1;
        QList<ResultRun> runs;
    };
    const QList<ResultRun>& results(const StoredStream& stream);

    std::map<qint64, ResultReading> results_; // by generation
    std::map<qint64, std::pair<qint64, std::optional<JournalInfo>>> journals_;
};

} // namespace vedalin::lesson
