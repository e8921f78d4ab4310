/*
 * Decides whether a widget shows a keyboard focus frame, and draws that frame dotted, just inside
 * the given area.
 */
#include "widgets/focus_cue.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

namespace vedalin::qt {

namespace {

constexpr int cueWidth = 2;

} // namespace

bool showsFocusCue(const QWidget* widget) {
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void drawFocusCue(QPainter& painter, const QRect& area, const QColor& behind) {
    // qGray runs from 0 to 255 and weighs green most: pure blue gives 39 and gets white ink, pure
    // yellow gives 215 and gets black.
    const QColor ink = qGray(behind.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
    QPen pen(ink, cueWidth, Qt::DotLine);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the rectangle's edge: inside the area whole.
    painter.drawRect(
        QRectF(area).adjusted(cueWidth / 2.0, cueWidth / 2.0, -cueWidth / 2.0, -cueWidth / 2.0));
    painter.restore();
}

} // namespace vedalin::qt
