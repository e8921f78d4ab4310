// Checks a result file written by result_writer_probe under random kills,
// reading its lines through the program's own result-file reader.
//
//     result_file_check --reference REF --ledger DIR --processes N FILE
//     result_file_check --self-test --reference REF --ledger DIR --processes N FILE
//     result_file_check --cut-tail SEED --reference REF --ledger DIR --processes N FILE
//     result_file_check --last-run PROCESS --reference REF --ledger DIR --processes N FILE
//     result_file_check --runs --reference REF --ledger DIR --processes N FILE
//
// REF is the result file of one uninterrupted run of student "Ученик 1/1",
// which the reader must take as one whole run; every run in FILE must be that
// run's lines with its own student's name, byte for byte. DIR holds one file
// per probe process, named by its number, with a line "PROCESS RUN" for every
// run the probe saw end: those runs must be complete. N is the number of
// probe processes started.
//
// The file is read as CR LF lines. Runs follow each other in the order the
// probes made them: within a process run 1, 2, 3 ...; a later process starts
// again at run 1. Only the last run of a process may be incomplete (it was
// killed), and only that run's last line may be cut short: a strict prefix of
// the line it should be, ended by the CR LF that the next writer added (or
// unterminated at the end of the file). Anything else is damage (status 1).
//
// --quiet prints only when the file is damaged; --between-kills takes a
// file with no complete run yet as clean (the first probes may all have been
// killed before ending one). --self-test checks FILE (which must be clean),
// then damages copies of it in several ways and requires each to be found.
// --cut-tail cuts the last line of a broken-off last run short, for the next
// run to find, and prints the new size. --last-run prints how the last run of
// PROCESS stands: "complete", "broken" (its lines are not all there) or
// "none". --runs lists the runs found, one a line: "PROCESS/RUN LINES cut|-
// complete|broken", for check_results.py to compare with its own reading.
#include "platform/windows1251.h"
#include "results/result_file_reader.h"

#include <QByteArrayList>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace vedalin;

namespace {

constexpr int runLines = 25; // header, summary, 23 questions
constexpr int nameField = 3;
constexpr int shownProblems = 20;
const QByteArray crlf = "\r\n";
const QChar separator = u',';

// A run by its probe process and its number there.
using RunId = std::pair<int, int>;
// What damage is charged to: a run, or (0, i) line i before any run.
using DamageKey = std::pair<int, int>;

QByteArray student(RunId id) {
    return toWindows1251Lossy(QStringLiteral("Ученик %1/%2").arg(id.first).arg(id.second));
}

ResultLineReading read(const QByteArray& line) {
    return readResultLine(fromWindows1251(line), separator);
}

// The run of a header line, when the reader takes it as one of a probe's
// students.
std::optional<RunId> headerRun(const QByteArray& line) {
    static const QRegularExpression name(QStringLiteral("^Ученик (\\d+)/(\\d+)$"));
    const ResultLineReading reading = read(line);
    if (reading.kind != ResultLineKind::Header) {
        return std::nullopt;
    }
    const QRegularExpressionMatch m = name.match(reading.student_name);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return RunId{m.captured(1).toInt(), m.captured(2).toInt()};
}

struct Lines {
    QByteArrayList full;            // CR LF terminated lines, without the CR LF
    std::optional<QByteArray> tail; // bytes after the last CR LF
};

Lines splitLines(const QByteArray& data) {
    Lines lines;
    qsizetype from = 0;
    for (qsizetype at = data.indexOf(crlf); at >= 0; at = data.indexOf(crlf, from)) {
        lines.full << data.mid(from, at - from);
        from = at + 2;
    }
    if (from < data.size()) {
        lines.tail = data.mid(from);
    }
    return lines;
}

bool isTitles(const QByteArray& line) {
    return read(line).kind == ResultLineKind::Titles;
}

// The lines of one run, for any student.
class Template {
public:
    // Empty with the reason when the reference is not one whole run.
    static std::optional<Template> of(const QByteArray& reference, QString* reason) {
        const ResultFileContents contents = readResultFile(reference, separator);
        Lines lines = splitLines(reference);
        if (!lines.full.isEmpty() && isTitles(lines.full.first())) {
            lines.full.removeFirst();
        }
        if (!contents.problems.isEmpty() || contents.runs.size() != 1 ||
            !contents.runs[0].has_header || !contents.runs[0].has_results ||
            contents.runs[0].answers.size() != runLines - 2 || lines.tail.has_value() ||
            lines.full.size() != runLines ||
            contents.runs[0].student_name != fromWindows1251(student({1, 1}))) {
            *reason = QStringLiteral("reference: not one whole run of Ученик 1/1 in %1 CR LF lines "
                                     "(%2 lines, %3 runs, %4 problems)")
                          .arg(runLines)
                          .arg(lines.full.size())
                          .arg(contents.runs.size())
                          .arg(contents.problems.size());
            return std::nullopt;
        }
        Template t;
        int named = 0;
        for (const QByteArray& line : lines.full) {
            const QByteArrayList fields = line.split(',');
            const bool has_name = fields.size() > nameField && fields[nameField] == student({1, 1});
            t.heads_ << (has_name ? fields.mid(0, nameField).join(',') + ',' : QByteArray());
            t.tails_ << (has_name ? ',' + fields.mid(nameField + 1).join(',') : line);
            t.named_ << has_name;
            named += has_name ? 1 : 0;
        }
        if (named != runLines - 1) {
            *reason = QStringLiteral("reference: the student's name is not in every line but the "
                                     "summary");
            return std::nullopt;
        }
        return t;
    }

