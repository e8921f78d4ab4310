/*
 * Shows a stored drawing on white at a fixed size; setPlot keeps the drawing and asks for a
 * repaint, and paintEvent calls it with a painter whenever Qt wants the widget drawn.
 */
#include "results_plots.h"

#include <QPainter>

namespace vedalin::desk {

PlotView::PlotView(const QString& name, QWidget* parent) : QWidget(parent) {
    setAccessibleName(name);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PlotView::setPlot(QSize size, PlotDrawing draw) {
    size_ = size;
    draw_ = std::move(draw);
    setFixedSize(size_);
    update();
}

void PlotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (draw_) {
        painter.setRenderHint(QPainter::Antialiasing);
        draw_(painter, QSizeF(size_));
    }
}

} // namespace vedalin::desk
