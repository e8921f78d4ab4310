#include "presentation/controls.h"
#include "presentation/layout.h"
#include "window/main_form.h"

#include <cmath>

namespace vedalin {

namespace {

int twips(float value) {
    return int(std::lround(value));
}

int nearest(float value) {
    return int(std::nearbyint(value));
}

} // namespace

void Test_Nach::Update_Progress() {
    BarGauges& g = state_.bars;
    ++state_.nav.progress_steps;
    if (state_.nav.progress_steps > state_.nav.position) {
        return;
    }
    const bool shown = state_.nav.position >= state_.mandatory_count;
    for (int shape : {WrongShape, CorrectShape, ToComeShape}) {
        screen_.Shape_Lenta[shape].visible = shown;
    }
    if (shown) {
        screen_.Label1[ProgressLegend].visible = true;
    }
    int correct = 0;
    for (int q = 1; q <= state_.question_count; ++q) {
        if (state_.sheet.given_answer[q] != -1 &&
            state_.sheet.given_answer[q] == state_.sheet.correct_answer[q]) {
            ++correct;
        }
    }
    // One green step for each call that finds more correct answers than
    // green steps drawn, however many more.
    const bool green = float(correct) > g[GreenSteps];
    if (green) {
        g[GreenSteps] += 1;
    }
    if (g[RedHeight] < g[GreenSteps]) {
        g[RedTop] += g[RedHeight];
        g[RedHeight] = 0;
    }
    if (g[GreenHeight] < g[GreenSteps]) {
        g[GreenTop] += g[GreenHeight];
        g[GreenHeight] = 0;
    }
    Geometry& red = state_.bars.shapes[WrongShape];
    Geometry& green_shape = state_.bars.shapes[CorrectShape];
    g[GreenTop] -= g[AnswerStep];
    g[GreenHeight] += g[AnswerStep];
    green_shape.y = twips(g[GreenTop]);
    green_shape.height = twips(g[GreenHeight]);
    g[WhiteHeight] -= g[AnswerStep];
    if (g[WhiteHeight] >= 0) {
        state_.bars.shapes[ToComeShape].height = twips(g[WhiteHeight]);
    }
    if (!green) {
        g[GreenHeight] -= g[AnswerStep];
        green_shape.height = twips(g[GreenHeight]);
        g[RedTop] -= g[AnswerStep];
        g[RedHeight] += g[AnswerStep];
        red.y = twips(g[RedTop]);
        red.height = twips(g[RedHeight]);
    }
    Place_Bars();
}

void Test_Nach::Update_Time_Bar() {
    BarGauges& g = state_.bars;
    const bool shown = setting(Setting::TimeBar) > 0 && state_.time_limit >= 3;
    screen_.Shape_Lenta[TimeLeftShape].visible = shown;
    screen_.Shape_Lenta[TimeUsedShape].visible = shown;
    if (g[SecondsDrawn] > float(state_.time_limit - 1)) {
        return;
    }
    g[SecondsDrawn] += 1;
    g[TimeUsedTop] -= g[TimeStep];
    g[TimeLeftHeight] -= g[TimeStep];
    if (g[TimeLeftHeight] < 1) {
        g[TimeLeftHeight] = 0;
    }
    g[TimeUsedHeight] += g[TimeStep];
    state_.bars.shapes[TimeLeftShape].height = twips(g[TimeLeftHeight]);
    Geometry& used = state_.bars.shapes[TimeUsedShape];
    used.y = twips(g[TimeUsedTop]);
    used.height = twips(g[TimeUsedHeight]);
    Place_Bars();
}

void Test_Nach::Reset_Time_Bar() {
    if (setting(Setting::MinutesPerTest) > 0) {
        return;
    }
    resetTimeGauges();
}

void Test_Nach::resetTimeGauges() {
    // From the recorded proportions, in the gauges' own units: the client
    // height the layout was taken at. The window's present size comes in when
    // the shapes are placed, as it does for the gauges taken at start-up, so
    // the time-used shape grows into the room the time-left shape frees at
    // every size and on every question, the first included.
    BarGauges& g = state_.bars;
    const LayoutRatios& r = state_.layout_ratio;
    const int s = firstShapeSlot;
    const float h = designClientHeight;
    g[TimeLeftTop] = ratioTop(r, s + TimeLeftShape, h);
    g[TimeUsedTop] = ratioTop(r, s + TimeUsedShape, h);
    g[TimeLeftHeight] = ratioHeight(r, s + TimeLeftShape, h);
    g[TimeUsedHeight] = ratioHeight(r, s + TimeUsedShape, h);
    g[SecondsDrawn] = 0;
    g[TimeStep] = float(nearest(g[TimeLeftHeight]) / state_.time_limit);
}

void Test_Nach::Advance_Result_Bar() {
    BarGauges& g = state_.bars;
    screen_.Shape_Lenta[RowsLeftShape].visible = true;
    screen_.Shape_Lenta[RowsWrittenShape].visible = true;
    if (g[RowSteps] > float(state_.question_count - 1)) {
        return;
    }
    g[RowSteps] += 1;
    g[RowsLeftLeft] += g[RowStep];
    g[RowsLeftWidth] -= g[RowStep];
    if (g[RowsLeftWidth] < 1) {
        g[RowsLeftWidth] = 0;
    }
    g[RowsWrittenWidth] += g[RowStep];
    Geometry& left = state_.bars.shapes[RowsLeftShape];
    left.x = twips(g[RowsLeftLeft]);
    left.width = twips(g[RowsLeftWidth]);
    state_.bars.shapes[RowsWrittenShape].width = twips(g[RowsWrittenWidth]);
    Place_Bars();
}

void Test_Nach::Place_Bars() {
    if (!state_.layout_captured) {
        return;
    }
    for (size_t i = 0; i < state_.bars.shapes.size(); ++i) {
        screen_.Shape_Lenta[i].geometry =
            scaleFromCapture(state_.bars.shapes[i], state_.client_width, state_.client_height);
    }
}

} // namespace vedalin
