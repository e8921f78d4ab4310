#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

namespace vedalin::qt {

// The frame that shows which control has the keyboard. It is drawn while the
// student moves the keyboard from control to control (Tab, Shift+Tab), as
// keyboard cues are, in a colour that stands out against what it is drawn
// on: light on a dark face, dark on a light one.
bool showsFocusCue(const QWidget* widget);
void drawFocusCue(QPainter& painter, const QRect& area, const QColor& behind);

} // namespace vedalin::qt
