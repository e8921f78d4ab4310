/*
 * Draws the report's charts with QPainter and saves a drawing as SVG and PNG. A chart is a pair of
 * functions, one that computes the picture's size from the data and one that draws into that size;
 * savePlot takes both and runs the drawing once per device, so a drawing must come out the same on
 * each call. The helpers share the painter's state: drawTitle leaves its bold font set, and the
 * grid and label helpers measure and write in the current font, so a chart sets its font again
 * after the title.
 */
#include "plots.h"

#include "display_text.h"
#include "output_file.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

namespace vedalin {

namespace {

// Image pixels per drawing unit in the PNG. savePlot uses it both for the image's size and as its
// device pixel ratio, so the drawing functions work in the same coordinates as for the SVG.
constexpr int pngScale = 2;
constexpr int labelPixels = 13;
constexpr int titlePixels = 15;
constexpr qreal margin = 48;

const QColor ink(0x33, 0x33, 0x33);
const QColor grid(0xdd, 0xdd, 0xdd);
const QColor gradeColour(0x3b, 0x6f, 0xb6);
const QColor facilityColour(0x3b, 0x6f, 0xb6);
const QColor discriminationColour(0xe0, 0x8a, 0x1e);
const QColor doubtfulColour(0xc0, 0x39, 0x2b);

// Sizes are in pixels, not points, so the text keeps its proportion to the coordinates whatever
// the device's resolution.
QFont plotFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A step between axis labels that gives about five of them.
int niceStep(int largest) {
    // Steps run 1, 2, 5, 10, 20, 40 and so on. For 30 the quotients are 30, 15, 6 and 3, so the
    // step is 10; for 11 step 2 already gives 5 and is kept.
    int step = 1;
    while (largest / step > 5) {
        step = step == 1 ? 2 : step == 2 ? 5 : step * 2;
    }
    return step;
}

// The count axis of a bar chart whose largest bar is largest (at least 1):
// grid lines across the plot at each step and their counts right-aligned in
// labels from labels_left to gap before the plot, in the painter's font. The
// count at the top of the plot, a whole number of steps.
int drawCountGrid(QPainter& painter, const QRectF& plot, int largest, qreal labels_left, qreal gap,
                  qreal label_height) {
    const int step = niceStep(largest);
    // Rounds up to a whole step: 11 with step 2 gives 12, so no bar is higher than the plot. With
    // largest at 0 top would be 0 and the division below undefined, which is why the callers start
    // their maximum at 1.
    const int top = (largest + step - 1) / step * step;
    for (int value = 0; value <= top; value += step) {
        const qreal y = plot.bottom() - plot.height() * value / top;
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        // This pen is still set on return, and the callers write their next texts with it.
        painter.setPen(ink);
        painter.drawText(QRectF(labels_left, y - label_height / 2, plot.left() - labels_left - gap,
                                label_height),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
    }
    return top;
}

void drawTitle(QPainter& painter, const QSizeF& size, const QString& title) {
    painter.setFont(plotFont(titlePixels, true));
    painter.setPen(ink);
    painter.drawText(QRectF(0, 4, size.width(), margin - 12), Qt::AlignCenter, title);
}

// A text from a result file as a label in a box of that width: on up to
// lines lines when it fits so, else on one line, cut short with "…".
QString fittedLabel(const QPainter& painter, const QString& text, qreal width, int lines = 1) {
    const QString plain = displayText(text);
    const QFontMetricsF metrics(painter.font());
    // The height of 1e6 leaves the wrapping free to take as many lines as it needs; whether they
    // are too many is decided below.
    const QRectF wrapped =
        metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignHCenter, plain);
    // Word wrap does not break a single long word, so its box comes out wider than width and the
    // text is cut short instead. The 0.5 absorbs rounding in the metrics.
    if (lines > 1 && wrapped.width() <= width + 0.5 &&
        wrapped.height() <= lines * metrics.lineSpacing() + 0.5) {
        return plain;
    }
    return metrics.elidedText(plain, Qt::ElideRight, width);
}

} // namespace

// The grade histogram's size: a bar's room beside the axis's margin, never
// narrower than a scale of a few grades needs.
constexpr int gradesHeight = 320;
constexpr int gradesLeast = 420;
constexpr int gradesPerBar = 110;
constexpr int gradesMargin = 80;

QSize gradeHistogramSize(const QList<GradeBar>& bars) {
    // Three bars come to 110 * 3 + 80 = 410, so the least width of 420 applies; four take 520.
    return QSize(std::max(gradesLeast, gradesPerBar * int(bars.size()) + gradesMargin),
                 gradesHeight);
}

void drawGradeHistogram(QPainter& painter, const QSizeF& size, const QList<GradeBar>& bars) {
    painter.fillRect(QRectF(QPointF(), size), Qt::white);
    drawTitle(painter, size, QStringLiteral("Оценки"));
    // Leaves one margin on the left for the counts, half of one on the right, one above for the
    // title and 1.4 below, which holds the grade labels of 1.3 margins.
    const QRectF plot(margin, margin, size.width() - 1.5 * margin, size.height() - 2.4 * margin);
    int largest = 1;
    for (const GradeBar& bar : bars) {
        largest = std::max(largest, bar.count);
    }
    painter.setFont(plotFont(labelPixels));
    const int top = drawCountGrid(painter, plot, largest, 0, 8, 20);
    // Returns before the division by the number of bars; the empty grid is drawn already.
    if (bars.isEmpty()) {
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("няма резултати"));
        return;
    }
    const qreal slot = plot.width() / bars.size();
    // A bar takes 70 % of its slot, but at most 90: two grades in the least width have slots of
    // 174, where 70 % would be about 122.
    const qreal width = std::min<qreal>(slot * 0.7, 90);
    for (int i = 0; i < bars.size(); ++i) {
        const qreal x = plot.left() + slot * i + (slot - width) / 2;
        const qreal height = plot.height() * bars[i].count / top;
        painter.fillRect(QRectF(x, plot.bottom() - height, width, height), gradeColour);
        painter.setPen(ink);
        painter.drawText(QRectF(x - 10, plot.bottom() - height - 20, width + 20, 18),
                         Qt::AlignCenter, QString::number(bars[i].count));
        // The word wrap flag has to stay, since fittedLabel may return a text that fits only on
        // two lines.
        painter.drawText(QRectF(plot.left() + slot * i, plot.bottom() + 4, slot, 1.3 * margin),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                         fittedLabel(painter, bars[i].grade, slot - 4, 2));
    }
    painter.setPen(ink);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
}

