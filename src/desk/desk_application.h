#pragma once

class QApplication;

namespace vedalin::desk {

// The desk's application: its names (for the desktop's menu entry and its
// icon), its window icon, and Qt's Bulgarian texts for the standard
// dialogs and buttons. The system's style, font and scale stay as they
// are. False when Qt's translation is not installed.
bool prepareDeskApplication(QApplication& app);

} // namespace vedalin::desk
