#pragma once

class QApplication;

namespace vedalin::qt {

// Settings of the application that make the window look the same on every
// machine: one widget style and a metric-compatible stand-in for Times New
// Roman where that font is not installed.
void prepareApplication(QApplication& app);

} // namespace vedalin::qt
