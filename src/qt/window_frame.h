#pragma once

class QWidget;

namespace vedalin::qt {

// The main window's frame as the program wants it from the window manager:
// a single border and a title, and nothing the student can do with the frame
// itself — no move, no resize, no minimise or maximise, no close button.
// On X11 this is what the Motif hints carry; elsewhere the window flags.
// Call after the window has its native window (it is shown or winId() ran).
void fixWindowFrame(QWidget* window);

} // namespace vedalin::qt
