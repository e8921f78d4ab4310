#include "presentation/controls.h"
#include "presentation/layout.h"
#include "window/main_form.h"

namespace vedalin {

void Test_Nach::Capture_Layout() {
    // The window opens maximised: the ratios are taken at the client size
    // of the design, so that the first layout pass scales the design to the
    // maximised window.
    const float w = designClientWidth;
    const float h = designClientHeight;
    state_.layout_ratio = captureLayout(screen_, w, h, state_.option_count);
    bars_.capture(state_.layout_ratio, state_.question_count, screen_);
    // The time bar's gauges at its start, whatever the time limit's kind.
    clock_.resetTimeBar(state_.layout_ratio);
    clock_.takeTimeBarShapes(screen_.Shape_Lenta[TimeLeftShape].geometry,
                             screen_.Shape_Lenta[TimeUsedShape].geometry);
    state_.layout_captured = true;
}

void Test_Nach::Form_Resize(float client_width, float client_height) {
    runEvent([this, client_width, client_height] {
        state_.client_width = client_width;
        state_.client_height = client_height;
        if (state_.layout_captured) {
            layOut();
        }
    });
}

void Test_Nach::layOut() {
    const float client_width = state_.client_width;
    const float client_height = state_.client_height;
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
    if (state_.picture_mode != 0 && !reveal_.running()) {
        Load_Picture();
        Scroll_Picture();
    }
}

} // namespace vedalin
