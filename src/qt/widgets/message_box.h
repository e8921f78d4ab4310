#pragma once

#include "messages/message_box_style.h"

#include <QMessageBox>

namespace vedalin::qt {

// Gives a box the buttons, icon and default button of a message style. The
// buttons speak Bulgarian: through Qt's own translation when it is
// installed, else by their texts set here.
void applyMessageStyle(QMessageBox& box, BoxStyle style);

MessageButton toMessageButton(QMessageBox::StandardButton button);

// Puts a box or dialog about to be shown in the middle of the window it
// stands over, or of the screen when that window is not on it (a box of the
// start-up, or none at all): every box alike. Qt's own placement over a
// window guesses the frame a window manager will add from the frames it
// knows, and under openbox sits some 40 pixels above the middle.
void placeInTheMiddle(QWidget* box);

// Shows a modal box in a message style over parent and returns the button
// that answered it. Without a parent shown on the screen (the boxes of the
// start-up) the box stands in the middle of the screen. Every box the program
// shows goes through here, so every one has the style's Bulgarian buttons.
MessageButton showMessageBox(QWidget* parent, const QString& text, const QString& title,
                             BoxStyle style);

// Closes the box or dialog that is open, as Escape does, once the current
// event is done (called from a tick inside the box's own event loop);
// nothing when none is open.
void closeActiveBox();

// Why the program cannot start, in a stop box before any window, and also on
// standard error for whoever starts it from a terminal or a script and sees
// no window.
void showStartUpFault(const QString& text);

} // namespace vedalin::qt
