#pragma once

#include "presentation/layout.h"
#include "presentation/screen_model.h"

#include <cstdint>

namespace vedalin {

// The answer bar's running values, in twips of the client size the layout
// was taken at: Shape_Lenta(2) the wrong answers (red), (3) the correct ones
// (green), (4) the questions to come (white), each with a 20-twip stub.
struct AnswerBarGauges {
    float green_steps = 0; // correct steps drawn
    float red_top = 0;
    float green_top = 0;
    float white_top = 0; // never changes
    float red_height = 0;
    float green_height = 0;
    float white_height = 0;
    float answer_step = 0; // bar height per question

    bool operator==(const AnswerBarGauges&) const = default;
};

// The bottom bar's, as the result rows are written: Shape_Lenta(5) the rows
// left, (6) the rows written.
struct RowsBarGauges {
    float left_left = 0;
    float written_left = 0; // never changes
    float left_width = 0;
    float written_width = 0;
    float steps = 0;    // steps drawn
    float row_step = 0; // bar width per question

    bool operator==(const RowsBarGauges&) const = default;
};

// The answer bar and the bottom bar. The answer bar takes a step for every
// position reached (green when more answers are correct than green steps
// were drawn, red otherwise), never past the position; the bottom bar a step
// for every result row. Their shapes are kept at the size the layout was
// taken at; the window shows them scaled to its present size.
class ProgressBars {
public:
    // From the layout's proportions at the design client size, for a test
    // of that many questions, and the shapes as the layout was taken.
    void capture(const LayoutRatios& ratios, int question_count, const ScreenModel& screen);

    // A step of the answer bar is asked for at a position, with that many
    // answers correct: counted, and drawn unless the steps asked for have
    // gone past the position (false: nothing drawn).
    bool advanceAnswerBar(int position, int correct);
    // One result row more; false, and nothing changed, once every row of the
    // test is drawn.
    bool advanceRowsBar(int question_count);

    // "Оцени" drew the step of the position, so the move after it draws
    // none.
    bool evaluationStepDrawn() const { return evaluation_step_drawn_; }
    void setEvaluationStepDrawn(bool drawn) { evaluation_step_drawn_ = drawn; }

    // Steps of the answer bar asked for so far.
    int answerSteps() const { return answer_steps_; }
    const AnswerBarGauges& answerGauges() const { return answer_; }
    const RowsBarGauges& rowsGauges() const { return rows_; }
    // Shape_Lenta(2..6) at the size the layout was taken at.
    const Geometry& shape(int bar_shape) const;

    bool operator==(const ProgressBars&) const = default;

private:
    AnswerBarGauges answer_;
    RowsBarGauges rows_;
    int16_t answer_steps_ = 0;
    bool evaluation_step_drawn_ = false;
    Geometry wrong_;
    Geometry correct_;
    Geometry to_come_;
    Geometry rows_left_;
    Geometry rows_written_;
};

} // namespace vedalin