// Room right of the item chart for the label of the doubtful line.
constexpr qreal lineLabelRoom = 62;

QSize itemChartSize(const TestAnalysis& analysis) {
    const int per_question = 34;
    // Ten questions need 48 + 62 + 340 = 450 and get 480; eleven get 484. drawItemChart takes the
    // same two margins off again, so a question's slot is at least 34 wide.
    return QSize(
        std::max(480, int(margin + lineLabelRoom) + per_question * int(analysis.items.size())),
        360);
}

void drawItemChart(QPainter& painter, const QSizeF& size, const TestAnalysis& analysis) {
    painter.fillRect(QRectF(QPointF(), size), Qt::white);
    drawTitle(painter, size, QStringLiteral("Въпроси: дял верни и дискриминация"));
    // The extra 18 at the top make a row for the legend between the title and the plot.
    const QRectF plot(margin, margin + 18, size.width() - margin - lineLabelRoom,
                      size.height() - 2.2 * margin - 18);
    // Maps 1 to the top of the plot, 0 to its middle and -1 to its bottom.
    const auto y_of = [&](double value) { return plot.center().y() - value * plot.height() / 2; };
    const QLocale bulgarian(QLocale::Bulgarian);

    painter.setFont(plotFont(labelPixels));
    // Counting in whole tenths makes the test for the zero line exact; the lines stand at -1,
    // -0.5, 0, 0.5 and 1.
    for (int tenth = -10; tenth <= 10; tenth += 5) {
        const qreal y = y_of(tenth / 10.0);
        painter.setPen(tenth == 0 ? ink : grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(ink);
        painter.drawText(QRectF(0, y - 10, plot.left() - 8, 20), Qt::AlignRight | Qt::AlignVCenter,
                         bulgarian.toString(tenth / 10.0, 'f', 1));
    }
    // The line under which a question is doubtful.
    QPen dashed(doubtfulColour, 1, Qt::DashLine);
    // Drawn before the bars, which therefore cover the dashes where they cross.
    painter.setPen(dashed);
    painter.drawLine(QPointF(plot.left(), y_of(doubtfulDiscrimination)),
                     QPointF(plot.right(), y_of(doubtfulDiscrimination)));
    painter.setFont(plotFont(labelPixels));
    painter.drawText(
        QRectF(plot.right() + 6, y_of(doubtfulDiscrimination) - 10, lineLabelRoom - 8, 20),
        Qt::AlignLeft | Qt::AlignVCenter,
        QStringLiteral("r = ") + bulgarian.toString(doubtfulDiscrimination, 'f', 1));

    // Legend.
    const qreal legend_y = margin - 6;
    painter.fillRect(QRectF(plot.left(), legend_y, 12, 12), facilityColour);
    painter.setPen(ink);
    painter.drawText(QPointF(plot.left() + 18, legend_y + 11), QStringLiteral("дял верни"));
    painter.fillRect(QRectF(plot.left() + 120, legend_y, 12, 12), discriminationColour);
    painter.drawText(QPointF(plot.left() + 138, legend_y + 11),
                     QStringLiteral("дискриминация (r)"));
    painter.setPen(doubtfulColour);
    painter.drawText(QPointF(plot.left() + 290, legend_y + 11), QStringLiteral("! съмнителен"));

    // Without questions the axis and legend remain, and the return comes before the division by
    // their number.
    if (analysis.items.isEmpty()) {
        painter.setPen(ink);
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("няма отговори"));
        return;
    }
    const qreal slot = plot.width() / analysis.items.size();
    // The two bars of a question meet at the middle of its slot, facility on the left and
    // discrimination on the right, and together fill at most 70 % of it.
    const qreal bar = std::min<qreal>(slot * 0.35, 16);
    for (int i = 0; i < analysis.items.size(); ++i) {
        const ItemStatistics& item = analysis.items[i];
        const qreal x = plot.left() + slot * i + slot / 2;
        const qreal zero = y_of(0);
        // The facility is a share and so not negative: its bar runs from its value down to the
        // zero line.
        painter.fillRect(QRectF(x - bar, y_of(item.facility), bar, zero - y_of(item.facility)),
                         facilityColour);
        // A discrimination that is NaN gets no bar, though the question keeps its number. A
        // negative one hangs below the zero line, hence the min and the abs.
        if (!std::isnan(item.discrimination)) {
            const qreal y = y_of(item.discrimination);
            painter.fillRect(QRectF(x, std::min(y, zero), bar, std::abs(zero - y)),
                             discriminationColour);
        }
        painter.setPen(item.doubtful ? doubtfulColour : ink);
        painter.setFont(plotFont(labelPixels, item.doubtful));
        painter.drawText(QRectF(x - slot / 2, plot.bottom() + 4, slot, 18), Qt::AlignCenter,
                         QString::number(item.question) +
                             (item.doubtful ? QStringLiteral("!") : QString()));
    }
    // The last question may have left the pen red and the font bold.
    painter.setPen(ink);
    painter.setFont(plotFont(labelPixels));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 24, plot.width(), 18), Qt::AlignCenter,
                     QStringLiteral("№ на въпроса"));
}

