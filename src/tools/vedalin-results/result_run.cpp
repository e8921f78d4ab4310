#include "result_run.h"

#include "results/answer_journal_reader.h"

namespace vedalin {

bool ResultRun::brokenOff() const {
    return has_results && grade == brokenOffGrade;
}

int ResultRun::totalSeconds() const {
    int total = 0;
    for (const ResultAnswer& a : answers) {
        total += a.seconds;
    }
    return total;
}

int ResultRun::helpCount(HelpKind kind) const {
    int count = 0;
    for (const ResultAnswer& a : answers) {
        count += a.used(kind) ? 1 : 0;
    }
    return count;
}

} // namespace vedalin
