#!/usr/bin/env python3
"""Reads a result file written by reliability_result_writer_probe under random
kills, on its own, to check the program's result-file reader from outside.

    check_results.py --runs --reference REF --ledger DIR --processes N FILE

reliability_result_file_check reads the file through the program's reader and
judges it; this script reads the same file with a reader of its own (Windows-
1251 CR LF lines of 11 comma-separated fields) and lists the runs it finds in
the same form, "PROCESS/RUN LINES cut|- complete|broken", so that the suite
can require the two readings to agree. REF is the result file of one
uninterrupted run of student "Ученик 1/1"; every run in FILE is matched byte
for byte against that run's lines with its own student's name. DIR holds the
probes' ledgers ("PROCESS RUN" for every run a probe saw end), N the number of
probe processes started. The status is 1 when the reading finds damage.
"""

import argparse
import os
import re
import sys

ENCODING = "cp1251"
CRLF = b"\r\n"
NAME = re.compile(r"Ученик (\d+)/(\d+)")
RUN_LINES = 25  # header, summary, 23 questions
HEADER_MARK = " Дата ".encode(ENCODING)
SUMMARY_MARK = "% успеваемост: ".encode(ENCODING)
QUESTION_NUMBER = re.compile(rb" \d+")
# A new result file begins with a line of column titles.
TITLES = ",".join(
    [
        "Име на теста",
        "клас",
        "№ в клас",
        "Име презиме фамилия",
        "№ въпрос",
        "№ въведен отговор",
        "валидност_верен",
        "тежест на въпроса",
        "време[s]",
        "брой опити",
        "указания",
    ]
).encode(ENCODING)


def line_shape(line):
    """'header', 'summary', 'question' or None for a full line."""
    fields = line.split(b",")
    if len(fields) != 11:
        return None
    if fields[4] == HEADER_MARK and NAME.fullmatch(fields[3].decode(ENCODING, "replace")):
        return "header"
    if fields[0] == SUMMARY_MARK:
        return "summary"
    if QUESTION_NUMBER.fullmatch(fields[4]) and NAME.fullmatch(
        fields[3].decode(ENCODING, "replace")
    ):
        return "question"
    return None


def student(run_id):
    return "Ученик {}/{}".format(*run_id).encode(ENCODING)


class Template:
    """The lines of one run, for any student."""

    def __init__(self, reference):
        lines = split_lines(reference)
        if lines.full and lines.full[0] == TITLES:
            lines.full.pop(0)
        if lines.tail is not None or len(lines.full) != RUN_LINES:
            raise ValueError(
                "reference: expected {} CR LF lines, found {}{}".format(
                    RUN_LINES,
                    len(lines.full),
                    " and an unterminated tail" if lines.tail is not None else "",
                )
            )
        shapes = [line_shape(line) for line in lines.full]
        if shapes != ["header", "summary"] + ["question"] * (RUN_LINES - 2):
            raise ValueError("reference: unexpected line shapes {}".format(shapes))
        name = student((1, 1))
        self.parts = []
        for line in lines.full:
            fields = line.split(b",")
            if fields[3] == name:
                self.parts.append((fields[:3], fields[4:]))
            else:
                self.parts.append((None, fields))
        if sum(1 for head, _ in self.parts if head is not None) != RUN_LINES - 1:
            raise ValueError("reference: the student's name is not in every line but the summary")
        self._cache = {}

    def lines(self, run_id):
        if run_id not in self._cache:
            name = student(run_id)
            self._cache[run_id] = [
                b",".join(tail) if head is None else b",".join(head + [name] + tail)
                for head, tail in self.parts
            ]
        return self._cache[run_id]


class Lines:
    def __init__(self, full, tail):
        self.full = full  # CR LF terminated lines, without the CR LF
        self.tail = tail  # bytes after the last CR LF, None when there are none


def split_lines(data):
    parts = data.split(CRLF)
    tail = parts.pop()
    return Lines(parts, tail if tail else None)


def parse_header_id(line):
    fields = line.split(b",")
    if len(fields) != 11 or fields[4] != HEADER_MARK:
        return None
    m = NAME.fullmatch(fields[3].decode(ENCODING, "replace"))
    return (int(m.group(1)), int(m.group(2))) if m else None


def is_cut_of(line, terminated, expected):
    """A line cut short while being written: bytes the expected line begins
    with (its CR LF included) but not the whole of it."""
    whole = expected + CRLF
    if not line or not whole.startswith(line):
        return False
    # A terminated line equal to the expected one is no cut; an unterminated
    # one is, even when only the CR LF is missing.
    return line != expected if terminated else True


def read_ledger(folder, processes):
    """{process: [runs reported ended]}; a last line without its break was
    being written when the probe was killed and does not count."""
    ledger = {}
    errors = []
    for name in os.listdir(folder):
        if not name.isdigit():
            continue
        process = int(name)
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        runs = []
        for line in data.split(b"\n")[:-1]:
            m = re.fullmatch(rb"(\d+) (\d+)", line)
            if not m or int(m.group(1)) != process:
                errors.append("ledger {}: bad line {!r}".format(name, line))
                continue
            runs.append(int(m.group(2)))
        if runs != list(range(1, len(runs) + 1)):
            errors.append("ledger {}: runs not 1, 2, 3 ...: {}".format(name, runs))
        if process < 1 or process > processes:
            errors.append("ledger {}: no such process".format(name))
        ledger[process] = runs
    return ledger, errors


class Report:
    def __init__(self):
        self.lines_checked = 0
        self.runs = []  # [run_id, lines_matched, cut_line, complete]
        self.damaged = set()  # run ids, or ("line", index) for lines before any run
        self.problems = []
        self.cut_lines = 0

    def damage(self, key, text):
        self.damaged.add(key)
        self.problems.append(text)