    const QByteArrayList& lines(RunId id) const {
        auto found = cache_.find(id);
        if (found == cache_.end()) {
            QByteArrayList made;
            for (qsizetype i = 0; i < heads_.size(); ++i) {
                made << (named_[i] ? heads_[i] + student(id) + tails_[i] : tails_[i]);
            }
            found = cache_.emplace(id, made).first;
        }
        return found->second;
    }

private:
    QByteArrayList heads_;
    QByteArrayList tails_;
    QList<bool> named_;
    mutable std::map<RunId, QByteArrayList> cache_;
};

// A line cut short while being written: bytes the expected line begins with
// (its CR LF included) but not the whole of it.
bool isCutOf(const QByteArray& line, bool terminated, const QByteArray& expected) {
    const QByteArray whole = expected + crlf;
    if (line.isEmpty() || !whole.startsWith(line)) {
        return false;
    }
    // A terminated line equal to the expected one is no cut; an unterminated
    // one is, even when only the CR LF is missing.
    return terminated ? line != expected : true;
}

// process: the runs it reported ended. A last line without its break was
// being written when the probe was killed and does not count.
using Ledger = std::map<int, std::vector<int>>;

std::optional<Ledger> readLedger(const QString& folder, int processes) {
    Ledger ledger;
    bool good = true;
    static const QRegularExpression entry(QStringLiteral("^(\\d+) (\\d+)$"));
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        if (!number.match(name).hasMatch()) {
            continue;
        }
        const int process = name.toInt();
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "ledger %s: cannot be read\n", qPrintable(name));
            return std::nullopt;
        }
        QByteArrayList entries = file.readAll().split('\n');
        entries.removeLast();
        std::vector<int> runs;
        for (const QByteArray& line : entries) {
            const QRegularExpressionMatch m = entry.match(QString::fromLatin1(line));
            if (!m.hasMatch() || m.captured(1).toInt() != process) {
                std::fprintf(stderr, "ledger %s: bad line %s\n", qPrintable(name),
                             line.constData());
                good = false;
                continue;
            }
            runs.push_back(m.captured(2).toInt());
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            if (runs[i] != int(i) + 1) {
                std::fprintf(stderr, "ledger %s: runs not 1, 2, 3 ...\n", qPrintable(name));
                good = false;
                break;
            }
        }
        if (process < 1 || process > processes) {
            std::fprintf(stderr, "ledger %s: no such process\n", qPrintable(name));
            good = false;
        }
        ledger[process] = runs;
    }
    if (!good) {
        return std::nullopt;
    }
    return ledger;
}

