#include "flow/question_sequence.h"

#include "flow/navigator.h"
#include "flow/option_order.h"
#include "window/main_form.h"

namespace vedalin {

void Test_Nach::Generate_Sequence() {
    host_.seedRandom();
    const int warm_up = int(host_.random() * 10 + 1);
    for (int i = 0; i < warm_up; ++i) {
        host_.random();
    }
    Shuffle_Options();
    const auto random = [this] { return host_.random(); };
    // The authored order unless the questions are shuffled or begin
    // elsewhere.
    QuestionSequence order{0, 1};
    if (setting(Setting::ShuffledQuestions) != 0) {
        order.offset = uint8_t(primeDraw(host_.random()));
        order.step = uint8_t(drawStep(state_.question_count, random));
    }
    if (setting(Setting::FirstQuestion) > 1) {
        // An offset past 255 does not fit its 8 bits; its remainder gives the
        // same rotation.
        const int offset = setting(Setting::FirstQuestion) - 1;
        order.offset = uint8_t(offset > 255 ? offset % state_.question_count : offset);
        order.step = 1;
    }
    navigator_.setSequence(order);
}

void Test_Nach::Position_To_Question() {
    Mark_Options(ClearMarks);
    // In the authored order, (0, 1), the position is the question.
    navigator_.showQuestionAtPosition();
}

void Test_Nach::Select_Question() {
    Position_To_Question();
    Fill_Question_Texts();
}

void Test_Nach::Shuffle_Options() {
    // The pool of digits still free is the shuffle's own.
    QString digit_pool;
    state_.option_order = shuffleOptions(
        state_.option_count, setting(Setting::ShuffledAnswers) != 0,
        [this] { return host_.random(); }, digit_pool);
}

} // namespace vedalin
