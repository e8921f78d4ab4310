#pragma once

#include "item_analysis.h"
#include "score_figures.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

namespace vedalin {

struct GradeBar {
    QString grade;
    int count = 0;
};

// Draws into any paint device, so one drawing gives both the PNG and the SVG.
using PlotDrawing = std::function<void(QPainter&, const QSizeF&)>;

// Bars of how many runs got each grade, in the order given.
void drawGradeHistogram(QPainter& painter, const QSizeF& size, const QList<GradeBar>& bars);
// Room for each grade's bar, at least that of a few grades.
QSize gradeHistogramSize(const QList<GradeBar>& bars);

// Per question its facility and its discrimination on one scale from -1 to
// 1; doubtful questions marked.
void drawItemChart(QPainter& painter, const QSizeF& size, const TestAnalysis& analysis);

// Width that gives each question of the item chart room.
QSize itemChartSize(const TestAnalysis& analysis);

// The score distribution: a panel per group, all the students first and then
// each class, with how many students got a percentage in each tenth.
void drawScoreDistribution(QPainter& painter, const QSizeF& size, const TestFigures& figures);
QSize scoreDistributionSize(const TestFigures& figures);

// Writes the drawing as base_path + ".svg" and ".png" (at twice the size, for
// sharp print) and gives the SVG's text. False with the reason on a failure.
bool savePlot(const QString& base_path, QSize size, const QString& title, const PlotDrawing& draw,
              QByteArray* svg, QString* error);

} // namespace vedalin