struct FoundRun {
    RunId id;
    int lines_matched = 0;
    bool cut = false;
    bool complete = false;
};

struct Report {
    int lines_checked = 0;
    std::vector<FoundRun> runs;
    std::set<DamageKey> damaged;
    QStringList problems;
    int cut_lines = 0;

    void damage(DamageKey key, const QString& text) {
        damaged.insert(key);
        problems << text;
    }
};

QString runName(RunId id) {
    return QStringLiteral("%1/%2").arg(id.first).arg(id.second);
}

QString shown(const QByteArray& line) {
    return QString::fromLatin1(line.left(80).toPercentEncoding(" ,.:/%"));
}

Report check(const QByteArray& data, const Template& t, const Ledger& ledger, int processes,
             bool between_kills = false) {
    Report report;
    Lines lines = splitLines(data);
    if (!lines.full.isEmpty() && isTitles(lines.full.first())) {
        lines.full.removeFirst();
        ++report.lines_checked;
    }
    std::vector<std::pair<QByteArray, bool>> items;
    for (const QByteArray& line : lines.full) {
        items.emplace_back(line, true);
    }
    if (lines.tail) {
        items.emplace_back(*lines.tail, false);
    }

    // The run may be in the file: its process was started and reported
    // every run before it ended.
    const auto ledgerAllows = [&](RunId id) {
        const auto found = ledger.find(id.first);
        return found != ledger.end() && id.second <= int(found->second.size()) + 1;
    };
    std::optional<RunId> prev;
    bool prev_complete = true;
    const auto successors = [&] {
        std::vector<RunId> out;
        int first_process = 1;
        if (prev) {
            // After a damaged run its process's next run is no second damage.
            if (prev_complete || report.damaged.count(*prev) > 0) {
                out.push_back({prev->first, prev->second + 1});
            }
            first_process = prev->first + 1;
        }
        for (int k = first_process; k <= processes; ++k) {
            out.push_back({k, 1});
        }
        return out;
    };

    size_t i = 0;
    while (i < items.size()) {
        const auto& [line, terminated] = items[i];
        ++report.lines_checked;
        const QString shape_note = terminated && read(line).kind == ResultLineKind::Unreadable
                                       ? QStringLiteral(" (not a line the reader takes)")
                                       : QString();
        const std::optional<RunId> run_id = terminated ? headerRun(line) : std::nullopt;
        if (!run_id) {
            // A header cut short as a killed process began a run. Cut inside
            // the student's name it may begin more than one run (the next of
            // this process, or the first of a later one whose number begins
            // the same): the one the ledger allows is taken.
            std::vector<RunId> cuts;
            for (RunId c : successors()) {
                if (isCutOf(line, terminated, t.lines(c)[0])) {
                    cuts.push_back(c);
                }
            }
            std::optional<RunId> cut_for;
            for (RunId c : cuts) {
                if (ledgerAllows(c)) {
                    cut_for = c;
                    break;
                }
            }
            if (!cut_for && !cuts.empty()) {
                cut_for = cuts[0];
            }
            if (cut_for) {
                ++report.cut_lines;
                report.runs.push_back({*cut_for, 0, true, false});
                prev = cut_for;
                prev_complete = false;
                ++i;
                continue;
            }
            const DamageKey key = prev ? *prev : DamageKey{0, int(i)};
            report.damage(key, QStringLiteral("line %1: stray line%2: %3")
                                   .arg(i + 1)
                                   .arg(shape_note, shown(line)));
            ++i;
            continue;
        }

        const std::vector<RunId> next = successors();
        if (std::find(next.begin(), next.end(), *run_id) == next.end()) {
            // A gap within a process charges the runs missing from it.
            if (prev && run_id->first == prev->first && run_id->second > prev->second + 1) {
                for (int n = prev->second + 1; n < run_id->second; ++n) {
                    report.damaged.insert({prev->first, n});
                }
            } else {
                report.damaged.insert(*run_id);
            }
            report.problems << QStringLiteral("line %1: run %2 out of order after %3%4")
                                   .arg(i + 1)
                                   .arg(runName(*run_id),
                                        prev ? runName(*prev) : QStringLiteral("nothing"),
                                        prev_complete ? QString()
                                                      : QStringLiteral(" (incomplete)"));
        }
        const QByteArrayList& expected = t.lines(*run_id);
        int matched = 0;
        while (matched < runLines && i < items.size()) {
            const auto& [l, term] = items[i];
            if (!(term && l == expected[matched])) {
                break;
            }
            if (matched > 0) {
                ++report.lines_checked;
            }
            ++matched;
            ++i;
        }
        bool cut = false;
        if (matched < runLines && i < items.size()) {
            const auto& [l, term] = items[i];
            if (isCutOf(l, term, expected[matched])) {
                ++report.lines_checked;
                ++report.cut_lines;
                cut = true;
                ++i;
            }
        }
        if (matched == 0 && !cut) {
            // Read as this run's header, yet not its bytes.
            report.damage(*run_id, QStringLiteral("line %1: damaged header: %2")
                                       .arg(i + 1)
                                       .arg(shown(items[i].first)));
            ++i;
            prev = run_id;
            prev_complete = false;
            continue;
        }
        const bool complete = matched == runLines;
        report.runs.push_back({*run_id, matched, cut, complete});
        // A broken-off run is the last of its process: the successors allow
        // only a later process next, and a stray line is charged to this run.
        prev = run_id;
        prev_complete = complete;
    }

    // Every run the probes saw end is complete in the file, and each process
    // left at most one run more than it reported.
    std::set<RunId> complete_runs;
    std::map<int, std::vector<int>> by_process;
    for (const FoundRun& r : report.runs) {
        if (r.complete) {
            complete_runs.insert(r.id);
        }
        by_process[r.id.first].push_back(r.id.second);
    }
    for (const auto& [process, runs] : ledger) {
        for (int n : runs) {
            if (complete_runs.count({process, n}) == 0) {
                report.damage(
                    {process, n},
                    QStringLiteral("run %1 ended but is not complete").arg(runName({process, n})));
            }
        }
        const auto in_file = by_process.find(process);
        if (in_file != by_process.end()) {
            const int most = *std::max_element(in_file->second.begin(), in_file->second.end());
            if (most > int(runs.size()) + 1) {
                report.damage({process, most},
                              QStringLiteral("process %1 reported %2 runs, the file holds %3")
                                  .arg(process)
                                  .arg(runs.size())
                                  .arg(most));
            }
        }
    }
    for (const auto& [process, runs] : by_process) {
        if (ledger.count(process) == 0) {
            report.damage(
                {process, 0},
                QStringLiteral("process %1 is in the file, not in the ledger").arg(process));
        }
    }
    // Between kills the first probes may all have been killed before ending
    // a run; in the end that would mean nothing was checked.
    if (complete_runs.empty() && !between_kills) {
        report.damage({0, -1}, QStringLiteral("no complete run in the file: nothing was checked"));
    }
    return report;
}

