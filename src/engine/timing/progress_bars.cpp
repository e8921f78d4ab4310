#include "timing/progress_bars.h"

#include "presentation/controls.h"
#include "timing/gauge_rounding.h"

namespace vedalin {

using gauge::nearest;
using gauge::twips;

void ProgressBars::capture(const LayoutRatios& r, int question_count, const ScreenModel& screen) {
    const int s = firstShapeSlot;
    const float w = designClientWidth;
    const float h = designClientHeight;
    AnswerBarGauges& a = answer_;
    a.green_steps = 0;
    a.red_top = ratioTop(r, s + WrongShape, h);
    a.green_top = ratioTop(r, s + CorrectShape, h);
    a.white_top = ratioTop(r, s + ToComeShape, h);
    a.red_height = ratioHeight(r, s + WrongShape, h);
    a.green_height = ratioHeight(r, s + CorrectShape, h);
    a.white_height = ratioHeight(r, s + ToComeShape, h);
    a.answer_step = float(nearest(ratioHeight(r, s + ToComeShape, h)) / question_count);
    RowsBarGauges& b = rows_;
    b.left_left = ratioLeft(r, s + RowsLeftShape, w);
    b.written_left = ratioLeft(r, s + RowsWrittenShape, w);
    b.left_width = ratioWidth(r, s + RowsLeftShape, w);
    b.written_width = ratioWidth(r, s + RowsWrittenShape, w);
    b.steps = 0;
    b.row_step = float(nearest(ratioWidth(r, s + RowsLeftShape, w)) / question_count);
    wrong_ = screen.Shape_Lenta[WrongShape].geometry;
    correct_ = screen.Shape_Lenta[CorrectShape].geometry;
    to_come_ = screen.Shape_Lenta[ToComeShape].geometry;
    rows_left_ = screen.Shape_Lenta[RowsLeftShape].geometry;
    rows_written_ = screen.Shape_Lenta[RowsWrittenShape].geometry;
}

bool ProgressBars::advanceAnswerBar(int position, int correct) {
    ++answer_steps_;
    if (answer_steps_ > position) {
        return false;
    }
    AnswerBarGauges& g = answer_;
    // One green step for each call that finds more correct answers than
    // green steps drawn, however many more.
    const bool green = float(correct) > g.green_steps;
    if (green) {
        g.green_steps += 1;
    }
    // Each part's 20-twip stub goes once the green steps outgrow it.
    if (g.red_height < g.green_steps) {
        g.red_top += g.red_height;
        g.red_height = 0;
    }
    if (g.green_height < g.green_steps) {
        g.green_top += g.green_height;
        g.green_height = 0;
    }
    g.green_top -= g.answer_step;
    g.green_height += g.answer_step;
    correct_.y = twips(g.green_top);
    correct_.height = twips(g.green_height);
    g.white_height -= g.answer_step;
    if (g.white_height >= 0) {
        to_come_.height = twips(g.white_height);
    }
    if (!green) {
        g.green_height -= g.answer_step;
        correct_.height = twips(g.green_height);
        g.red_top -= g.answer_step;
        g.red_height += g.answer_step;
        wrong_.y = twips(g.red_top);
        wrong_.height = twips(g.red_height);
    }
    return true;
}

bool ProgressBars::advanceRowsBar(int question_count) {
    RowsBarGauges& g = rows_;
    if (g.steps > float(question_count - 1)) {
        return false;
    }
    g.steps += 1;
    g.left_left += g.row_step;
    g.left_width -= g.row_step;
    if (g.left_width < 1) {
        g.left_width = 0;
    }
    g.written_width += g.row_step;
    rows_left_.x = twips(g.left_left);
    rows_left_.width = twips(g.left_width);
    rows_written_.width = twips(g.written_width);
    return true;
}

const Geometry& ProgressBars::shape(int bar_shape) const {
    switch (bar_shape) {
    case WrongShape:
        return wrong_;
    case CorrectShape:
        return correct_;
    case ToComeShape:
        return to_come_;
    case RowsLeftShape:
        return rows_left_;
    default:
        return rows_written_;
    }
}

} // namespace vedalin
