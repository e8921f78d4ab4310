/*
 * Turns the streams the desk stored of one machine, and the state of its link, into that machine's
 * row of the table. update() walks the streams in generation order, reads journals through
 * journal() and result files through results(), and takes the journal begun last as the machine's
 * run. That run, the markers now held and the stored results decide the activity; the link decides
 * whether the status shows it. Both readers keep what they parsed by generation, with the size it
 * was read at, and parse a stream again only when its size differs.
 */
#include "machine_state.h"

#include "config/config_reader.h"
#include "config/settings.h"
#include "results/answer_journal_reader.h"
#include "results/result_file_reader.h"

#include <QFileInfo>
#include <algorithm>

namespace vedalin::lesson {

namespace {

// A lesson's journal is some tens of kilobytes, and a lesson's part of a
// result file some hundreds: the table reads no more of either, whatever a
// student appended there (the whole stays stored).
constexpr qint64 mostJournalRead = 512 * 1024;
constexpr qint64 mostResultsRead = 1024 * 1024;
constexpr int secondsPerMinute = 60;

QString clock(const QDateTime& when) {
    return when.toString(QStringLiteral("HH:mm:ss"));
}

// The question on screen at the journal's last "S" line.
int lastShownQuestion(const QByteArray& bytes) {
    // Walks the lines backwards, end being one past the current line's last byte. For "S\t1\t7\n"
    // the first pass finds only the empty piece after the line break, the second cuts out
    // "S\t1\t7", and its third field gives 7. Too few fields, or no number there, gives 0, which
    // update() takes as no question on screen.
    qsizetype end = bytes.size();
    while (end > 0) {
        const qsizetype start = bytes.lastIndexOf('\n', end - 1) + 1;
        if (bytes.mid(start, 2) == "S\t") {
            const QList<QByteArray> fields = bytes.mid(start, end - start).split('\t');
            return fields.size() > 2 ? fields[2].trimmed().toInt() : 0;
        }
        end = start - 1;
    }
    return 0;
}

// Only whole lines: a last line without its line break is still being written.
QByteArray wholeLines(const QByteArray& bytes) {
    // Without a line break lastIndexOf gives -1, so left(0) returns nothing; "ab\ncd" gives
    // "ab\n".
    return bytes.left(bytes.lastIndexOf('\n') + 1);
}

} // namespace

std::optional<MachineView::JournalInfo> MachineView::journal(const StoredStream& stream) {
    // A new entry starts with size 0 and no journal, so an empty stream returns at once as no run.
    // The references stay valid because a std::map does not move its entries.
    auto& [size, cached] = journals_[stream.generation];
    if (size == stream.size) {
        return cached;
    }
    // The size is noted before the parse, so a journal without a readable run is remembered as
    // such too, and is not read again until the size differs.
    size = stream.size;
    cached.reset();
    const QByteArray bytes = wholeLines(MachineStore::read(stream, 0, mostJournalRead));
    JournalReading reading = readJournal(bytes);
    if (!reading.run) {
        return cached;
    }
    JournalInfo info;
    info.generation = stream.generation;
    info.run = std::move(*reading.run);
    info.started =
        QDateTime(QDate::fromString(info.run.registration.date, QStringLiteral("MM-dd-yyyy")),
                  QTime::fromString(info.run.registration.time, QStringLiteral("HH:mm:ss")));
    info.question_on_screen = lastShownQuestion(bytes);
    cached = std::move(info);
    return cached;
}

QString MachineState::statusText() const {
    switch (status) {
    case MachineStatus::Free:
        return QStringLiteral("свободна");
    case MachineStatus::Registering:
        return QStringLiteral("регистрация");
    case MachineStatus::Working:
        return QStringLiteral("работи: въпрос %1 от %2, отговорени %3")
            .arg(position)
            .arg(questions)
            .arg(answered);
    case MachineStatus::Done:
        if (!percent) {
            return QStringLiteral("готов");
        }
        return QStringLiteral("готов: %1 %, \"%2\"").arg(*percent).arg(grade);
    case MachineStatus::BrokenOff:
        return QStringLiteral("прекъснат");
    case MachineStatus::NoConnection:
        return disconnected_since.isValid()
                   ? QStringLiteral("без връзка от %1").arg(clock(disconnected_since))
                   : QStringLiteral("без връзка");
    }
    return {};
}

const QList<ResultRun>& MachineView::results(const StoredStream& stream) {
    // A new ResultReading has size -1, which no stored stream has, so the first look at a stream
    // reads it.
    ResultReading& reading = results_[stream.generation];
    if (reading.size != stream.size) {
        reading.size = stream.size;
        // The lesson's part: from where the file stood when the lesson first
        // heard of the machine, at most the last mostResultsRead of it, from
        // a line's start.
        qint64 from = std::max(stream.start, stream.size - mostResultsRead);
        QByteArray bytes = wholeLines(MachineStore::read(stream, from, stream.size - from));
        // A window that begins past the lesson's start may cut a line in two: with start 0 and 3
        // MiB stored, from is 2 MiB, and the bytes through the first line break are dropped. When
        // from is the start itself nothing is dropped, or the lesson's first line would be lost.
        if (from > stream.start) {
            bytes.remove(0, bytes.indexOf('\n') + 1);
        }
        reading.runs =
            readResultFile(bytes, resultFileSeparator(stream.name, bytes), stream.name).runs;
    }
    return reading.runs;
}

MachineState MachineView::update(const MachineStore& store, const MachineLink& link) {
    MachineState state;
    state.machine = store.machine();
    state.last_activity = link.last_activity;
    const QList<StoredStream> streams = store.all();

    // The machine's latest run: the journal begun last, by its registration.
    std::optional<JournalInfo> run;
    // Points into streams, so that list has to stay unchanged as long as this is used.
    const StoredStream* run_stream = nullptr;
    QSet<QString> finished_keys;
    QList<ResultRun> lesson_runs;
    for (const StoredStream& stream : streams) {
        if (stream.changed) {
            state.changed_files << stream.name;
        }
        if (!stream.stopped.isEmpty() && stream.live) {
            state.refused_files << stream.name + QStringLiteral(": ") + stream.stopped;
        }
        if (stream.kind == lab::FileKind::Journal) {
            std::optional<JournalInfo> info = journal(stream);
            // The streams come by generation, so of two journals registered in the same second the
            // later stream wins.
            if (info && (!run || info->started >= run->started)) {
                run = std::move(info);
                run_stream = &stream;
            }
        } else if (stream.kind == lab::FileKind::ResultFile) {
            for (const ResultRun& r : results(stream)) {
                lesson_runs << r;
                if (r.has_results) {
                    finished_keys.insert(r.key);
                }
            }
        }
    }
    state.changed_files.removeDuplicates();
    state.finished = int(finished_keys.size());

    const bool running = !link.held.isEmpty();
    if (!run) {
        state.activity = running ? MachineStatus::Registering : MachineStatus::Free;
    } else {
        const JournalRegistration& who = run->run.registration;
        // A program started after the run ended: it took its marker again
        // since then, or emptied the finished run's marker (a new stream of
        // it, which outlasts a lock taken and given up between two looks).
        const auto marker = store.live().find(who.test_code + QStringLiteral(".0AS"));
        // If the ended journal is generation 5, an empty live marker of generation 7 tells of a
        // program started since; one of generation 4 was there before the journal and tells
        // nothing.
        const bool marker_renewed = marker != store.live().end() &&
                                    marker->second.generation > run_stream->generation &&
                                    marker->second.size == 0;
        const bool started_again =
            running && !run_stream->live && (link.held_since > run_stream->ended || marker_renewed);
        if (started_again) {
            // A new program runs since the run ended: its student registers.
            state.activity = MachineStatus::Registering;
        } else {
            state.student_name = who.student_name;
            state.class_number = who.class_number.trimmed();
            state.class_name = who.class_name.trimmed();
            state.questions = who.question_count;
            int used = 0;
            // Questions count from 1. The bound by questionSlots keeps a registered count larger
            // than the sheet from reading past its arrays.
            for (int q = 1; q <= who.question_count && q < questionSlots; ++q) {
                if (run->run.sheet.given_answer[q] > 0) {
                    ++state.answered;
                }
                used += std::max<int>(0, run->run.sheet.question_time[q]);
            }
            state.position = std::max(1, run->run.position);
            state.seconds_used = used;
            if (const auto cfg = store.live().find(who.test_code + QStringLiteral(".CFG"));
                cfg != store.live().end()) {
                const ConfigContents config = readConfigContents(
                    MachineStore::read(cfg->second, 0, cfg->second.size), who.test_code);
                const int per_test = config.settings[Setting::MinutesPerTest];
                const int per_question = config.settings[Setting::MinutesPerQuestion];
                const int on_screen = run->question_on_screen;
                // A limit for the whole test goes before one per question. With 40 minutes per
                // test and 2500 seconds used, 2400 - 2500 is raised to 0; with 2 minutes per
                // question and 45 seconds spent on the one shown, 75 are left. With neither limit,
                // seconds_left stays empty.
                if (per_test > 0) {
                    state.seconds_left = std::max(0, per_test * secondsPerMinute - used);
                } else if (per_question > 0 && on_screen > 0 && on_screen < questionSlots) {
                    state.seconds_left = std::max(0, per_question * secondsPerMinute -
                                                         run->run.sheet.question_time[on_screen]);
                }
            }
            // A journal still in the machine's folder is a run that has not ended: with a marker
            // held it is being worked on, with none it was broken off.
            if (run_stream->live) {
                state.activity = running ? MachineStatus::Working : MachineStatus::BrokenOff;
            } else {
                state.activity = MachineStatus::Done;
                ResultRun student;
                student.test_code = who.test_code;
                student.class_name = who.class_name;
                student.class_number = who.class_number;
                student.student_name = who.student_name;
                const QString key = whoKey(student);
                for (const ResultRun& r : lesson_runs) {
                    // There is no break here: lesson_runs follows the streams' order, so of
                    // several results of one student in one test the last one read stays.
                    if (r.has_results && whoKey(r) == key) {
                        state.percent = r.percent;
                        state.grade = r.grade.trimmed();
                    }
                }
            }
        }
    }
    state.status = link.connected ? state.activity : MachineStatus::NoConnection;
    if (!link.connected) {
        state.disconnected_since = link.since;
    }
    return state;
}

} // namespace vedalin::lesson
