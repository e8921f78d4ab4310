#include "message_box.h"

namespace vedalin::qt {

void applyMessageStyle(QMessageBox& box, int style) {
    const int buttons = style & 0xF;
    const int icon = style & 0xF0;
    const int default_button = style & 0xF00;
    if (buttons == 4) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(default_button == 256 ? QMessageBox::No : QMessageBox::Yes);
        // Closing the box with Escape or the window manager answers No.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    box.setIcon(icon == 16 ? QMessageBox::Critical : QMessageBox::NoIcon);
}

MessageButton toMessageButton(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Yes:
        return MessageButton::Yes;
    case QMessageBox::No:
        return MessageButton::No;
    default:
        return MessageButton::Ok;
    }
}

} // namespace vedalin::qt
