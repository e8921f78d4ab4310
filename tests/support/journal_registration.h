#pragma once

#include "results/answer_journal.h"

#include <QStringList>

namespace vedalin::testing {

// A run's registration as the program journals it at "Въведи": test ABC,
// "Ана Петрова", number " 5" of class "10а", started on 12-22-2026 at
// 09:00:00 with the answers in the order 123, every question mandatory and
// in the authored order, its results due in the .CSV file result_path; one
// key and one weight for each question, from question 1. Tests change what
// their case is about.
inline JournalRegistration
journalRegistration(const QStringList& keys, const QStringList& weights,
                    const QString& result_path = QStringLiteral("/test/ABC00.CSV")) {
    JournalRegistration r;
    r.test_code = QStringLiteral("ABC");
    r.result_path = result_path;
    r.result_format = 1;
    r.separator = u',';
    r.class_name = QStringLiteral("10а");
    r.class_number = QStringLiteral(" 5");
    r.student_name = QStringLiteral("Ана Петрова");
    r.date = QStringLiteral("12-22-2026");
    r.time = QStringLiteral("09:00:00");
    r.option_order = QStringLiteral("123");
    r.question_count = int(keys.size());
    r.mandatory_count = int(keys.size());
    r.seq_offset = 0;
    r.seq_step = 1;
    r.keys = keys;
    r.weights = weights;
    return r;
}

} // namespace vedalin::testing
