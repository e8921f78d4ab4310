/*
 * Turns the runs of one test into statistics for each of its questions. Runs of the test that have
 * answers and were not broken off become students with a weighted score, sorted best first. For
 * each question the students who answered it are then gathered in that order into parallel lists,
 * from which two helpers work out how well the question separates strong from weak students.
 * groupRight relies on the sorted order, while correlation only needs its two lists to match index
 * by index.
 */
#include "item_analysis.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace vedalin {

namespace {

// Pearson's correlation of two series; NaN when either is constant.
double correlation(const QList<double>& x, const QList<double>& y) {
    // x and y must be equally long, since y is read up to the length of x.
    const qsizetype n = x.size();
    if (n < 2) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    double mean_x = 0;
    double mean_y = 0;
    for (qsizetype i = 0; i < n; ++i) {
        mean_x += x[i];
        mean_y += y[i];
    }
    mean_x /= double(n);
    mean_y /= double(n);
    double sxy = 0;
    double sxx = 0;
    double syy = 0;
    for (qsizetype i = 0; i < n; ++i) {
        sxy += (x[i] - mean_x) * (y[i] - mean_y);
        sxx += (x[i] - mean_x) * (x[i] - mean_x);
        syy += (y[i] - mean_y) * (y[i] - mean_y);
    }
    // The sums of squares are compared with a small bound rather than zero, as rounding in the
    // mean can leave a constant series a tiny spread.
    constexpr double flat = 1e-12;
    if (sxx < flat || syy < flat) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return sxy / std::sqrt(sxx * syy);
}

// How many of the best (or weakest) `group` students answered right. Where
// the group's edge falls among equal scores, each of those students counts
// for the share of the places left, so the result does not depend on how
// equal scores happen to be ordered.
double groupRight(const QList<double>& scores, const QList<double>& right, int group, bool best) {
    const qsizetype n = scores.size();
    double sum = 0;
    double places = group;
    qsizetype i = 0;
    while (i < n && places > 0) {
        // Counts k from the chosen end of the best-first list: with n = 5 and best false, k = 0 is
        // index 4.
        const auto at = [&](qsizetype k) { return best ? k : n - 1 - k; };
        qsizetype end = i;
        double tied_right = 0;
        while (end < n && scores[at(end)] == scores[at(i)]) {
            tied_right += right[at(end)];
            ++end;
        }
        const double tied = double(end - i);
        // Scores 5, 4, 4, 4, 1 with a group of 2: the 5 takes one place, and the three 4s share
        // the other. If one of those three is right, they add 1 * 1 / 3. places then falls to -2,
        // which ends the loop.
        sum += tied <= places ? tied_right : tied_right * places / tied;
        places -= tied;
        i = end;
    }
    return sum;
}

// run points into the caller's list, so a Student must not outlive it.
struct Student {
    const ResultRun* run;
    double score;
};

} // namespace

TestAnalysis analyseTest(const QString& test_code, const QList<ResultRun>& runs) {
    TestAnalysis analysis;
    analysis.test_code = test_code;
    QList<Student> students;
    // Serves as a sorted set, so the items come out in ascending question number.
    QMap<int, bool> questions;
    for (const ResultRun& run : runs) {
        if (run.test_code != test_code || run.answers.isEmpty() || run.brokenOff()) {
            continue;
        }
        double score = 0;
        for (const QuestionRecord& a : run.answers) {
            score += a.correct() ? a.weight : 0;
            questions.insert(a.question, true);
            analysis.options = std::max(analysis.options, a.answer);
        }
        analysis.options = std::max(analysis.options, int(run.option_order.size()));
        students << Student{&run, score};
    }
    analysis.students = int(students.size());
    // Best first.
    std::stable_sort(students.begin(), students.end(), [](const Student& a, const Student& b) {
        return a.score != b.score ? a.score > b.score : a.run->key < b.run->key;
    });

    for (const int question : questions.keys()) {
        ItemStatistics item;
        item.question = question;
        // One more than options, so that the highest answer given is itself a valid index.
        item.chosen = QList<int>(analysis.options + 1, 0);
        QList<double> right; // in the order of the scores, best first
        QList<double> rest;
        QList<double> scores;
        QMap<double, int> keys;
        double seconds = 0;
        int hints = 0;
        int explanations = 0;
        for (const Student& s : students) {
            const auto it =
                std::find_if(s.run->answers.begin(), s.run->answers.end(),
                             [&](const QuestionRecord& a) { return a.question == question; });
            if (it == s.run->answers.end()) {
                continue;
            }
            const double x = it->correct() ? 1 : 0;
            right << x;
            // The question's own points are taken out of the score, otherwise it would be
            // correlated partly with itself.
            rest << s.score - x * it->weight;
            scores << s.score;
            ++item.chosen[it->answer];
            ++keys[it->key];
            seconds += it->seconds;
            hints += it->used(HelpKind::Hint) ? 1 : 0;
            explanations += it->used(HelpKind::Explanation) ? 1 : 0;
        }
        // At least 1, because each question was collected from one of these students; the
        // divisions by n and the lookup of the key below depend on it.
        const int n = int(right.size());
        item.students = n;
        // The key most students had; when several are equally frequent, the smallest wins, as the
        // map is sorted and max_element returns the first maximum.
        item.key = std::max_element(keys.begin(), keys.end()).key();
        double sum = 0;
        for (const double x : right) {
            sum += x;
        }
        item.facility = sum / n;
        item.discrimination = correlation(right, rest);
        if (n >= 2) {
            const int group = std::max(1, int(std::lround(extremeGroupShare * n)));
            item.upper_lower =
                (groupRight(scores, right, group, true) - groupRight(scores, right, group, false)) /
                group;
        }
        item.mean_seconds = seconds / n;
        item.hint_share = double(hints) / n;
        item.explanation_share = double(explanations) / n;
        // When everyone is right or everyone wrong, the discrimination is NaN and the question is
        // not marked.
        item.doubtful =
            !std::isnan(item.discrimination) && item.discrimination < doubtfulDiscrimination;
        analysis.items << item;
    }
    return analysis;
}

} // namespace vedalin
