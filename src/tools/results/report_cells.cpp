/*
 * Turns the computed figures of one test into the texts of two tables: one with a column per group
 * of students, one with a row per question. Both builders write the heads first and then rows with
 * as many cells, so a column has to change in both places together. Values that may be missing
 * pass through small formatters that put a dash in their place. Nothing is kept between calls.
 */
#include "report_cells.h"

#include <QLocale>
#include <cmath>

namespace vedalin {

namespace {

// Fixed here, so the decimal comma does not follow the language of the machine.
const QLocale bulgarian(QLocale::Bulgarian);

} // namespace

// NaN is caught first, since the locale would write it as a word. The number of decimals is fixed:
// 2.5 gives "2,50".
QString reportDecimal(double value, int decimals) {
    return std::isnan(value) ? QStringLiteral("—") : bulgarian.toString(value, 'f', decimals);
}

// Rounds each share by itself, halves away from zero: 1 of 8 is 12.5 and gives "1 (13 %)", so the
// shares of a row need not add up to 100. The check for 0 keeps the division defined.
QString reportShare(int count, int of) {
    return of == 0 ? QStringLiteral("—")
                   : QString::number(count) + QStringLiteral(" (") +
                         QString::number(std::lround(100.0 * count / of)) + QStringLiteral(" %)");
}

QString reportKey(double key) {
    return bulgarian.toString(key, 'g', 6);
}

QString reliabilityName(const TestFigures& figures) {
    return figures.dichotomous ? QStringLiteral("KR-20") : QStringLiteral("α на Кронбах");
}

ReportCells figureCells(const TestFigures& figures) {
    ReportCells cells;
    // The order of this list is the order of the columns: each row walks it, so it has to grow
    // together with the heads. It points into figures, which outlives the call.
    QList<const GroupFigures*> groups{&figures.all};
    cells.heads << QString() << groupName(figures.all, true);
    for (const GroupFigures& g : figures.classes) {
        groups << &g;
        cells.heads << groupName(g, false);
    }
    const auto row = [&](const QString& label, const auto& value) {
        QStringList texts{label};
        for (const GroupFigures* g : groups) {
            texts << value(*g);
        }
        cells.rows << texts;
    };
    const auto percent = [](double value) {
        return std::isnan(value) ? reportDecimal(value)
                                 : reportDecimal(value, 1) + QStringLiteral(" %");
    };
    row(QStringLiteral("Ученици"),
        [](const GroupFigures& g) { return QString::number(g.students); });
    row(QStringLiteral("Среден процент"), [&](const GroupFigures& g) { return percent(g.mean); });
    row(QStringLiteral("Стандартно отклонение"),
        [](const GroupFigures& g) { return reportDecimal(g.deviation, 1); });
    row(QStringLiteral("Медиана"), [&](const GroupFigures& g) { return percent(g.median); });
    row(QStringLiteral("Надеждност (%1)").arg(reliabilityName(figures)), [](const GroupFigures& g) {
        QString text = reportDecimal(g.reliability);
        // With 25 students and a reliability over 23 of them, the cell reads like "0,81 (по 23)".
        if (g.reliability_students != g.students) {
            text += QStringLiteral(" (по %1)").arg(g.reliability_students);
        }
        return text;
    });
    row(QStringLiteral("Стандартна грешка на измерването"), [](const GroupFigures& g) {
        return std::isnan(g.measurement_error)
                   ? reportDecimal(g.measurement_error)
                   : QStringLiteral("± ") + reportDecimal(g.measurement_error, 1);
    });
    return cells;
}

ReportCells itemCells(const TestAnalysis& analysis) {
    ReportCells cells;
    cells.heads << QStringLiteral("Въпрос") << QStringLiteral("Ключ") << QStringLiteral("Ученици")
                << QStringLiteral("Дял верни") << QStringLiteral("Дискриминация r")
                << QStringLiteral("Индекс 27 %");
    for (int k = 1; k <= analysis.options; ++k) {
        cells.heads << QStringLiteral("Отговор %1").arg(k);
    }
    cells.heads << QStringLiteral("Без отговор") << QStringLiteral("Ср. време [s]")
                << QStringLiteral("Подсказка „?“") << QStringLiteral("Обяснение")
                << QStringLiteral("Бележка");
    for (const ItemStatistics& item : analysis.items) {
        QStringList row{QString::number(item.question),     reportKey(item.key),
                        QString::number(item.students),     reportDecimal(item.facility),
                        reportDecimal(item.discrimination), reportDecimal(item.upper_lower)};
        // Options count from 1; index 0 holds those who gave no answer and goes into its own
        // column after them.
        for (int k = 1; k <= analysis.options; ++k) {
            row << reportShare(item.chosen.value(k), item.students);
        }
        row << reportShare(item.chosen.value(0), item.students)
            << reportDecimal(item.mean_seconds, 1)
            << QStringLiteral("%1 %").arg(std::lround(100 * item.hint_share))
            << QStringLiteral("%1 %").arg(std::lround(100 * item.explanation_share));
        QStringList notes;
        if (item.doubtful) {
            notes << QStringLiteral("съмнителен");
        }
        // With 4 options a key of 3 passes, while 0, 5 and 2.5 get the note.
        if (item.key < 1 || item.key > analysis.options || item.key != std::floor(item.key)) {
            notes << QStringLiteral("ключът не е сред отговорите");
        }
        row << notes.join(QStringLiteral("; "));
        cells.rows << row;
    }
    return cells;
}

} // namespace vedalin
