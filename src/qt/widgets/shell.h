#pragma once

#include <QString>

class QApplication;
class QStyle;
class QWidget;

namespace vedalin::qt {

// Settings of the application that make the window look the same on every
// machine: one widget style, a metric-compatible stand-in for Times New
// Roman where that font is not installed, and Qt's own Bulgarian texts for
// the standard buttons and edit menus. False when that translation is not
// installed (the message boxes then set their captions themselves).
bool prepareApplication(QApplication& app);

// The stand-in fonts alone, as prepareApplication chooses them, for a
// program of its own style and texts that shows or measures the window's
// controls (the teacher's desk). Once is enough; again does nothing.
void prepareStandInFonts();

// The widget style the window's controls are drawn in (Fusion), one for the
// whole program. Another program's widgets that stand for the window's
// controls take it, each of them and every part they are made of (a text
// box's scroll bar): a style is not inherited.
QStyle* windowStyle();
void useWindowStyle(QWidget* root);

// The family the widgets ask for to draw a font the model names: the font
// itself, or the stand-in prepareApplication chose where it is missing.
QString installedFamily(const QString& family);

} // namespace vedalin::qt
