#pragma once

#include "app/message_box_style.h"

#include <QMessageBox>

namespace vedalin::qt {

// Gives a box the buttons, icon and default button of a message style. The
// buttons speak Bulgarian: through Qt's own translation when it is
// installed, else by their texts set here.
void applyMessageStyle(QMessageBox& box, BoxStyle style);

MessageButton toMessageButton(QMessageBox::StandardButton button);

} // namespace vedalin::qt