namespace {

constexpr int panelColumns = 3;
constexpr qreal panelWidth = 300;
constexpr qreal panelHeight = 230;
constexpr int tickPixels = 11;

void drawDistributionPanel(QPainter& painter, const QRectF& panel, const QString& name,
                           const GroupFigures& group) {
    painter.setFont(plotFont(labelPixels, true));
    painter.setPen(ink);
    // The name is cut to what the count leaves of the width, measured in the bold font set above,
    // so a long class name does not push the count out.
    const QString count = QStringLiteral(" (%1)").arg(group.students);
    const QFontMetricsF metrics(painter.font());
    painter.drawText(
        QRectF(panel.left(), panel.top(), panel.width(), 20), Qt::AlignCenter,
        fittedLabel(painter, name, panel.width() - 8 - metrics.horizontalAdvance(count)) + count);
    // The 44 above hold the name and the figure over the highest bar, the 42 below the ticks,
    // their numbers and the axis title.
    const QRectF plot(panel.left() + 36, panel.top() + 44, panel.width() - 48,
                      panel.height() - 44 - 42);
    int largest = 1;
    for (const int n : group.distribution) {
        largest = std::max(largest, n);
    }
    painter.setFont(plotFont(tickPixels));
    const int top = drawCountGrid(painter, plot, largest, panel.left(), 6, 16);
    const qreal slot = plot.width() / distributionBars;
    for (int i = 0; i < distributionBars; ++i) {
        // value() gives 0 for a bar the distribution has no entry for.
        const int n = group.distribution.value(i);
        const qreal height = plot.height() * n / top;
        const QRectF bar(plot.left() + slot * i + 1, plot.bottom() - height, slot - 2, height);
        painter.fillRect(bar, gradeColour);
        if (n > 0) {
            painter.drawText(QRectF(bar.left() - 6, bar.top() - 16, bar.width() + 12, 15),
                             Qt::AlignCenter, QString::number(n));
        }
    }
    // One tick more than there are bars, since the ticks mark the bars' edges, 10 percentage
    // points apart.
    for (int i = 0; i <= distributionBars; ++i) {
        const qreal x = plot.left() + slot * i;
        painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        painter.drawText(QRectF(x - 15, plot.bottom() + 4, 30, 15), Qt::AlignCenter,
                         QString::number(10 * i));
    }
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawText(QRectF(plot.left(), plot.bottom() + 20, plot.width(), 16), Qt::AlignCenter,
                     QStringLiteral("процент"));
}

} // namespace

