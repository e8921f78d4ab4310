#pragma once

#include <QString>

namespace vedalin {

// What the time label tells a screen reader of the time left, as the label
// shows it: nothing while there is time enough, then a warning a minute
// before the end and another ten seconds before it (each only where the
// limit is longer), then that the time is up. Each text stays the same for
// as long as it holds, so that the window tells it once. No limit (0 or
// less): nothing.
QString timeWarning(int limit_seconds, int seconds_left);

} // namespace vedalin
