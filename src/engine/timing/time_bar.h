#pragma once

#include "presentation/layout.h"
#include "presentation/screen_model.h"

namespace vedalin {

// The time bar's running values, in twips of the client size the layout
// was taken at (the bar's own units).
struct TimeBarGauges {
    float left_top = 0; // Shape_Lenta(0), the time left
    float used_top = 0; // Shape_Lenta(1), the time used
    float left_height = 0;
    float used_height = 0;
    float seconds_drawn = 0; // since the bar's last reset
    float step = 0;          // bar height per second

    bool operator==(const TimeBarGauges&) const = default;
};

// The time bar: the time-left shape shrinks and the time-used shape grows by
// a step each second, until the limit's seconds are all drawn. Its shapes
// are kept at the size the layout was taken at; the window shows them
// scaled to its present size.
class TimeBar {
public:
    // Full again, no second drawn: from the layout's proportions at the
    // design client size, a step per second of the limit (whole twips of
    // the bar's height divided by the seconds, in whole twips).
    void reset(const LayoutRatios& ratios, int limit_seconds);
    // The shapes as the layout was taken.
    void takeShapes(const Geometry& left, const Geometry& used);
    // One second more drawn; false, and nothing changed, once the limit's
    // seconds are all drawn.
    bool advance(int limit_seconds);

    const TimeBarGauges& gauges() const { return gauges_; }
    const Geometry& leftShape() const { return left_; }
    const Geometry& usedShape() const { return used_; }

    bool operator==(const TimeBar&) const = default;

private:
    TimeBarGauges gauges_;
    Geometry left_;
    Geometry used_;
};

} // namespace vedalin
