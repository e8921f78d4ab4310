#include "guards/retake_interval.h"

namespace vedalin {

int64_t retakeIntervalSeconds(int setting) {
    switch (setting) {
    case 1:
        return 2400;
    case 2:
        return 5400;
    case 3:
        return 3 * 3600;
    case 4:
        return 24 * 3600;
    case 5:
        return 7 * 24 * 3600;
    case 6:
        return 30 * 24 * 3600;
    default:
        // 7..255, and values outside the 8-bit range: no interval, so only a
        // result file dated in the future refuses the run.
        return 0;
    }
}

} // namespace vedalin
