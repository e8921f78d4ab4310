#include "presentation/picture_geometry.h"

#include "content/reveal_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vedalin {

namespace {

constexpr float minimumOverhang = 10;
constexpr int changeDivisor = 10;
// The interval grows by this much a step up to the slowest step, then falls.
constexpr int intervalChange = 2;
constexpr int slowestStep = 51;

} // namespace

float scrollOverhang(float picture_extent, float view_extent) {
    return picture_extent - view_extent + float(scrollSlack);
}

ScrollRange scrollRange(float picture_extent, float view_extent) {
    const float difference = scrollOverhang(picture_extent, view_extent);
    if (difference <= minimumOverhang) {
        return {};
    }
    // A scroll bar counts in 16 bits: an overhang beyond that is reached as
    // far as the bar goes (a wider number would wrap, or worse).
    const auto maximum = int16_t(std::min(std::nearbyint(std::fabs(difference)),
                                          float(std::numeric_limits<int16_t>::max())));
    const auto change = int16_t(maximum / changeDivisor);
    return {maximum, change, change};
}

RevealSpan revealSpan(float slot_outer, float box_outer, int index) {
    const int extent_twips = int(std::nearbyint(std::min(slot_outer, box_outer)));
    const int pixels = extent_twips / twipsPerPicturePixel;
    const int from = index * pixels / revealGridSide;
    const int to = (index + 1) * pixels / revealGridSide;
    return {from * twipsPerPicturePixel, (to - from) * twipsPerPicturePixel};
}

int revealInterval(int steps_done) {
    const int rising = std::min(steps_done, slowestStep);
    const int falling = std::max(steps_done - slowestStep, 0);
    return intervalChange * (rising - falling);
}

} // namespace vedalin
