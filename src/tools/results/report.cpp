/*
 * Builds the HTML report on a list of runs, with its plots beside it and also inside the page.
 * reportTests groups the runs by test, chooses the attempts that count and computes each test's
 * analysis, figures and grade bars; writeReport then goes through the tests, saves three plots for
 * each and appends tables, inline SVG and legends to one page string. The page is written last,
 * after the plots. Texts from result files pass through html() or shown() on their way into the
 * student table and headings, and the lists of runs and attempts are matched by index throughout.
 */
#include "report.h"

#include "display_text.h"
#include "item_analysis.h"
#include "output_file.h"
#include "report_cells.h"
#include "results/answer_journal_reader.h"
#include "text_folding.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QMap>
#include <QSet>
#include <cmath>

namespace vedalin {

namespace {

// Put into the page itself, so the report needs no stylesheet beside it. The class names are
// repeated in the table functions below and must be changed in both places.
const char* const style = R"css(
body { font-family: "Liberation Sans", Arial, sans-serif; color: #222; margin: 24px; }
h1 { font-size: 22px; margin: 0 0 4px; }
h2 { font-size: 19px; margin: 28px 0 6px; border-bottom: 2px solid #3b6fb6; }
h3 { font-size: 16px; margin: 18px 0 6px; }
p.note { color: #555; font-size: 13px; margin: 4px 0; }
table { border-collapse: collapse; font-size: 13px; margin: 6px 0; }
th, td { border: 1px solid #ccc; padding: 3px 7px; }
th { background: #eef2f8; font-weight: bold; }
td.n { text-align: right; white-space: nowrap; }
tr.doubtful td { background: #fbe9e7; }
tr.unfinished td, tr.repeated td { color: #777; font-style: italic; }
table.figures td.label { font-weight: bold; background: #eef2f8; }
td.key { font-weight: bold; background: #e6f0e0; }
span.bar { display: inline-block; height: 8px; background: #3b6fb6; vertical-align: middle;
           margin-left: 4px; }
span.flag { color: #c0392b; font-weight: bold; }
div.plots svg { margin: 4px 16px 4px 0; vertical-align: top; border: 1px solid #eee; }
)css";

// The longest texts the tables show in full; a longer one is cut short, the
// whole of it in the tooltip.
constexpr int nameLimit = 40;
constexpr int classLimit = 16;
constexpr int numberLimit = 8;
constexpr int gradeLimit = 32;
constexpr int testCodeLimit = 40;
// The longest test code a plot's file name takes.
constexpr int fileStemLimit = 40;
// The hexadecimal digits of the hash a plot's file name ends with when the
// test code cannot be the name as it is.
constexpr int stemHashLength = 8;

// Every text from a result file goes into the page through this.
QString html(const QString& text) {
    // Escaping covers double quotes too, so the result can also stand in a quoted attribute, as
    // the source does in the title of a student's row.
    return displayText(text).toHtmlEscaped();
}

// A text from a result file in a table cell or heading: cut short when it is
// longer than limit, the whole text then in the tooltip.
QString shown(const QString& text, int limit) {
    // The text is cut before it is escaped; the other way round the cut could fall inside an
    // entity such as &amp; and leave half of it on the page.
    const QString plain = displayText(text);
    const QString short_text = shortened(plain, limit);
    if (short_text == plain) {
        return plain.toHtmlEscaped();
    }
    // Both texts go into one arg() call, which fills the places in a single pass. With two calls a
    // "%2" inside the first text would be taken for the place of the second.
    return QStringLiteral("<span title=\"%1\">%2</span>")
        .arg(plain.toHtmlEscaped(), short_text.toHtmlEscaped());
}

// 125 seconds give "2:05". Hours are not split off: 3700 seconds give "61:40".
QString minutes(int seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// A test code as part of a file name: the code itself when it is letters,
// digits, "-" and "_" only and not too long for a name; otherwise those
// characters of it (the others "_"), a "." and a short hash of the code
// itself. So no test takes another's name ("IN OHRA" and "IN_OHRA"), in
// whatever order they come: a code as it is holds no "." (taken, by two
// codes of one hash, the later gets a number).
QString fileStem(const QString& code, QSet<QString>* taken) {
    QString stem;
    // Letters of any script count, so a Cyrillic code keeps its letters in the name.
    for (const QChar c : shortened(code, fileStemLimit)) {
        stem += c.isLetterOrNumber() || c == u'-' || c == u'_' ? c : u'_';
    }
    // True when a character was replaced and also when the code was cut, so two long codes that
    // begin alike differ in their hash.
    if (stem != code) {
        // The hash is taken over the folded code, the key reportTests groups by, so the spellings
        // that belong to one test give the same digits.
        stem += u'.' + QString::fromLatin1(QCryptographicHash::hash(foldedCode(code).toUtf8(),
                                                                    QCryptographicHash::Sha1)
                                               .toHex()
                                               .left(stemHashLength));
    }
    // Names are compared without regard to case, because on a file system that ignores case "Ab"
    // and "ab" would be one file and the second plot would replace the first. Repeats become
    // "x-2", "x-3" and so on.
    QString unique = stem;
    for (int n = 2; taken->contains(unique.toCaseFolded()); ++n) {
        unique = stem + u'-' + QString::number(n);
    }
    taken->insert(unique.toCaseFolded());
    return unique;
}

// The highest question number most of the runs hold (of equally many, the
// higher), as the import takes a test's length; 0 without runs.
int testLength(const QList<ResultRun>& runs) {
    // The map runs through the lengths in ascending order, so with >= the higher of two equally
    // common ones wins: two runs of 20 and two of 25 give 25, while three of 20 and two of 25 give
    // 20. The commonest length need not be that of more than half the runs. Runs without any
    // question are passed over.
    QMap<int, int> lengths;
    for (const ResultRun& run : runs) {
        ++lengths[run.lastQuestion()];
    }
    int length = 0;
    int most = 0;
    for (auto it = lengths.cbegin(); it != lengths.cend(); ++it) {
        if (it.key() > 0 && it.value() >= most) {
            length = it.key();
            most = it.value();
        }
    }
    return length;
}

// An inline SVG: the file without its XML prolog.
QString inlineSvg(const QByteArray& svg) {
    // An XML declaration and a document type have no place inside the body of an HTML page.
    // Without an "<svg" the bytes are taken whole.
    const qsizetype start = svg.indexOf("<svg");
    return QString::fromUtf8(start >= 0 ? svg.mid(start) : svg);
}

// Gives plain text with the user's test code and class as they are; writeReport escapes the whole
// of it.
QString describe(const RunFilter& filter) {
    QStringList parts;
    if (!filter.test_code.isEmpty()) {
        parts << QStringLiteral("тест ") + filter.test_code;
    }
    if (!filter.class_name.isEmpty()) {
        parts << QStringLiteral("клас ") + filter.class_name;
    }
    if (filter.from.isValid()) {
        parts << QStringLiteral("от ") + filter.from.toString(QStringLiteral("dd.MM.yyyy"));
    }
    if (filter.to.isValid()) {
        parts << QStringLiteral("до ") + filter.to.toString(QStringLiteral("dd.MM.yyyy"));
    }
    return parts.isEmpty() ? QStringLiteral("всички работи в архива")
                           : parts.join(QStringLiteral(", "));
}

// attempts[i] belongs to runs[i], so the two lists must have the same length and order. Each run
// gets a row, the ones left out of the figures included, and a row must fill all twelve columns of
// the head.
QString studentTable(const QList<ResultRun>& runs, const QList<Attempt>& attempts) {
    QString out = QStringLiteral(
        "<table class=\"students\"><tr><th>Име</th><th>№ в клас</th><th>Клас</th><th>Дата</th>"
        "<th>Час</th><th>Процент</th><th>Оценка</th><th>Време</th><th>Подсказки „?“</th>"
        "<th>Обяснения</th><th>Помощни материали</th><th>Опит</th></tr>\n");
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const ResultRun& run = runs[i];
        const Attempt& attempt = attempts[i];
        // Three kinds of help share one column; hints and explanations have their own further on.
        const int help = run.helpCount(HelpKind::QuestionHelp) +
                         run.helpCount(HelpKind::AnswersHelp) +
                         run.helpCount(HelpKind::GeneralHelp);
        // A run with results that was broken off counts as unfinished as well. Being unfinished
        // goes before being repeated in the choice of the row's class, as left_out asks for a
        // finished run.
        const bool finished = run.has_results && !run.brokenOff();
        const bool left_out = finished && !attempt.counted;
        // The tooltip of the row names the source the run came from.
        out += QStringLiteral("<tr%1 title=\"%2\">")
                   .arg(!finished  ? QStringLiteral(" class=\"unfinished\"")
                        : left_out ? QStringLiteral(" class=\"repeated\"")
                                   : QString(),
                        html(run.source));
        out += QStringLiteral("<td>%1</td><td class=\"n\">%2</td><td>%3</td>")
                   .arg(shown(run.student_name, nameLimit),
                        shown(run.class_number.trimmed(), numberLimit),
                        shown(run.class_name, classLimit));
        out += QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td>")
                   .arg(run.date.isValid() ? run.date.toString(QStringLiteral("dd.MM.yyyy"))
                                           : QStringLiteral("—"),
                        run.time.isValid() ? run.time.toString(QStringLiteral("HH:mm"))
                                           : QStringLiteral("—"));
        // Tests whether there is a percentage, not its value, so a run with 0 is shown as "0 %"
        // and not as a dash.
        const QString percent = run.percent ? QString::number(*run.percent) + QStringLiteral(" %")
                                            : QStringLiteral("—");
        const QString grade = run.has_results ? shown(run.grade, gradeLimit)
                                              : QStringLiteral("без резултат (прекъснат)");
        out += QStringLiteral("<td class=\"n\">%1</td><td>%2</td>").arg(percent, grade);
        if (run.has_results) {
            out += QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td>"
                                  "<td class=\"n\">%3</td><td class=\"n\">%4</td>")
                       .arg(minutes(run.totalSeconds()))
                       .arg(run.helpCount(HelpKind::Hint))
                       .arg(run.helpCount(HelpKind::Explanation))
                       .arg(help);
        } else {
            // Four empty cells keep the attempt number under its own heading.
            out += QStringLiteral("<td></td><td></td><td></td><td></td>");
        }
        out += QStringLiteral("<td class=\"n\">%1%2</td></tr>\n")
                   .arg(attempt.number)
                   .arg(left_out ? QStringLiteral(" (повторен)") : QString());
    }
    return out + QStringLiteral("</table>\n");
}

QString itemTable(const TestAnalysis& analysis) {
    QString out = QStringLiteral("<table class=\"items\"><tr><th>Въпрос</th><th>Ключ</th>"
                                 "<th>Ученици</th><th>Дял верни</th><th>Дискриминация r</th>"
                                 "<th>Индекс 27&nbsp;%</th>");
    for (int k = 1; k <= analysis.options; ++k) {
        out += QStringLiteral("<th>Отговор %1</th>").arg(k);
    }
    out += QStringLiteral("<th>Без отговор</th><th>Ср. време [s]</th><th>Подсказка „?“</th>"
                          "<th>Обяснение</th><th>Бележка</th></tr>\n");
    for (const ItemStatistics& item : analysis.items) {
        out += item.doubtful ? QStringLiteral("<tr class=\"doubtful\">") : QStringLiteral("<tr>");
        out +=
            QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td><td class=\"n\">%3</td>")
                .arg(item.question)
                .arg(reportKey(item.key))
                .arg(item.students);
        out +=
            QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td><td class=\"n\">%3</td>")
                .arg(reportDecimal(item.facility), reportDecimal(item.discrimination),
                     reportDecimal(item.upper_lower));
        for (int k = 1; k <= analysis.options; ++k) {
            const int count = item.chosen.value(k);
            // The bar is 40 pixels long when everybody chose the answer: 5 of 20 students give 10
            // pixels. Without students the width is 0 and the division is not made.
            const int width = item.students ? int(std::lround(40.0 * count / item.students)) : 0;
            // The key is compared as a floating-point number, so one such as 2.5 colours no
            // answer; the note at the end of the row then explains why.
            out += QStringLiteral("<td class=\"n%1\">%2<span class=\"bar\" style=\"width:%3px\">"
                                  "</span></td>")
                       .arg(double(k) == item.key ? QStringLiteral(" key") : QString(),
                            reportShare(count, item.students))
                       .arg(width);
        }
        out += QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td>")
                   .arg(reportShare(item.chosen.value(0), item.students),
                        reportDecimal(item.mean_seconds, 1));
        // The shares are fractions of 1 and are rounded to whole percent, halves away from zero:
        // 0.125 is shown as 13 %.
        out += QStringLiteral("<td class=\"n\">%1 %</td><td class=\"n\">%2 %</td>")
                   .arg(std::lround(100 * item.hint_share))
                   .arg(std::lround(100 * item.explanation_share));
        // The notes are fixed markup from this function, so they are joined without escaping. A
        // question can have both.
        QStringList notes;
        if (item.doubtful) {
            notes << QStringLiteral("<span class=\"flag\">съмнителен</span>");
        }
        // Catches a key below 1, one beyond the options and one that is not whole. A NaN is caught
        // by the last comparison, as it is unequal even to itself.
        if (item.key < 1 || item.key > analysis.options || item.key != std::floor(item.key)) {
            notes << QStringLiteral("ключът не е сред отговорите");
        }
        out += QStringLiteral("<td>%1</td></tr>\n").arg(notes.join(QStringLiteral("; ")));
    }
    return out + QStringLiteral("</table>\n");
}

QString figuresTable(const TestFigures& figures) {
    // The first head is passed over because the corner cell stays empty, and the second is written
    // as it comes. The heads from the third on are cut like class names and escaped.
    const ReportCells cells = figureCells(figures);
    QString out = QStringLiteral("<table class=\"figures\"><tr><th></th><th>%1</th>")
                      .arg(cells.heads.value(1));
    for (qsizetype c = 2; c < cells.heads.size(); ++c) {
        out += QStringLiteral("<th>%1</th>").arg(shown(cells.heads[c], classLimit));
    }
    out += QStringLiteral("</tr>\n");
    for (const QStringList& row : cells.rows) {
        // A row needs at least one cell, its label; the others are its figures in the order of the
        // heads.
        out += QStringLiteral("<tr><td class=\"label\">%1</td>").arg(row.first());
        for (qsizetype c = 1; c < row.size(); ++c) {
            out += QStringLiteral("<td class=\"n\">%1</td>").arg(row[c]);
        }
        out += QStringLiteral("</tr>\n");
    }
    return out + QStringLiteral("</table>\n");
}

// The phrase is set into the middle of a sentence both at the top of the page and in the legend,
// so it has to read well in both.
QString attemptsText(Attempts attempts) {
    return attempts == Attempts::First
               ? QStringLiteral("първият завършен опит на всеки ученик (повторен опит не влиза)")
               : QStringLiteral("всички завършени опити (ученик, повторил теста, влиза с всеки "
                                "опит)");
}

// Explains the figures in the terms of the choices they were computed with, so choice must be the
// one reportTests was given. When the rules of counting change, these texts have to change with
// them.
QString figuresLegend(const TestFigures& figures, const ReportChoice& choice) {
    QString text = QStringLiteral("<p class=\"note\"><b>Кои работи влизат</b> в показателите, в "
                                  "оценките и в анализа на въпросите: %1. Един и същ ученик са "
                                  "работите от един тест с едни и същи име, клас и № в клас, без "
                                  "значение от главни и малки букви и от интервалите (в теста и "
                                  "класа и от латинските букви, които приличат на кирилски); "
                                  "работите "
                                  "без име („Анонимен“) се броят всяка поотделно. ")
                       .arg(attemptsText(choice.attempts));
    if (choice.not_reached == NotReached::AsRecorded) {
        text += QStringLiteral("<b>Недостигнат въпрос</b> (без ред във файла) се брои, както го е "
                               "броила програмата при оценката: процентът е този, с който е "
                               "оценен ученикът (задължителен въпрос, до който не е стигнал, е "
                               "грешен, а следващите не се броят); в надеждността влизат само "
                               "учениците, стигнали до всички въпроси — „(по N)“ казва колко са, "
                               "когато са по-малко.</p>\n");
    } else {
        text += QStringLiteral("<b>Недостигнат въпрос</b> (без ред във файла) носи 0 точки: "
                               "процентът е делът от общата тежест на теста, на който ученикът е "
                               "отговорил вярно (без отбив за подсказката „?“, който файлът не "
                               "пази), и всички ученици влизат в надеждността.</p>\n");
    }
    // The place %1 takes the name of the reliability coefficient, which depends on whether the
    // questions are worth 0 or 1 point. The other percent signs have no digit after them, so arg()
    // leaves them alone.
    text += QStringLiteral("<p class=\"note\"><b>Стандартно отклонение</b> — на процента, делено "
                           "на N (не на N − 1): справката описва самите тези ученици, не извадка "
                           "от други. <b>Надеждност</b> — %1: доколко въпросите мерят едно и "
                           "също; близо до 1 — резултатът е устойчив, под 0,7 — за решение за "
                           "отделен ученик е малка. <b>Стандартна грешка на измерването</b> = "
                           "СО · √(1 − надеждност), в процентни пунктове, по същите ученици като "
                           "надеждността и по дела от тежестта на теста, отговорен вярно: около "
                           "две трети от учениците имат истински резултат в ± една грешка от "
                           "получения; при отрицателна надеждност — „—“. В разпределението "
                           "стълбът над 10 е от 10 до под 20 %, последният — от 90 до 100 %.</p>\n")
                .arg(figures.dichotomous
                         ? QStringLiteral("KR-20, защото всеки въпрос носи 0 или 1 точка")
                         : QStringLiteral("α на Кронбах, защото не всеки въпрос е с тежест 1"));
    return text;
}

// Written once per test under its item table. The only place for arg() is %1, the limit for r,
// which writeReport fills from the same constant that draws the dashed line in the item chart. A
// digit directly after one of the other percent signs would turn it into a place too.
const QString legend = QStringLiteral(
    "<p class=\"note\"><b>Дял верни</b> — колко от учениците, стигнали до въпроса, са отговорили "
    "вярно. <b>Дискриминация r</b> — корелацията между верния отговор на въпроса и резултата на "
    "ученика от останалите въпроси (точково-бисериална, без самия въпрос): близо до 1 — силните "
    "ученици отговарят вярно, а слабите не; около 0 или отрицателна — въпросът не различава "
    "знаещите и може да е подвеждащ. <b>Индекс 27&nbsp;%</b> — делът верни сред най-добрите "
    "27&nbsp;% от учениците минус делът сред най-слабите 27&nbsp;%. Въпрос с r под %1 е "
    "отбелязан като "
    "<span class=\"flag\">съмнителен</span>. В колоните „Отговор“ е колко пъти е избран всеки "
    "отговор (номерата са както в теста, не както са били разбъркани); верният е оцветен. "
    "Прекъснатите работи не влизат в анализа.</p>\n");

} // namespace

// Orders the grades by the lowest percentage a run with that grade got, since the grade is free
// text and has no order of its own. If one grade was given at 62 and 55 and another at 40, the one
// at 40 comes first and the other stands at 55. Broken-off runs with results are gathered in a bar
// of their own at the end, and runs without results or a percentage are not shown.
QList<GradeBar> gradeBars(const QList<ResultRun>& runs) {
    QMap<QString, std::pair<int, int>> grades; // grade -> lowest percentage, count
    int broken_off = 0;
    for (const ResultRun& run : runs) {
        if (!run.has_results || !run.percent) {
            continue;
        }
        // Checked before the grade is looked at, so the grade a broken-off run carries does not
        // add to a real bar or move its place.
        if (run.brokenOff()) {
            ++broken_off;
            continue;
        }
        auto it = grades.find(run.grade);
        if (it == grades.end()) {
            grades.insert(run.grade, {*run.percent, 1});
        } else {
            it->first = std::min(it->first, *run.percent);
            ++it->second;
        }
    }
    QList<std::pair<int, GradeBar>> ordered;
    for (auto it = grades.cbegin(); it != grades.cend(); ++it) {
        ordered.push_back({it->first, GradeBar{it.key(), it->second}});
    }
    // A file in the lab folder may name any number of grades; a real scale
    // has at most maxGradeBars. The grades most runs got keep their bars, the
    // rest share one, so the picture stays the size of a real scale's.
    int others = 0;
    qsizetype other_grades = 0;
    if (ordered.size() > maxGradeBars) {
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
            return a.second.count > b.second.count;
        });
        // Starts at maxGradeBars - 1 to leave one bar free for the shared one. With three grades
        // too many, four lose their bars: the three and the one that makes room.
        for (qsizetype i = maxGradeBars - 1; i < ordered.size(); ++i) {
            others += ordered[i].second.count;
        }
        other_grades = ordered.size() - (maxGradeBars - 1);
        ordered.resize(maxGradeBars - 1);
    }
    // Sorting by count has mixed up the scale, so the kept grades are put back in order of
    // percentage. Being stable, the sort leaves grades with equal lowest percentages as they
    // stood.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<GradeBar> bars;
    for (const auto& [lowest, bar] : ordered) {
        bars << bar;
    }
    // Each grade in the map has at least one run, so others is above 0 exactly when grades were
    // merged. This bar and the broken-off one follow the real grades, which makes maxGradeBars + 1
    // bars at most.
    if (others > 0) {
        bars << GradeBar{QStringLiteral("още %1 оценки").arg(other_grades), others};
    }
    if (broken_off > 0) {
        bars << GradeBar{brokenOffGrade, broken_off};
    }
    return bars;
}

// Puts spellings of a code that fold to the same text under one test; the tests come out in the
// order of their folded codes. For each test the steps build on one another: choose the attempts,
// collect the counted runs, find the length, cut what lies beyond it, and then compute.
QList<TestReport> reportTests(const QList<ResultRun>& runs, const ReportChoice& choice) {
    QMap<QString, QList<ResultRun>> by_test;
    QHash<QString, QMap<QString, int>> codes;
    for (const ResultRun& run : runs) {
        by_test[foldedCode(run.test_code)] << run;
        // Counts how often each spelling occurs, from which mostWritten picks the one the report
        // shows.
        ++codes[foldedCode(run.test_code)][run.test_code];
    }
    QList<TestReport> tests;
    for (auto it = by_test.cbegin(); it != by_test.cend(); ++it) {
        TestReport& test = tests.emplace_back();
        test.runs = *it;
        test.code = mostWritten(codes.value(it.key()));
        // Works on all the runs of the test, the broken-off ones too, and gives one attempt per
        // run in the same order, which the loop below and studentTable rely on.
        test.attempts = chooseAttempts(test.runs, choice.attempts);
        QList<ResultRun> counted; // the runs the figures take
        QList<ResultRun> graded;  // and the broken-off ones, which the grades show
        for (qsizetype i = 0; i < test.runs.size(); ++i) {
            const Attempt& attempt = test.attempts[i];
            if (attempt.counted) {
                counted << test.runs[i];
            }
            // Broken-off runs join the grades although they do not count, and gradeBars puts them
            // in their separate bar. Repeated attempts that were left out are in neither list.
            if (attempt.counted || test.runs[i].brokenOff()) {
                graded << test.runs[i];
            }
            test.repeated_left_out += attempt.repeated && !attempt.counted ? 1 : 0;
        }
        // A run never has a question beyond the test's length (the import
        // leaves such lines out; an archive of an earlier version may hold
        // them): the figures leave them out, and say so.
        test.length = testLength(counted);
        // With lengths of 20, 20 and 25 the test's length is 20, longer becomes 1 and longest 25,
        // and the third run loses its questions 21 to 25. The length has to be found before
        // anything is removed.
        test.longest = test.length;
        for (ResultRun& run : counted) {
            if (run.lastQuestion() <= test.length) {
                continue;
            }
            ++test.longer;
            test.longest = std::max(test.longest, run.lastQuestion());
            const int length = test.length;
            // Changes the copy in counted; test.runs keeps the full answers, and the student table
            // is made from those.
            run.answers.removeIf([length](const QuestionRecord& a) { return a.question > length; });
        }
        // Gives the counted runs the one spelling that is passed to analyseTest, whatever each
        // file had written.
        for (ResultRun& run : counted) {
            run.test_code = test.code;
        }
        test.analysis = analyseTest(test.code, counted);
        test.figures = testFigures(counted, choice.not_reached);
        test.grades = gradeBars(graded);
    }
    return tests;
}

// Returns false in two ways: with a reason in error when something could not be written, and with
// error empty when progress asked to stop. The caller can tell them apart by that. Plots of the
// tests already done stay in the folder in both cases.
bool writeReport(const QList<ResultRun>& runs, const RunFilter& filter, const QString& folder,
                 QStringList* files, QString* error, const ReportChoice& choice,
                 const tool::Progress& progress) {
    if (!QDir().mkpath(folder)) {
        *error = folder + QStringLiteral(": папката не може да бъде създадена");
        return false;
    }
    const QDir out(folder);
    // The page grows in memory and reaches the disk at the very end, so a run that fails or is
    // stopped earlier leaves a previous report.html as it was.
    QString page =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"bg\"><head><meta charset=\"utf-8\">"
                       "<title>Ведалин — резултати</title><style>") +
        QString::fromUtf8(style) + QStringLiteral("</style></head><body>\n");
    page += QStringLiteral("<h1>Резултати от тестовете</h1>\n<p class=\"note\">%1; %2 работи. "
                           "Справка от %3. В анализа: %4; недостигнат въпрос: %5.</p>\n")
                .arg(html(describe(filter)))
                .arg(runs.size())
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")))
                .arg(attemptsText(choice.attempts), choice.not_reached == NotReached::AsRecorded
                                                        ? QStringLiteral("както при оценката")
                                                        : QStringLiteral("0 точки"));
    // An empty choice is no failure: the loop below has nothing to do and a page with this
    // sentence is written.
    if (runs.isEmpty()) {
        page += QStringLiteral("<p>Няма работи за този избор.</p>\n");
    }
    // Shared by all the tests of the report, so that no two of them get the same plot names.
    QSet<QString> stems;
    const QList<TestReport> tests = reportTests(runs, choice);
    int step = 0;
    for (const TestReport& test : tests) {
        // Asked before each test, with the number of tests done so far and their total.
        if (!tool::goOn(progress, step++, int(tests.size()))) {
            error->clear();
            return false;
        }
        const QString& code = test.code;
        const TestAnalysis& analysis = test.analysis;
        const TestFigures& figures = test.figures;
        const int repeated_left_out = test.repeated_left_out;
        // Called once per test, since a second call with the same code would find the name taken
        // and return another; the three plots add their own endings to this one stem.
        const QString stem = fileStem(code, &stems);
        page +=
            QStringLiteral("<h2>Тест %1</h2>\n<p class=\"note\">%2 работи, от тях %3 "
                           "в анализа на въпросите%4.</p>\n")
                .arg(shown(code, testCodeLimit))
                .arg(test.runs.size())
                .arg(analysis.students)
                .arg(repeated_left_out == 1 ? QStringLiteral(" (1 повторен опит не влиза)")
                     : repeated_left_out > 1
                         ? QStringLiteral(" (%1 повторни опита не влизат)").arg(repeated_left_out)
                         : QString());
        // Tells the reader that questions were left out of the figures, which would otherwise not
        // show. With the lengths 20, 20 and 25 it names 20, 1 and 25.
        if (test.longer > 0) {
            page += QStringLiteral("<p class=\"note\"><b>Работите на теста не са съгласни за "
                                   "броя на въпросите:</b> повечето завършени имат %1, а %2 "
                                   "имат и въпроси след %1-ия (до %3). Въпросите след %1-ия не "
                                   "влизат в показателите и в анализа.</p>\n")
                        .arg(test.length)
                        .arg(test.longer)
                        .arg(test.longest);
        }
        // Takes all the runs of the test, so the table can have more rows than the analysis has
        // students.
        page += QStringLiteral("<h3>Ученици</h3>\n") + studentTable(test.runs, test.attempts);

        QByteArray distribution_svg;
        const QString distribution_base = out.filePath(stem + QStringLiteral("-scores"));
        // The size and the drawing must be given the same figures, because both derive the number
        // of panels from them. The lambda holds references, which is enough as savePlot draws
        // before it returns.
        if (!savePlot(
                distribution_base, scoreDistributionSize(figures),
                QStringLiteral("Разпределение на процента, тест ") + code,
                [&](QPainter& p, const QSizeF& size) { drawScoreDistribution(p, size, figures); },
                &distribution_svg, error)) {
            return false;
        }
        // The same SVG that was saved is placed in the page, so the report shows its plots even
        // when moved without the other files.
        page += QStringLiteral("<h3>Показатели на теста</h3>\n") + figuresTable(figures) +
                QStringLiteral("<div class=\"plots\">") + inlineSvg(distribution_svg) +
                QStringLiteral("</div>\n") + figuresLegend(figures, choice);

        QByteArray grades_svg;
        const QList<GradeBar>& bars = test.grades;
        const QString grades_base = out.filePath(stem + QStringLiteral("-grades"));
        // Uses the bars reportTests prepared, so their number is already limited and the width
        // with it.
        if (!savePlot(
                grades_base, gradeHistogramSize(bars), QStringLiteral("Оценки, тест ") + code,
                [&](QPainter& p, const QSizeF& size) { drawGradeHistogram(p, size, bars); },
                &grades_svg, error)) {
            return false;
        }
        QByteArray items_svg;
        const QString items_base = out.filePath(stem + QStringLiteral("-items"));
        if (!savePlot(
                items_base, itemChartSize(analysis), QStringLiteral("Въпроси, тест ") + code,
                [&](QPainter& p, const QSizeF& size) { drawItemChart(p, size, analysis); },
                &items_svg, error)) {
            return false;
        }
        *files << distribution_base + QStringLiteral(".svg")
               << distribution_base + QStringLiteral(".png") << grades_base + QStringLiteral(".svg")
               << grades_base + QStringLiteral(".png") << items_base + QStringLiteral(".svg")
               << items_base + QStringLiteral(".png");
        // The names of the six files were added to the list only after all three plots had
        // succeeded, so a test that fails halfway adds none of them.
        page += QStringLiteral("<h3>Оценки и въпроси</h3>\n<div class=\"plots\">") +
                inlineSvg(grades_svg) + inlineSvg(items_svg) + QStringLiteral("</div>\n");
        // The limit is written with one decimal, as beside the dashed line of the item chart.
        page += QStringLiteral("<h3>Анализ на въпросите</h3>\n") + itemTable(analysis) +
                legend.arg(reportDecimal(doubtfulDiscrimination, 1));
    }
    page += QStringLiteral("</body></html>\n");

    const QString report = out.filePath(QStringLiteral("report.html"));
    if (!replaceFile(report, page.toUtf8(), error)) {
        return false;
    }
    // Put before the plots, so the first name in the list is the page itself; it is there only
    // when the whole report was written.
    files->prepend(report);
    return true;
}

} // namespace vedalin
