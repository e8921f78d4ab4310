#pragma once

#include "presentation/screen_model.h"
#include "widgets/twips.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QString>

class QWidget;

namespace vedalin::qt {

// What the window and the colour dialog share in drawing a model's
// controls: the widget of each kind of control, its colours, its font.

// A combo box of a model's control: Qt's own, except that a screen reader
// hears it by the name the model gives it (Qt names a combo box by the text
// it holds, which is its value).
class ComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
};

// A frame of a model's control: a screen reader hears it as the group of
// what it holds (the answers' buttons), named by the model.
class GroupFrame : public QFrame {
public:
    using QFrame::QFrame;
};

QFont toQFont(const FontModel& model);
// The model's line breaks (CR LF) as the widgets take them.
QString plainText(const QString& text);
Qt::Alignment toQtAlignment(Alignment alignment);
// The logical DPI of the primary screen, which turns twips into pixels.
double screenDpi();

// A new widget for a control of the model, in its container.
QWidget* createControlWidget(const Control& control, QWidget* parent);
// Its two halves, for a widget made in its final state (buildControl): the
// widget of the control's kind, and what is left to make of it once its
// place, font and colours are set (a combo box measures itself as it is made
// editable, unless it has its size).
QWidget* newControlWidget(const Control& control, QWidget* parent);
void finishControlWidget(QWidget* widget, const Control& control);
// The control's background and text colours on its widget.
void setControlColours(QWidget* widget, const Control& control);

} // namespace vedalin::qt
