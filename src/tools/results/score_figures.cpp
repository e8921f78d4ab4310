#include "score_figures.h"

#include "text_folding.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <algorithm>
#include <cmath>
#include <optional>

namespace vedalin {

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Below this a variance is taken for none (the scores are all equal).
constexpr double flat = 1e-12;

double mean(const QList<double>& values) {
    if (values.isEmpty()) {
        return nan;
    }
    double sum = 0;
    for (const double v : values) {
        sum += v;
    }
    return sum / double(values.size());
}

// The population variance: divided by N.
double variance(const QList<double>& values) {
    const double m = mean(values);
    if (std::isnan(m)) {
        return nan;
    }
    double sum = 0;
    for (const double v : values) {
        sum += (v - m) * (v - m);
    }
    return sum / double(values.size());
}

double median(QList<double> values) {
    if (values.isEmpty()) {
        return nan;
    }
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What the runs of a test say about its questions.
struct Questions {
    QList<int> numbers;      // in order
    double total_weight = 0; // the weights most lines give, summed
    bool dichotomous = true;
};

Questions questionsOf(const QList<ResultRun>& runs) {
    QMap<int, QMap<double, int>> weights; // question -> weight -> lines
    Questions q;
    for (const ResultRun& run : runs) {
        for (const QuestionRecord& a : run.answers) {
            ++weights[a.question][a.weight];
            q.dichotomous = q.dichotomous && a.weight == 1;
        }
    }
    for (auto it = weights.cbegin(); it != weights.cend(); ++it) {
        q.numbers << it.key();
        q.total_weight += std::max_element(it->cbegin(), it->cend()).key();
    }
    return q;
}

// Per question the run's score on it: its weight when right, else 0; no
// value for a question the run has no line for.
QList<std::optional<double>> itemScores(const ResultRun& run, const Questions& questions) {
    QList<std::optional<double>> scores(questions.numbers.size());
    for (const QuestionRecord& a : run.answers) {
        const qsizetype i = questions.numbers.indexOf(a.question);
        if (i >= 0) {
            scores[i] = a.correct() ? a.weight : 0.0;
        }
    }
    return scores;
}

// The share of the test's weight right, in per cent; a question without a
// line scores 0.
double scoredPercentage(const ResultRun& run, const Questions& questions) {
    if (questions.total_weight <= 0) {
        return nan;
    }
    double right = 0;
    for (const std::optional<double>& s : itemScores(run, questions)) {
        right += s.value_or(0);
    }
    return 100 * right / questions.total_weight;
}

GroupFigures groupFigures(const QList<const ResultRun*>& runs, const Questions& questions,
                          NotReached not_reached) {
    GroupFigures g;
    g.distribution = QList<int>(distributionBars, 0);
    QList<double> percentages;
    for (const ResultRun* run : runs) {
        const double p = not_reached == NotReached::Wrong
                             ? scoredPercentage(*run, questions)
                             : (run->percent ? double(*run->percent) : nan);
        if (!std::isnan(p)) {
            percentages << p;
            ++g.distribution[distributionBar(p)];
        }
    }
    g.students = int(percentages.size());
    g.mean = mean(percentages);
    g.deviation = std::sqrt(variance(percentages));
    g.median = median(percentages);

    // Cronbach's alpha, k / (k - 1) * (1 - sum of the questions' variances /
    // the variance of the total); with every question 0 or 1 it is KR-20,
    // since a 0/1 question's variance is p * q.
    const qsizetype k = questions.numbers.size();
    QList<QList<double>> by_question(k);
    QList<double> totals;
    for (const ResultRun* run : runs) {
        const QList<std::optional<double>> scores = itemScores(*run, questions);
        const bool complete =
            std::all_of(scores.cbegin(), scores.cend(),
                        [](const std::optional<double>& s) { return s.has_value(); });
        if (!complete && not_reached == NotReached::AsRecorded) {
            continue;
        }
        double total = 0;
        for (qsizetype i = 0; i < k; ++i) {
            by_question[i] << scores[i].value_or(0);
            total += scores[i].value_or(0);
        }
        totals << total;
    }
    g.reliability_students = int(totals.size());
    const double total_variance = variance(totals);
    if (k < 2 || totals.size() < 2 || !(total_variance > flat)) {
        return g;
    }
    double item_variances = 0;
    for (const QList<double>& scores : by_question) {
        item_variances += variance(scores);
    }
    g.reliability = double(k) / double(k - 1) * (1 - item_variances / total_variance);
    if (g.reliability >= 0 && questions.total_weight > 0) {
        // The deviation of the totals as a share of the test's weight.
        const double deviation = 100 * std::sqrt(total_variance) / questions.total_weight;
        g.measurement_error = deviation * std::sqrt(1 - g.reliability);
    }
    return g;
}

// A class whatever the capitals, the blanks and the Latin look-alikes its
// runs write it with.
QString classKey(const QString& name) {
    return foldedCode(name);
}

} // namespace

QString groupName(const GroupFigures& group, bool everyone) {
    if (everyone) {
        return QStringLiteral("Всички");
    }
    return group.name.isEmpty() ? QStringLiteral("без клас") : group.name;
}

int distributionBar(double percent) {
    return std::clamp(int(std::floor(percent / 10)), 0, distributionBars - 1);
}

TestFigures testFigures(const QList<ResultRun>& runs, NotReached not_reached) {
    const Questions questions = questionsOf(runs);
    TestFigures figures;
    figures.questions = int(questions.numbers.size());
    figures.dichotomous = questions.dichotomous;

    QList<const ResultRun*> everyone;
    QHash<QString, QList<const ResultRun*>> by_class;
    QHash<QString, QMap<QString, int>> spellings; // class -> as written -> runs
    for (const ResultRun& run : runs) {
        everyone << &run;
        const QString key = classKey(run.class_name);
        by_class[key] << &run;
        ++spellings[key][run.class_name.simplified()];
    }
    figures.all = groupFigures(everyone, questions, not_reached);

    QCollator collator{QLocale(QLocale::Bulgarian)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList keys = by_class.keys();
    std::sort(keys.begin(), keys.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    for (const QString& key : keys) {
        GroupFigures g = groupFigures(by_class[key], questions, not_reached);
        const QMap<QString, int>& written = spellings[key];
        g.name = std::max_element(written.cbegin(), written.cend()).key();
        figures.classes << g;
    }
    return figures;
}

} // namespace vedalin
