#include "flow/question_sequence.h"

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

} // namespace vedalin
