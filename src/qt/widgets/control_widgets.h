#pragma once

#include "presentation/screen_model.h"
#include "widgets/twips.h"

#include <QFont>
#include <QString>

class QWidget;

namespace vedalin::qt {

// What the window and the colour dialog share in drawing a model's
// controls: the widget of each kind of control, its colours, its font.

QFont toQFont(const FontModel& model);
// The model's line breaks (CR LF) as the widgets take them.
QString plainText(const QString& text);
Qt::Alignment toQtAlignment(Alignment alignment);
// The logical DPI of the primary screen, which turns twips into pixels.
double screenDpi();

// A new widget for a control of the model, in its container.
QWidget* createControlWidget(const Control& control, QWidget* parent);
// The control's background and text colours on its widget.
void setControlColours(QWidget* widget, const Control& control);

} // namespace vedalin::qt
