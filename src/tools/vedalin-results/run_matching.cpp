#include "run_matching.h"

#include <QSet>
#include <algorithm>
#include <functional>

namespace vedalin {

namespace {

// Of the stored runs with results, the one whose results agree with the
// incoming run's and share the most questions with them.
const StoredRun* agreeing(const QList<StoredRun>& stored, const ResultRun& run,
                          const std::function<bool(const StoredRun&)>& eligible) {
    const StoredRun* best = nullptr;
    qsizetype best_shared = -1;
    for (const StoredRun& s : stored) {
        if (!s.run.has_results || !eligible(s) || !resultsAgree(s.run, run)) {
            continue;
        }
        QSet<int> questions;
        for (const ResultAnswer& a : s.run.answers) {
            questions.insert(a.question);
        }
        const qsizetype shared = std::count_if(
            run.answers.cbegin(), run.answers.cend(),
            [&questions](const ResultAnswer& a) { return questions.contains(a.question); });
        if (shared > best_shared) {
            best = &s;
            best_shared = shared;
        }
    }
    return best;
}

} // namespace

Match matchRun(const ResultRun& run, const QList<StoredRun>& stored) {
    Match match;
    if (run.has_header) {
        const QString key = headerKey(run);
        const auto same_header = [&key](const StoredRun& s) {
            return s.run.has_header && s.header_key == key;
        };
        const bool header_known = std::any_of(stored.cbegin(), stored.cend(), same_header);
        if (run.has_results) {
            match.stored = agreeing(stored, run, same_header);
            for (const StoredRun& s : stored) {
                if (!match.stored && same_header(s) && !s.run.has_results) {
                    match.stored = &s;
                }
            }
            if (!match.stored && !header_known) {
                // Its results, stored without a header from the other half.
                match.stored =
                    agreeing(stored, run, [](const StoredRun& s) { return !s.run.has_header; });
            }
            // Otherwise a run with the header of another: a run of its own.
            return match;
        }
        if (header_known) {
            for (const StoredRun& s : stored) {
                if (same_header(s)) {
                    match.stored = &s;
                    break;
                }
            }
            return match;
        }
        // A header alone joins the latest results without a header.
        for (const StoredRun& s : stored) {
            if (!s.run.has_header && s.run.has_results) {
                match.stored = &s;
            }
        }
        return match;
    }
    match.stored = agreeing(stored, run, [](const StoredRun&) { return true; });
    if (!match.stored) {
        // Results without a header join the latest header alone.
        for (const StoredRun& s : stored) {
            if (s.run.has_header && !s.run.has_results &&
                (!match.stored || std::pair(s.run.date, s.run.time) >=
                                      std::pair(match.stored->run.date, match.stored->run.time))) {
                match.stored = &s;
            }
        }
    }
    return match;
}

} // namespace vedalin
