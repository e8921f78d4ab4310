#include "presentation/controls.h"
#include "presentation/layout.h"
#include "window/main_form.h"

namespace vedalin {

int Test_Nach::correctAnswers() const {
    int correct = 0;
    for (int q = 1; q <= state_.question_count; ++q) {
        if (state_.sheet.given_answer[q] != -1 &&
            state_.sheet.given_answer[q] == state_.sheet.correct_answer[q]) {
            ++correct;
        }
    }
    return correct;
}

void Test_Nach::Update_Progress() {
    const int position = navigator_.position();
    if (!bars_.advanceAnswerBar(position, correctAnswers())) {
        return;
    }
    const bool shown = position >= navigator_.mandatoryCount();
    for (int shape : {WrongShape, CorrectShape, ToComeShape}) {
        screen_.Shape_Lenta[shape].visible = shown;
    }
    if (shown) {
        screen_.Label1[ProgressLegend].visible = true;
    }
    Place_Bars();
}

void Test_Nach::Update_Time_Bar() {
    const bool shown = setting(Setting::TimeBar) > 0 && clock_.limit().seconds >= 3;
    screen_.Shape_Lenta[TimeLeftShape].visible = shown;
    screen_.Shape_Lenta[TimeUsedShape].visible = shown;
    if (clock_.advanceTimeBar()) {
        Place_Bars();
    }
}

void Test_Nach::Reset_Time_Bar() {
    if (setting(Setting::MinutesPerTest) > 0) {
        return;
    }
    clock_.resetTimeBar(state_.layout_ratio);
}

void Test_Nach::Advance_Result_Bar() {
    screen_.Shape_Lenta[RowsLeftShape].visible = true;
    screen_.Shape_Lenta[RowsWrittenShape].visible = true;
    if (bars_.advanceRowsBar(state_.question_count)) {
        Place_Bars();
    }
}

void Test_Nach::Place_Bars() {
    if (!state_.layout_captured) {
        return;
    }
    const auto place = [this](int shape, const Geometry& at_capture) {
        screen_.Shape_Lenta[shape].geometry =
            scaleFromCapture(at_capture, state_.client_width, state_.client_height);
    };
    place(TimeLeftShape, clock_.timeBar().leftShape());
    place(TimeUsedShape, clock_.timeBar().usedShape());
    for (int shape : {WrongShape, CorrectShape, ToComeShape, RowsLeftShape, RowsWrittenShape}) {
        place(shape, bars_.shape(shape));
    }
}

} // namespace vedalin
