#include "presentation/controls.h"
#include "presentation/layout.h"
#include "window/main_form.h"

#include <cmath>

namespace vedalin {

namespace {

// A float to the nearest whole number, a half to the even neighbour.
int nearest(float value) {
    return int(std::nearbyint(value));
}

} // namespace

void Test_Nach::Capture_Layout() {
    // The window opens maximised: the ratios are taken at the client size
    // of the design, so that the first layout pass scales the design to the
    // maximised window.
    const float w = designClientWidth;
    const float h = designClientHeight;
    state_.layout_ratio = captureLayout(screen_, w, h, state_.option_count);
    const LayoutRatios& r = state_.layout_ratio;
    const int s = firstShapeSlot;
    BarGauges& g = state_.bars;
    g[GreenSteps] = 0;
    g[RedTop] = ratioTop(r, s + WrongShape, h);
    g[GreenTop] = ratioTop(r, s + CorrectShape, h);
    g[WhiteTop] = ratioTop(r, s + ToComeShape, h);
    g[RedHeight] = ratioHeight(r, s + WrongShape, h);
    g[GreenHeight] = ratioHeight(r, s + CorrectShape, h);
    g[WhiteHeight] = ratioHeight(r, s + ToComeShape, h);
    g[AnswerStep] = float(nearest(ratioHeight(r, s + ToComeShape, h)) / state_.question_count);
    resetTimeGauges();
    g[RowsLeftLeft] = ratioLeft(r, s + RowsLeftShape, w);
    g[RowsWrittenLeft] = ratioLeft(r, s + RowsWrittenShape, w);
    g[RowsLeftWidth] = ratioWidth(r, s + RowsLeftShape, w);
    g[RowsWrittenWidth] = ratioWidth(r, s + RowsWrittenShape, w);
    g[RowSteps] = 0;
    g[RowStep] = float(nearest(ratioWidth(r, s + RowsLeftShape, w)) / state_.question_count);
    for (size_t i = 0; i < state_.bars.shapes.size(); ++i) {
        state_.bars.shapes[i] = screen_.Shape_Lenta[i].geometry;
    }
    state_.layout_captured = true;
}

void Test_Nach::Form_Resize(float client_width, float client_height) {
    if (ended_) {
        return;
    }
    state_.client_width = client_width;
    state_.client_height = client_height;
    if (!state_.layout_captured) {
        return;
    }
    applyLayout(screen_, state_.layout_ratio, client_width, client_height);
    // The bars keep what they show: their gauges stay in the units of the
    // size the layout was taken at, and their shapes are scaled from there
    // with the rest of the window. (Scaling the shapes alone would put them
    // back at their design state, and drawing the gauges unscaled would
    // leave the bars at the design size while their legends grow.)
    Place_Bars();
    // A picture shown before the box had its new size (the title picture at
    // start-up) is drawn again for it: its ranges and the part shown follow
    // the box. A reveal in progress finishes at the size it started with.
    if (state_.picture_mode != 0 && !Timer2.enabled()) {
        Load_Picture();
        Scroll_Picture();
    }
}

} // namespace vedalin