def check(data, template, ledger, processes, between_kills=False):
    report = Report()
    lines = split_lines(data)
    if lines.full and lines.full[0] == TITLES:
        lines.full.pop(0)
        report.lines_checked += 1
    items = [(line, True) for line in lines.full]
    if lines.tail is not None:
        items.append((lines.tail, False))

    def ledger_allows(run_id):
        """The run may be in the file: its process was started and reported
        every run before it ended."""
        return run_id[0] in ledger and run_id[1] <= len(ledger[run_id[0]]) + 1

    def successors(prev):
        if prev is None:
            return [(k, 1) for k in range(1, processes + 1)]
        # After a damaged run its process's next run is no second damage.
        going_on = prev_complete or prev in report.damaged
        out = [(prev[0], prev[1] + 1)] if going_on else []
        return out + [(k, 1) for k in range(prev[0] + 1, processes + 1)]

    prev = None
    prev_complete = True
    i = 0
    while i < len(items):
        line, terminated = items[i]
        report.lines_checked += 1
        if terminated and line_shape(line) is None:
            shape_note = " (not a line of 11 fields of a known shape)"
        else:
            shape_note = ""
        run_id = parse_header_id(line) if terminated else None
        if run_id is None:
            # A header cut short as a killed process began a run. Cut inside
            # the student's name it may begin more than one run (the next of
            # this process, or the first of a later one whose number begins
            # the same): the one the ledger allows is taken.
            cuts = [
                c for c in successors(prev) if is_cut_of(line, terminated, template.lines(c)[0])
            ]
            cut_for = next((c for c in cuts if ledger_allows(c)), cuts[0] if cuts else None)
            if cut_for is not None:
                report.cut_lines += 1
                report.runs.append([cut_for, 0, True, False])
                prev, prev_complete = cut_for, False
                i += 1
                continue
            key = prev if prev is not None else ("line", i)
            report.damage(key, "line {}: stray line{}: {!r}".format(i + 1, shape_note, line[:80]))
            i += 1
            continue

        if run_id not in successors(prev):
            # A gap within a process charges the runs missing from it.
            if prev is not None and run_id[0] == prev[0] and run_id[1] > prev[1] + 1:
                missing = [(prev[0], n) for n in range(prev[1] + 1, run_id[1])]
            else:
                missing = [run_id]
            for key in missing:
                report.damaged.add(key)
            report.problems.append(
                "line {}: run {}/{} out of order after {}{}".format(
                    i + 1,
                    *run_id,
                    "nothing" if prev is None else "{}/{}".format(*prev),
                    "" if prev_complete else " (incomplete)",
                )
            )
        expected = template.lines(run_id)
        matched = 0
        while matched < RUN_LINES and i < len(items):
            line, terminated = items[i]
            if not (terminated and line == expected[matched]):
                break
            if matched > 0:
                report.lines_checked += 1
            matched += 1
            i += 1
        cut = False
        if matched < RUN_LINES and i < len(items):
            line, terminated = items[i]
            if is_cut_of(line, terminated, expected[matched]):
                report.lines_checked += 1
                report.cut_lines += 1
                cut = True
                i += 1
        if matched == 0 and not cut:
            # Shaped like this run's header, yet not its bytes.
            report.damage(run_id, "line {}: damaged header: {!r}".format(i + 1, items[i][0][:80]))
            i += 1
            prev, prev_complete = run_id, False
            continue
        complete = matched == RUN_LINES
        report.runs.append([run_id, matched, cut, complete])
        # A broken-off run is the last of its process: the successors allow
        # only a later process next, and a stray line is charged to this run.
        prev, prev_complete = run_id, complete

    # Every run the probes saw end is complete in the file, and each process
    # left at most one run more than it reported.
    complete_runs = {tuple(r[0]) for r in report.runs if r[3]}
    by_process = {}
    for run_id, _, _, _ in report.runs:
        by_process.setdefault(run_id[0], []).append(run_id[1])
    for process, runs in sorted(ledger.items()):
        for n in runs:
            if (process, n) not in complete_runs:
                report.damage((process, n), "run {}/{} ended but is not complete".format(process, n))
        in_file = by_process.get(process, [])
        if in_file and max(in_file) > len(runs) + 1:
            report.damage(
                (process, max(in_file)),
                "process {} reported {} runs, the file holds {}".format(
                    process, len(runs), max(in_file)
                ),
            )
    for process in by_process:
        if process not in ledger:
            report.damage((process, 0), "process {} is in the file, not in the ledger".format(process))
    # Between kills the first probes may all have been killed before ending
    # a run; in the end that would mean nothing was checked.
    if not complete_runs and not between_kills:
        report.damage(("line", -1), "no complete run in the file: nothing was checked")
    return report


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--reference", required=True)
    parser.add_argument("--ledger", required=True)
    parser.add_argument("--processes", type=int, required=True)
    parser.add_argument("--runs", action="store_true", help="list the runs found")
    parser.add_argument("file")
    args = parser.parse_args()

    with open(args.reference, "rb") as f:
        try:
            template = Template(f.read())
        except ValueError as e:
            print(e, file=sys.stderr)
            return 2
    ledger, errors = read_ledger(args.ledger, args.processes)
    if errors:
        for text in errors:
            print(text, file=sys.stderr)
        return 2
    try:
        with open(args.file, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        data = b""
    report = check(data, template, ledger, args.processes)
    for (process, run), matched, cut, complete in report.runs:
        print(
            "{}/{} {} {} {}".format(
                process, run, matched, "cut" if cut else "-", "complete" if complete else "broken"
            )
        )
    return 1 if report.damaged else 0


if __name__ == "__main__":
    sys.exit(main())
