#include "widgets/shape_widget.h"

#include <QPainter>

namespace vedalin::qt {

void ShapeWidget::setShape(ShapeKind shape, BorderStyle border, const QColor& fill,
                           const QColor& line) {
    shape_ = shape;
    border_ = border;
    fill_ = fill;
    line_ = line;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, shape_ != ShapeKind::Rectangle);
    switch (border_) {
    case BorderStyle::None:
        painter.setPen(Qt::NoPen);
        break;
    case BorderStyle::Solid:
        painter.setPen(QPen(line_, 1, Qt::SolidLine));
        break;
    case BorderStyle::Dotted:
        painter.setPen(QPen(line_, 1, Qt::DotLine));
        break;
    }
    painter.setBrush(fill_);
    // A border line is drawn on the pixels just inside the edge; without one
    // the fill covers the shape to its edge, so that shapes which meet (the
    // parts of the answer bar) show no line of the window between them.
    const QRectF area = border_ == BorderStyle::None
                            ? QRectF(rect())
                            : QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (shape_ == ShapeKind::Rectangle) {
        if (border_ == BorderStyle::None) {
            painter.fillRect(rect(), fill_);
        } else {
            painter.drawRect(area);
        }
        return;
    }
    // The round kinds are drawn as bars with round ends, filling the shape:
    // a circle fitted into a bar 20 times as tall as wide would show nothing
    // of the time it stands for.
    const qreal radius = qMin(area.width(), area.height()) / 2;
    painter.drawRoundedRect(area, radius, radius);
}

} // namespace vedalin::qt
