#include "presentation/picture_geometry.h"

#include "content/reveal_table.h"

#include <algorithm>
#include <cmath>

namespace vedalin {

namespace {

constexpr float minimumOverhang = 10;
constexpr int changeDivisor = 10;
constexpr int slowestStep = 52;
constexpr int intervalChange = 2;

} // namespace

ScrollRange scrollRange(float picture_extent, float box_inner_extent) {
    const float difference = picture_extent - box_inner_extent;
    if (difference <= minimumOverhang) {
        return {};
    }
    const auto maximum = int16_t(std::nearbyint(std::fabs(difference)));
    const auto change = int16_t(maximum / changeDivisor);
    return {maximum, change, change};
}

int revealCellSide(float slot_outer, float box_outer) {
    return int(std::nearbyint(std::min(slot_outer, box_outer))) / revealGridSide;
}

int nextRevealInterval(int interval, int steps_done) {
    return steps_done < slowestStep ? interval + intervalChange : interval - intervalChange;
}

} // namespace vedalin
