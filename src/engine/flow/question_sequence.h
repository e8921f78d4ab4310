#pragma once

#include <cstdint>
#include <functional>

namespace vedalin {

// The k-th of the primes 2, 3, 5, ..., 29 for a uniform value R: k is the
// integer part of R * 10 + 1.
int primeDraw(double r);

// The question at a position of the affine order, in 16-bit arithmetic; a
// remainder of 0 stands for the last question.
int questionAtPosition(int position, int offset, int step, int question_count);

// A step for the shuffled order: prime draws until one does not divide the
// question count. A generator stuck on one value would loop for ever, so
// after many draws the first such prime of the list is taken.
int drawStep(int question_count, const std::function<double()>& random);

} // namespace vedalin
