#pragma once

#include "item_analysis.h"
#include "score_figures.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vedalin {

// The report's figures as its tables write them, for a window that shows
// the same tables: the same numbers in the same Bulgarian form.

// A number with a decimal comma, "—" for none (NaN).
QString reportDecimal(double value, int decimals = 2);
// "count (share %)" of of, "—" of none.
QString reportShare(int count, int of);
// A key as the lines give it ("3", "2,5").
QString reportKey(double key);
// "KR-20" for a test whose questions weigh 1 each, else "α на Кронбах".
QString reliabilityName(const TestFigures& figures);

// A table: the texts of its head and of each row.
struct ReportCells {
    QStringList heads;
    QList<QStringList> rows;
};

// The figures of the whole test: heads "", "Всички" and each class (its
// name as groupName gives it); a row per figure (students, mean, SD,
// median, reliability with "(по N)" when it is over fewer students, SEM),
// its label first.
ReportCells figureCells(const TestFigures& figures);

// The item analysis: a row per question with its number, key, students,
// facility, discrimination, the 27 % index, each option's choices, no
// answer, mean time, the shares of the hint and the explanation, and its
// note ("съмнителен", "ключът не е сред отговорите").
ReportCells itemCells(const TestAnalysis& analysis);

} // namespace vedalin