void printReport(const Report& report) {
    int complete = 0;
    int in_header = 0;
    int after_header = 0;
    int in_results = 0;
    for (const FoundRun& r : report.runs) {
        if (r.complete) {
            ++complete;
        } else if (r.lines_matched == 0) {
            ++in_header;
        } else if (r.lines_matched == 1 && !r.cut) {
            ++after_header;
        } else {
            ++in_results;
        }
    }
    std::printf("lines checked:      %d\n", report.lines_checked);
    std::printf("runs completed:     %d\n", complete);
    std::printf("runs broken off:    %d (in the header %d, after it %d, in the results %d; cut "
                "lines %d)\n",
                in_header + after_header + in_results, in_header, after_header, in_results,
                report.cut_lines);
    std::printf("runs damaged:       %d\n", int(report.damaged.size()));
    for (qsizetype k = 0; k < std::min<qsizetype>(report.problems.size(), shownProblems); ++k) {
        std::printf("  %s\n", qPrintable(report.problems[k]));
    }
    if (report.problems.size() > shownProblems) {
        std::printf("  ... %d more\n", int(report.problems.size() - shownProblems));
    }
}

struct Bounds {
    RunId id;
    qsizetype start = 0;
    qsizetype end = 0;
    bool complete = false;
    bool cut = false;
};

