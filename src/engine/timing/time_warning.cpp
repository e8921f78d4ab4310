#include "timing/time_warning.h"

namespace vedalin {

namespace {

struct Warning {
    int below; // seconds left
    const char* text;
};
// The nearest first.
constexpr Warning warnings[] = {
    {10, "Остават по-малко от 10 секунди"},
    {60, "Остава по-малко от минута"},
};

} // namespace

QString timeWarning(int limit_seconds, int seconds_left) {
    if (limit_seconds <= 0) {
        return {};
    }
    if (seconds_left <= 0) {
        return QStringLiteral("Времето изтече");
    }
    for (const Warning& w : warnings) {
        if (w.below < limit_seconds && seconds_left < w.below) {
            return QString::fromUtf8(w.text);
        }
    }
    return {};
}

} // namespace vedalin
