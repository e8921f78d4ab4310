#!/usr/bin/env python3
"""The plain import the teacher's tool is measured beside: Python's csv and
sqlite3 modules, one transaction, the same rows into the same tables (those
of an archive the tool made, copied for each run), the same kinds of keys
(SHA-1 in hexadecimal), no checks and no looking up.

    plain_import.py [--tuned] ARCHIVE FOLDER...

ARCHIVE holds the tool's tables already. Prints the runs and answers it
inserted. --tuned sets the pragmas the tool sets on its connection
(temporary storage in memory, a 64 MiB page cache); the plain script keeps
SQLite's defaults.
"""

import csv
import datetime
import hashlib
import os
import sqlite3
import sys


def key(kind, fields):
    return hashlib.sha1((kind + "\x1f".join(fields)).encode()).hexdigest()


def main():
    args = sys.argv[1:]
    tuned = args[:1] == ["--tuned"]
    if tuned:
        args = args[1:]
    db, folders = args[0], args[1:]
    con = sqlite3.connect(db, isolation_level=None)
    if tuned:
        con.execute("PRAGMA temp_store = MEMORY")
        con.execute("PRAGMA cache_size = -65536")
    now = datetime.datetime.now().isoformat(timespec="seconds")
    runs = []
    answers = []
    con.execute("BEGIN")
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                if not name.upper().endswith((".CSV", ".TXT")):
                    continue
                path = os.path.join(root, name)
                with open(path, encoding="cp1251", newline="") as f:
                    run = None
                    texts = []
                    for number, row in enumerate(csv.reader(f), 1):
                        if row[4].strip() == "Дата":
                            if run:
                                run[19] = key("C", texts)
                            who = [x.strip() for x in row[:4]]
                            d = row[5].strip()
                            date = d[6:] + "-" + d[:2] + "-" + d[3:5]
                            header = who + [date, row[7].strip(), row[9].strip()]
                            texts = list(header)
                            run_key = key("H", header + [str(number)])
                            run = [run_key, who[0], who[1], who[2], row[3], 1, date,
                                   row[7].strip(), row[9].strip(), 0, None, None,
                                   "%s:%d" % (path, number), now, key("H", header),
                                   key("W", who), who[0].casefold(), who[1].casefold(),
                                   row[3].strip().casefold(), None, 0, None]
                            runs.append(run)
                        elif row[0].strip() == "% успеваемост:":
                            run[9] = 1
                            run[10] = int(row[1].strip()[:-1])
                            run[11] = row[3]
                            texts += row[1:4]
                        else:
                            validity, answer_key = row[6].split("_")
                            question = int(row[4])
                            run[20] = max(run[20], question)
                            texts.append(":".join(row[4:11]))
                            answers.append((run[0], question, int(row[5]), int(validity),
                                            float(answer_key), float(row[7]), int(row[8]),
                                            int(row[9]), row[10].strip()[1:]))
                    if run:
                        run[19] = key("C", texts)
    con.executemany(
        "INSERT INTO runs (run_key, test_code, class_name, class_number, student_name,"
        " has_header, run_date, run_time, option_order, has_results, percent, grade, source,"
        " imported_at, header_key, who_key, test_fold, class_fold, name_fold, content_key,"
        " last_question, written_by)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", runs)
    con.executemany("INSERT INTO answers VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", answers)
    con.execute("COMMIT")
    print(len(runs), len(answers))


if __name__ == "__main__":
    main()