// Where every run of a clean file lies, in file order.
std::vector<Bounds> runBounds(const QByteArray& data, const Template& t, const Report& report) {
    std::vector<Bounds> bounds;
    // The runs begin after the column titles of a new file.
    const qsizetype first_end = data.indexOf(crlf);
    qsizetype offset = first_end >= 0 && isTitles(data.left(first_end)) ? first_end + 2 : 0;
    for (const FoundRun& r : report.runs) {
        const QByteArrayList& lines = t.lines(r.id);
        qsizetype size = 0;
        for (int k = 0; k < r.lines_matched; ++k) {
            size += lines[k].size() + 2;
        }
        if (r.cut) {
            const qsizetype end = data.indexOf(crlf, offset + size);
            size = (end >= 0 ? end + 2 : data.size()) - offset;
        }
        bounds.push_back({r.id, offset, offset + size, r.complete, r.cut});
        offset += size;
    }
    return bounds;
}

int selfTest(const QByteArray& data, const Template& t, const Ledger& ledger, int processes) {
    const Report clean = check(data, t, ledger, processes);
    std::printf("clean file:\n");
    printReport(clean);
    if (!clean.damaged.empty()) {
        std::fprintf(stderr, "self-test: the file to damage is not clean\n");
        return 1;
    }
    const std::vector<Bounds> every_run = runBounds(data, t, clean);
    // Runs their probes reported ended: the last run of a process may be
    // complete but unreported (killed before saying so), and leaving that one
    // out would leave a file as clean as any.
    std::vector<Bounds> reported;
    for (const Bounds& b : every_run) {
        const auto runs = ledger.find(b.id.first);
        if (b.complete && runs != ledger.end() &&
            std::find(runs->second.begin(), runs->second.end(), b.id.second) !=
                runs->second.end()) {
            reported.push_back(b);
        }
    }
    if (reported.size() < 3) {
        std::fprintf(stderr, "self-test: fewer than 3 reported runs to damage\n");
        return 1;
    }
    const Bounds middle = reported[reported.size() / 2];
    const qsizetype start = middle.start;
    const qsizetype end = middle.end;
    if (headerRun(data.mid(start, data.indexOf(crlf, start) - start)) != middle.id) {
        std::fprintf(stderr, "self-test: run %s is not where its bounds say\n",
                     qPrintable(runName(middle.id)));
        return 1;
    }
    const QByteArray run = data.mid(start, end - start);
    // Offsets of the run's lines, relative to the file.
    std::vector<qsizetype> starts{start};
    for (int k = 0; k < runLines - 1; ++k) {
        starts.push_back(data.indexOf(crlf, starts.back()) + 2);
    }
    const qsizetype q = starts[10]; // a question line
    const qsizetype q_end = data.indexOf(crlf, q) + 2;
    // The last run a probe reported: losing it leaves no gap.
    const qsizetype last_start = reported.back().start;
    const auto cutAt = [&](qsizetype from, qsizetype to) { return data.left(from) + data.mid(to); };
    const qsizetype digit = data.indexOf(',', q + 20) + 2; // inside the answer field
    QByteArray flipped = data;
    flipped[digit] = char(flipped[digit] ^ 1);
    QByteArray renamed = data.mid(q, q_end - q);
    renamed.replace(renamed.indexOf('/'), 1, "-");
    const std::vector<std::pair<const char*, QByteArray>> damages = {
        {"a byte changed", flipped},
        {"a line left out", cutAt(q, q_end)},
        {"a line doubled", data.left(q_end) + data.mid(q, q_end - q) + data.mid(q_end)},
        {"two lines swapped", data.left(q) + data.mid(q_end, starts[12] - q_end) +
                                  data.mid(q, q_end - q) + data.mid(starts[12])},
        {"a line break lost", cutAt(q_end - 2, q_end)},
        {"a line cut short", data.left(q + 15) + crlf + data.mid(q_end)},
        {"a header cut short", data.left(start + 15) + crlf + data.mid(starts[1])},
        {"a CR LF added", data.left(q) + crlf + data.mid(q)},
        {"a whole run left out", cutAt(start, end)},
        {"a run doubled", data.left(end) + run + data.mid(end)},
        {"the student's name changed", data.left(q) + renamed + data.mid(q_end)},
        {"the file cut after a reported run", data.left(last_start)},
        {"the file emptied", QByteArray()},
        {"the middle overwritten with zeros",
         data.left(start) + QByteArray(end - start, '\0') + data.mid(end)},
    };
    std::vector<std::pair<const char*, QByteArray>> all = damages;
    // A cut line that the next run did not end with a line break of its own.
    std::vector<Bounds> cuts;
    for (const Bounds& b : every_run) {
        if (b.cut && b.end < data.size()) {
            cuts.push_back(b);
        }
    }
    if (!cuts.empty()) {
        const qsizetype cut_end = cuts[cuts.size() / 2].end;
        all.emplace_back("a cut line run into the next", cutAt(cut_end - 2, cut_end));
    } else {
        std::printf("(no cut line in the file: its damage is not tried)\n");
    }
    int failures = 0;
    // A header cut inside the student's number ("Ученик 1" of run 12/1) also
    // begins the next run of process 1, which the ledger does not allow:
    // clean, as the first run of process 12.
    const QByteArray header = t.lines({12, 1})[0];
    const QByteArray cut_header = header.left(
        header.indexOf(student({12, 1})) + toWindows1251Lossy(QStringLiteral("Ученик 1")).size());
    QByteArray ambiguous;
    for (RunId id : {RunId{1, 1}, RunId{1, 2}}) {
        for (const QByteArray& line : t.lines(id)) {
            ambiguous += line + crlf;
        }
    }
    if (!check(ambiguous + cut_header, t, {{1, {1}}, {12, {}}}, 12).damaged.empty()) {
        std::fprintf(stderr, "self-test: a header cut inside the name was taken for damage\n");
        ++failures;
    } else {
        std::printf("%-36s %s\n", "a header cut inside the name:", "clean");
    }
    for (const auto& [name, damaged] : all) {
        if (damaged == data) {
            std::fprintf(stderr, "self-test: %s: the damage changed nothing\n", name);
            ++failures;
            continue;
        }
        const size_t found = check(damaged, t, ledger, processes).damaged.size();
        std::printf("%-36s %s\n", qPrintable(QString::fromUtf8(name) + u':'),
                    found != 0 ? qPrintable(QStringLiteral("damage found (%1)").arg(found))
                               : "MISSED");
        if (found == 0) {
            ++failures;
        }
    }
    if (failures != 0) {
        std::fprintf(stderr, "self-test FAILED: %d damaged files passed\n", failures);
        return 1;
    }
    std::printf("self-test passed: every damaged copy was reported\n");
    return 0;
}

