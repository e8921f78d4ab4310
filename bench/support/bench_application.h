#pragma once

class QApplication;

namespace vedalin::bench {

// The offscreen platform says "This plugin does not support
// propagateSizeHints()" for every window shown, which would bury a
// benchmark's results: from this call on that notice is dropped and every
// other message passed on.
void dropSizeHintNotices();

// An application made on first use, on the offscreen platform unless
// QT_QPA_PLATFORM names one, with the notice above dropped and set up as the
// program sets up its own; kept to the end of the process.
QApplication& benchApplication(const char* name);

} // namespace vedalin::bench
