#include "flow/question_sequence.h"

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
    if (setting(Setting::ShuffledQuestions) != 0) {
        state_.seq_offset = uint8_t(primeDraw(host_.random()));
        state_.seq_step = uint8_t(drawStep(state_.question_count, random));
    } else {
        state_.seq_offset = 0;
        state_.seq_step = 1;
    }
    if (setting(Setting::FirstQuestion) > 1) {
        // An offset past 255 does not fit its 8 bits; its remainder gives the
        // same rotation.
        const int offset = setting(Setting::FirstQuestion) - 1;
        state_.seq_offset = uint8_t(offset > 255 ? offset % state_.question_count : offset);
        state_.seq_step = 1;
    }
}

void Test_Nach::Position_To_Question() {
    Mark_Options(ClearMarks);
    if (setting(Setting::FirstQuestion) > 1 || setting(Setting::ShuffledQuestions) != 0) {
        state_.nav.question = int16_t(questionAtPosition(state_.nav.position, state_.seq_offset,
                                                         state_.seq_step, state_.question_count));
    } else {
        state_.nav.question = state_.nav.position;
    }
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
