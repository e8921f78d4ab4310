#pragma once

#include <QString>

class QApplication;

namespace vedalin::qt {

// Settings of the application that make the window look the same on every
// machine: one widget style, a metric-compatible stand-in for Times New
// Roman where that font is not installed, and Qt's own Bulgarian texts for
// the standard buttons and edit menus. False when that translation is not
// installed (the message boxes then set their captions themselves).
bool prepareApplication(QApplication& app);

// The family the widgets ask for to draw a font the model names: the font
// itself, or the stand-in prepareApplication chose where it is missing.
QString installedFamily(const QString& family);

} // namespace vedalin::qt