// The classes with a panel of their own: every class a file names makes one,
// so a file with thousands of made-up classes must not make a picture of
// gigabytes. The table beside it has them all.
constexpr int panelClasses = 23;

// The panel of all students comes on top of the classes, so 24 at most, eight full rows. Size and
// drawing both ask here and so agree.
int panelCount(const TestFigures& figures) {
    return 1 + std::min(int(figures.classes.size()), panelClasses);
}

QSize scoreDistributionSize(const TestFigures& figures) {
    const int groups = panelCount(figures);
    const int columns = std::min(groups, panelColumns);
    const int rows = (groups + panelColumns - 1) / panelColumns;
    const qreal more = figures.classes.size() > panelClasses ? 24 : 0;
    // Four classes make five panels in three columns and two rows: 924 by 508. The 24 more are the
    // line that tells how many classes have no panel.
    return QSize(int(columns * panelWidth + margin / 2), int(margin + rows * panelHeight + more));
}

void drawScoreDistribution(QPainter& painter, const QSizeF& size, const TestFigures& figures) {
    painter.fillRect(QRectF(QPointF(), size), Qt::white);
    drawTitle(painter, size, QStringLiteral("Разпределение на процента"));
    // The list holds pointers into figures, which stays unchanged while the drawing runs. The
    // group of all students goes first, so the limit on panels cannot drop it.
    QList<std::pair<QString, const GroupFigures*>> groups{
        {groupName(figures.all, true), &figures.all}};
    for (const GroupFigures& g : figures.classes) {
        groups.push_back({groupName(g, false), &g});
    }
    const int shown = panelCount(figures);
    for (int i = 0; i < shown; ++i) {
        const QRectF panel(margin / 4 + (i % panelColumns) * panelWidth,
                           margin + (i / panelColumns) * panelHeight, panelWidth, panelHeight);
        drawDistributionPanel(painter, panel.adjusted(4, 0, -4, 0), groups[i].first,
                              *groups[i].second);
    }
    if (groups.size() > shown) {
        painter.setFont(plotFont(labelPixels));
        painter.setPen(ink);
        painter.drawText(QRectF(0, size.height() - 24, size.width(), 20), Qt::AlignCenter,
                         QStringLiteral("и още %1 класа — в таблицата").arg(groups.size() - shown));
    }
}

// The SVG is built in the caller's array, then the PNG in memory, and files are written only when
// both exist.
bool savePlot(const QString& base_path, QSize size, const QString& title, const PlotDrawing& draw,
              QByteArray* svg, QString* error) {
    QBuffer buffer(svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // At the web's 96 pixels to the inch the SVG is as large as the PNG.
    generator.setResolution(96);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(), size));
    // The generator writes the title into the SVG as it stands, and the SVG
    // goes into the page as it stands: a test code from a result file would
    // be markup there.
    generator.setTitle(displayText(title).toHtmlEscaped());
    {
        // The painter must end before the buffer is closed: the generator writes its document out
        // at the end of painting, which the inner scope brings about.
        QPainter painter(&generator);
        draw(painter, QSizeF(size));
    }
    buffer.close();

    QImage image(size * pngScale, QImage::Format_RGB32);
    // Set before the painter starts, so that a size of 420 by 320 is drawn in those units on 840
    // by 640 pixels.
    image.setDevicePixelRatio(pngScale);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        draw(painter, QSizeF(size));
    }
    QByteArray png;
    QBuffer png_buffer(&png);
    png_buffer.open(QIODevice::WriteOnly);
    // An image too large to allocate is null; it is caught here, before either file is touched.
    if (image.isNull() || !image.save(&png_buffer, "PNG")) {
        *error = base_path + QStringLiteral(".png: изображението не може да бъде направено");
        return false;
    }
    // The PNG is not tried when the SVG fails; when the PNG fails, the new SVG stays.
    return replaceFile(base_path + QStringLiteral(".svg"), *svg, error) &&
           replaceFile(base_path + QStringLiteral(".png"), png, error);
}

} // namespace vedalin
