/*
 * Compares runs already in memory: which stored run an incoming one repeats, which questions
 * differ in weight alone, and which header line a headerless half completes. The three functions
 * share no state and change none of their arguments. What agreeingRun returns points into the
 * caller's list, so that list must outlive the pointer.
 */
#include "run_matching.h"

#include <QSet>
#include <algorithm>

namespace vedalin {

const StoredRun* agreeingRun(const QList<StoredRun>& stored, const ResultRun& run) {
    const StoredRun* best = nullptr;
    // Below any real count, so an agreeing run that shares no question is still taken.
    qsizetype best_shared = -1;
    for (const StoredRun& s : stored) {
        if (!s.run.has_results || !resultsAgree(s.run, run)) {
            continue;
        }
        QSet<int> questions;
        for (const QuestionRecord& a : s.run.answers) {
            questions.insert(a.question);
        }
        const qsizetype shared = std::count_if(
            run.answers.cbegin(), run.answers.cend(),
            [&questions](const QuestionRecord& a) { return questions.contains(a.question); });
        // Strictly more, so the first of equals stays: counts 3, 5, 5 give the second run.
        if (shared > best_shared) {
            best = &s;
            best_shared = shared;
        }
    }
    return best;
}

QList<WeightChange> weightChanges(const ResultRun& stored, const ResultRun& incoming) {
    QHash<int, const QuestionRecord*> by_question;
    for (const QuestionRecord& a : stored.answers) {
        by_question.insert(a.question, &a);
    }
    QList<WeightChange> changes;
    for (const QuestionRecord& a : incoming.answers) {
        const QuestionRecord* other = by_question.value(a.question);
        if (!other) {
            continue;
        }
        // With the stored weight put in the copy, the comparison sees only the other fields; one
        // such difference also drops the changes gathered so far.
        QuestionRecord same_weight = a;
        same_weight.weight = other->weight;
        if (!(same_weight == *other)) {
            return {};
        }
        if (a.weight != other->weight) {
            changes << WeightChange{a.question, other->weight, a.weight};
        }
    }
    return changes;
}

QHash<QString, QString> pairHalves(const QList<RunHalf>& halves) {
    QList<const RunHalf*> headers;
    QList<const RunHalf*> results;
    for (const RunHalf& h : halves) {
        if (h.header) {
            headers << &h;
        } else if (h.own_results && h.written_by.isValid()) {
            results << &h;
        }
    }
    // The key breaks ties, since std::sort may leave equal elements in any order.
    const auto earlier = [](const RunHalf* a, const RunHalf* b) {
        return a->started != b->started ? a->started < b->started : a->key < b->key;
    };
    std::sort(headers.begin(), headers.end(), earlier);
    // The results written first claim their header line first.
    std::sort(results.begin(), results.end(), [](const RunHalf* a, const RunHalf* b) {
        return a->written_by != b->written_by ? a->written_by < b->written_by : a->key < b->key;
    });
    QHash<QString, QString> pairs;
    QSet<QString> taken;
    for (const RunHalf* r : results) {
        // The latest header line that began by the time the results were
        // written.
        const auto after = std::upper_bound(
            headers.cbegin(), headers.cend(), r->written_by,
            [](const QDateTime& when, const RunHalf* h) { return when < h->started; });
        if (after == headers.cbegin()) {
            continue;
        }
        // With headers begun at 9:00 and 10:00, results written at 9:30 get the first, at 10:00
        // the second. If that header is unfit, no earlier one is tried.
        const RunHalf* header = *std::prev(after);
        if (header->own_results || header->started.date() != r->written_by.date() ||
            taken.contains(header->key)) {
            continue;
        }
        taken.insert(header->key);
        pairs.insert(r->key, header->key);
    }
    return pairs;
}

} // namespace vedalin
