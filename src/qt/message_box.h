#pragma once

#include "app/host.h"

#include <QMessageBox>

namespace vedalin::qt {

// Gives a box the buttons, icon and default button of a message-box style
// value (0 OK, 4 Yes/No; 16 stop icon; 256 second button default).
void applyMessageStyle(QMessageBox& box, int style);

MessageButton toMessageButton(QMessageBox::StandardButton button);

} // namespace vedalin::qt