// Cuts the last line of a broken-off last run short, as a write cut off by a
// power loss would leave it; the new size, or none when the file does not
// end with a broken-off run.
std::optional<qsizetype> cutTail(const QString& path, const QByteArray& data, const Template& t,
                                 const Ledger& ledger, int processes, unsigned seed) {
    if (!data.endsWith(crlf)) {
        return std::nullopt;
    }
    const Report report = check(data, t, ledger, processes);
    if (!report.damaged.empty() || report.runs.empty() || report.runs.back().complete) {
        return std::nullopt;
    }
    // The last line: after the last CR LF before the one that ends it.
    const qsizetype before = data.size() >= 4 ? data.lastIndexOf(crlf, data.size() - 4) : -1;
    const qsizetype start = before >= 0 ? before + 2 : 0;
    // At least one byte of the line stays; at least its LF goes.
    std::mt19937 random(seed);
    const qsizetype size =
        std::uniform_int_distribution<qsizetype>(start + 1, data.size() - 1)(random);
    if (::truncate(QFile::encodeName(path).constData(), off_t(size)) != 0) {
        return std::nullopt;
    }
    return size;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Checks a result file written under kills."));
    const QCommandLineOption reference(QStringLiteral("reference"), QStringLiteral("REF"),
                                       QStringLiteral("file"));
    const QCommandLineOption ledger_dir(QStringLiteral("ledger"), QStringLiteral("DIR"),
                                        QStringLiteral("folder"));
    const QCommandLineOption processes(QStringLiteral("processes"), QStringLiteral("N"),
                                       QStringLiteral("count"));
    const QCommandLineOption self_test(QStringLiteral("self-test"), QStringLiteral("damage"));
    const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("quiet"));
    const QCommandLineOption between_kills(QStringLiteral("between-kills"),
                                           QStringLiteral("between kills"));
    const QCommandLineOption cut_tail(QStringLiteral("cut-tail"), QStringLiteral("cut"),
                                      QStringLiteral("seed"));
    const QCommandLineOption last_run(QStringLiteral("last-run"), QStringLiteral("last run"),
                                      QStringLiteral("process"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("list the runs"));
    parser.addOptions({reference, ledger_dir, processes, self_test, quiet, between_kills, cut_tail,
                       last_run, runs});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("the result file"));
    parser.process(app);
    if (parser.positionalArguments().size() != 1 || !parser.isSet(reference) ||
        !parser.isSet(ledger_dir) || !parser.isSet(processes)) {
        parser.showHelp(2);
    }
    const int process_count = parser.value(processes).toInt();
    QFile ref_file(parser.value(reference));
    if (!ref_file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "reference: cannot be read\n");
        return 2;
    }
    QString reason;
    const std::optional<Template> t = Template::of(ref_file.readAll(), &reason);
    if (!t) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 2;
    }
    const std::optional<Ledger> ledger = readLedger(parser.value(ledger_dir), process_count);
    if (!ledger) {
        return 2;
    }
    const QString path = parser.positionalArguments()[0];
    QFile file(path);
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (parser.isSet(cut_tail)) {
        if (const auto size =
                cutTail(path, data, *t, *ledger, process_count, parser.value(cut_tail).toUInt())) {
            std::printf("%lld\n", static_cast<long long>(*size));
        }
        return 0;
    }
    if (parser.isSet(last_run)) {
        const int process = parser.value(last_run).toInt();
        const Report report = check(data, *t, *ledger, process_count, true);
        std::optional<FoundRun> last;
        for (const FoundRun& r : report.runs) {
            if (r.id.first == process) {
                last = r;
            }
        }
        std::printf("%s\n", !last ? "none" : last->complete ? "complete" : "broken");
        return report.damaged.empty() ? 0 : 1;
    }
    if (parser.isSet(self_test)) {
        return selfTest(data, *t, *ledger, process_count);
    }
    const Report report = check(data, *t, *ledger, process_count, parser.isSet(between_kills));
    if (parser.isSet(runs)) {
        for (const FoundRun& r : report.runs) {
            std::printf("%s %d %s %s\n", qPrintable(runName(r.id)), r.lines_matched,
                        r.cut ? "cut" : "-", r.complete ? "complete" : "broken");
        }
    } else if (!report.damaged.empty() || !parser.isSet(quiet)) {
        printReport(report);
    }
    return report.damaged.empty() ? 0 : 1;
}
