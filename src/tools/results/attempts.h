#pragma once

#include "results/result_run.h"

#include <QList>
#include <QString>

namespace vedalin {

// Which runs of a student the analysis takes: the first finished one (a
// student who repeated the test counts once, with the result of the first
// try), or every one.
enum class Attempts { First, All };

// Who took a run: the test and the student's name, class and number in
// class, with blanks and letter case set aside ("Ана  Петрова", " 10А" and
// "ана петрова", "10а" are one student; a number " 1" and "01" one number),
// the test and the class also with Latin look-alikes read as Cyrillic
// ("10A" is " 10А").
// Empty for a run that names nobody (the program's "Анонимен", or no name):
// nothing tells two of those apart, so each is a student of its own.
QString studentIdentity(const ResultRun& run);

struct Attempt {
    int number = 1;        // the student's runs in time order, from 1
    bool counted = false;  // the analysis takes it
    bool repeated = false; // finished, but after the student's first finished run
};

// For each of the runs, in their order, its attempt. Only finished runs (with
// results, not broken off) are counted, and with Attempts::First only the
// first of each student. Time order is by the date and time of the header; a
// run without them (no header line) comes after the dated ones.
QList<Attempt> chooseAttempts(const QList<ResultRun>& runs, Attempts attempts);

} // namespace vedalin
