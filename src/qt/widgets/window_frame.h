#pragma once

class QWidget;

namespace vedalin::qt {

// The main window's frame as the program wants it from the window manager:
// a single border and a title, and nothing the student can do with the frame
// itself — no move, no resize, no minimise or maximise, no close button.
// On X11 this is what the Motif hints carry; elsewhere the window flags.
// Call after the window has its native window (it is shown or winId() ran).
void fixWindowFrame(QWidget* window);

// The same, once the window manager has placed the shown window and it is on
// the screen. Without a move or resize function a window manager keeps a
// window at the size and place it asked for when mapped, so hints that reach
// it before that leave the window unmaximised or its title above the screen;
// sent together with the map they did either by chance.
void fixWindowFrameWhenShown(QWidget* window);

} // namespace vedalin::qt
