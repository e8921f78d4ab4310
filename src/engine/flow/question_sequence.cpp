#include "flow/question_sequence.h"

#include "app/controls.h"
#include "app/test_nach.h"

#include <algorithm>

namespace vedalin {

namespace {

constexpr int stepPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29};
constexpr int maxDraws = 1000;

} // namespace

int primeDraw(double r) {
    const int k = std::clamp(int(r * 10 + 1), 1, 10);
    return stepPrimes[k - 1];
}

int questionAtPosition(int position, int offset, int step, int question_count) {
    const int16_t q = int16_t((int16_t(step * position) + offset) % question_count);
    return q == 0 ? question_count : q;
}

int drawStep(int question_count, const std::function<double()>& random) {
    int step = question_count;
    for (int draws = 0; question_count % step == 0; ++draws) {
        if (draws == maxDraws) {
            return *std::find_if(std::begin(stepPrimes), std::end(stepPrimes),
                                 [&](int p) { return question_count % p != 0; });
        }
        step = primeDraw(random());
    }
    return step;
}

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

} // namespace vedalin
