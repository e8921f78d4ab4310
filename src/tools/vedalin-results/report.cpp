#include "report.h"

#include "item_analysis.h"
#include "results/answer_journal_reader.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QMap>
#include <QSaveFile>
#include <cmath>

namespace vedalin {

namespace {

const QLocale bulgarian(QLocale::Bulgarian);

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
tr.unfinished td { color: #777; font-style: italic; }
td.key { font-weight: bold; background: #e6f0e0; }
span.bar { display: inline-block; height: 8px; background: #3b6fb6; vertical-align: middle;
           margin-left: 4px; }
span.flag { color: #c0392b; font-weight: bold; }
div.plots svg { margin: 4px 16px 4px 0; vertical-align: top; border: 1px solid #eee; }
)css";

QString html(const QString& text) {
    return text.toHtmlEscaped();
}

QString decimal(double value, int decimals = 2) {
    return std::isnan(value) ? QStringLiteral("—") : bulgarian.toString(value, 'f', decimals);
}

QString share(int count, int of) {
    return of == 0 ? QStringLiteral("—")
                   : QString::number(count) + QStringLiteral(" (") +
                         QString::number(std::lround(100.0 * count / of)) + QStringLiteral(" %)");
}

QString minutes(int seconds) {
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString keyText(double key) {
    return bulgarian.toString(key, 'g', 6);
}

// A test code as part of a file name.
QString fileStem(const QString& code) {
    QString stem;
    for (const QChar c : code) {
        stem += c.isLetterOrNumber() || c == u'-' || c == u'_' ? c : u'_';
    }
    return stem.isEmpty() ? QStringLiteral("test") : stem;
}

// An inline SVG: the file without its XML prolog.
QString inlineSvg(const QByteArray& svg) {
    const qsizetype start = svg.indexOf("<svg");
    return QString::fromUtf8(start >= 0 ? svg.mid(start) : svg);
}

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

QString studentTable(const QList<ResultRun>& runs) {
    QString out = QStringLiteral(
        "<table class=\"students\"><tr><th>Име</th><th>№ в клас</th><th>Клас</th><th>Дата</th>"
        "<th>Час</th><th>Процент</th><th>Оценка</th><th>Време</th><th>Подсказки „?“</th>"
        "<th>Обяснения</th><th>Помощни материали</th></tr>\n");
    for (const ResultRun& run : runs) {
        const int help = run.helpCount(HelpKind::QuestionHelp) +
                         run.helpCount(HelpKind::AnswersHelp) +
                         run.helpCount(HelpKind::GeneralHelp);
        const bool finished = run.has_results && !run.brokenOff();
        out += QStringLiteral("<tr%1 title=\"%2\">")
                   .arg(finished ? QString() : QStringLiteral(" class=\"unfinished\""),
                        html(run.source));
        out += QStringLiteral("<td>%1</td><td class=\"n\">%2</td><td>%3</td>")
                   .arg(html(run.student_name), html(run.class_number.trimmed()),
                        html(run.class_name));
        out += QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td>")
                   .arg(run.date.isValid() ? run.date.toString(QStringLiteral("dd.MM.yyyy"))
                                           : QStringLiteral("—"),
                        run.time.isValid() ? run.time.toString(QStringLiteral("HH:mm"))
                                           : QStringLiteral("—"));
        const QString percent = run.percent ? QString::number(*run.percent) + QStringLiteral(" %")
                                            : QStringLiteral("—");
        const QString grade =
            run.has_results ? html(run.grade) : QStringLiteral("без резултат (прекъснат)");
        out += QStringLiteral("<td class=\"n\">%1</td><td>%2</td>").arg(percent, grade);
        if (run.has_results) {
            out += QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td>"
                                  "<td class=\"n\">%3</td><td class=\"n\">%4</td></tr>\n")
                       .arg(minutes(run.totalSeconds()))
                       .arg(run.helpCount(HelpKind::Hint))
                       .arg(run.helpCount(HelpKind::Explanation))
                       .arg(help);
        } else {
            out += QStringLiteral("<td></td><td></td><td></td><td></td></tr>\n");
        }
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
                .arg(keyText(item.key))
                .arg(item.students);
        out +=
            QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td><td class=\"n\">%3</td>")
                .arg(decimal(item.facility), decimal(item.discrimination),
                     decimal(item.upper_lower));
        for (int k = 1; k <= analysis.options; ++k) {
            const int count = item.chosen.value(k);
            const int width = item.students ? int(std::lround(40.0 * count / item.students)) : 0;
            out += QStringLiteral("<td class=\"n%1\">%2<span class=\"bar\" style=\"width:%3px\">"
                                  "</span></td>")
                       .arg(double(k) == item.key ? QStringLiteral(" key") : QString(),
                            share(count, item.students))
                       .arg(width);
        }
        out += QStringLiteral("<td class=\"n\">%1</td><td class=\"n\">%2</td>")
                   .arg(share(item.chosen.value(0), item.students), decimal(item.mean_seconds, 1));
        out += QStringLiteral("<td class=\"n\">%1 %</td><td class=\"n\">%2 %</td>")
                   .arg(std::lround(100 * item.hint_share))
                   .arg(std::lround(100 * item.explanation_share));
        QStringList notes;
        if (item.doubtful) {
            notes << QStringLiteral("<span class=\"flag\">съмнителен</span>");
        }
        if (item.key < 1 || item.key > analysis.options || item.key != std::floor(item.key)) {
            notes << QStringLiteral("ключът не е сред отговорите");
        }
        out += QStringLiteral("<td>%1</td></tr>\n").arg(notes.join(QStringLiteral("; ")));
    }
    return out + QStringLiteral("</table>\n");
}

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

QList<GradeBar> gradeBars(const QList<ResultRun>& runs) {
    QMap<QString, std::pair<int, int>> grades; // grade -> lowest percentage, count
    int broken_off = 0;
    for (const ResultRun& run : runs) {
        if (!run.has_results || !run.percent) {
            continue;
        }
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
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<GradeBar> bars;
    for (const auto& [lowest, bar] : ordered) {
        bars << bar;
    }
    if (broken_off > 0) {
        bars << GradeBar{brokenOffGrade, broken_off};
    }
    return bars;
}

bool writeReport(const QList<ResultRun>& runs, const RunFilter& filter, const QString& folder,
                 QStringList* files, QString* error) {
    if (!QDir().mkpath(folder)) {
        *error = folder + QStringLiteral(": папката не може да бъде създадена");
        return false;
    }
    const QDir out(folder);
    QMap<QString, QList<ResultRun>> by_test;
    for (const ResultRun& run : runs) {
        by_test[run.test_code] << run;
    }

    QString page =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"bg\"><head><meta charset=\"utf-8\">"
                       "<title>Ведалин — резултати</title><style>") +
        QString::fromUtf8(style) + QStringLiteral("</style></head><body>\n");
    page += QStringLiteral("<h1>Резултати от тестовете</h1>\n<p class=\"note\">%1; %2 работи. "
                           "Справка от %3.</p>\n")
                .arg(html(describe(filter)))
                .arg(runs.size())
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")));
    if (runs.isEmpty()) {
        page += QStringLiteral("<p>Няма работи за този избор.</p>\n");
    }
    for (auto it = by_test.cbegin(); it != by_test.cend(); ++it) {
        const QList<ResultRun>& test_runs = *it;
        const TestAnalysis analysis = analyseTest(it.key(), test_runs);
        const QString stem = fileStem(it.key());
        page += QStringLiteral("<h2>Тест %1</h2>\n<p class=\"note\">%2 работи, от тях %3 "
                               "в анализа на въпросите.</p>\n")
                    .arg(html(it.key()))
                    .arg(test_runs.size())
                    .arg(analysis.students);
        page += QStringLiteral("<h3>Ученици</h3>\n") + studentTable(test_runs);

        QByteArray grades_svg;
        const QList<GradeBar> bars = gradeBars(test_runs);
        const QString grades_base = out.filePath(stem + QStringLiteral("-grades"));
        if (!savePlot(
                grades_base, QSize(std::max(420, 110 * int(bars.size()) + 80), 320),
                QStringLiteral("Оценки, тест ") + it.key(),
                [&](QPainter& p, const QSizeF& size) { drawGradeHistogram(p, size, bars); },
                &grades_svg, error)) {
            return false;
        }
        QByteArray items_svg;
        const QString items_base = out.filePath(stem + QStringLiteral("-items"));
        if (!savePlot(
                items_base, itemChartSize(analysis), QStringLiteral("Въпроси, тест ") + it.key(),
                [&](QPainter& p, const QSizeF& size) { drawItemChart(p, size, analysis); },
                &items_svg, error)) {
            return false;
        }
        *files << grades_base + QStringLiteral(".svg") << grades_base + QStringLiteral(".png")
               << items_base + QStringLiteral(".svg") << items_base + QStringLiteral(".png");
        page += QStringLiteral("<h3>Оценки и въпроси</h3>\n<div class=\"plots\">") +
                inlineSvg(grades_svg) + inlineSvg(items_svg) + QStringLiteral("</div>\n");
        page += QStringLiteral("<h3>Анализ на въпросите</h3>\n") + itemTable(analysis) +
                legend.arg(decimal(doubtfulDiscrimination, 1));
    }
    page += QStringLiteral("</body></html>\n");

    QSaveFile file(out.filePath(QStringLiteral("report.html")));
    const QByteArray bytes = page.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.fileName() + QStringLiteral(": ") + file.errorString();
        return false;
    }
    files->prepend(file.fileName());
    return true;
}

} // namespace vedalin
