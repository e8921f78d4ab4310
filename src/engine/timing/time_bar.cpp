#include "timing/time_bar.h"

#include "presentation/controls.h"
#include "timing/gauge_rounding.h"

#include <algorithm>

namespace vedalin {

using gauge::nearest;
using gauge::twips;

void TimeBar::reset(const LayoutRatios& ratios, int limit_seconds) {
    // In the gauges' own units: the client height the layout was taken at.
    // The window's present size comes in when the shapes are placed, so the
    // time-used shape grows into the room the time-left shape frees at every
    // size and on every question.
    const int s = firstShapeSlot;
    const float h = designClientHeight;
    TimeBarGauges& g = gauges_;
    g.left_top = ratioTop(ratios, s + TimeLeftShape, h);
    g.used_top = ratioTop(ratios, s + TimeUsedShape, h);
    g.left_height = ratioHeight(ratios, s + TimeLeftShape, h);
    g.used_height = ratioHeight(ratios, s + TimeUsedShape, h);
    g.seconds_drawn = 0;
    // A limit is at least a second: the run's is set before any bar is.
    g.step = float(nearest(g.left_height) / std::max(limit_seconds, 1));
}

void TimeBar::takeShapes(const Geometry& left, const Geometry& used) {
    left_ = left;
    used_ = used;
}

bool TimeBar::advance(int limit_seconds) {
    TimeBarGauges& g = gauges_;
    if (g.seconds_drawn > float(limit_seconds - 1)) {
        return false;
    }
    g.seconds_drawn += 1;
    g.used_top -= g.step;
    g.left_height -= g.step;
    if (g.left_height < 1) {
        g.left_height = 0;
    }
    g.used_height += g.step;
    left_.height = twips(g.left_height);
    used_.y = twips(g.used_top);
    used_.height = twips(g.used_height);
    return true;
}

} // namespace vedalin
