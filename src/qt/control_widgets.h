#pragma once

#include "app/screen_model.h"
#include "twips.h"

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

// A text box the student can only read takes no place in the Tab cycle
// (nothing there to act on, and its focus could not be seen) and has no
// edit menu; one the student types into has both.
void setReadOnlyBox(QWidget* box, bool read_only);

// A new widget for a control of the model, in its container.
QWidget* createControlWidget(const Control& control, QWidget* parent);
// The control's background and text colours on its widget.
void setControlColours(QWidget* widget, const Control& control);

// What every kind of control shares, drawn where it changed since before
// (everything when before is null): place and size, tooltip, enabled state,
// font and colours. A control in its window's own font inherits it, as a font
// of its own costs a font lookup per widget.
void renderPlacementAndLook(QWidget* widget, const Control& c, const Control* before,
                            const Twips& twips, const FontModel& window_font);

} // namespace vedalin::qt
