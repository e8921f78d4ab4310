#pragma once

#include <cstdint>

namespace vedalin {

// Seconds that must pass between two runs of the test on one machine, by the
// value of the re-take setting; 0 for no interval. Values 3..6 are this
// program's choice: 3 hours, a day, a week and 30 days.
int64_t retakeIntervalSeconds(int setting);

} // namespace vedalin
