#pragma once

#include "test_run.h"

#include <QString>
#include <memory>

namespace vedalin::bench {

// The test of the scripted run. The content holds option lists for at most
// 69 questions (list 70 would be past its end), so the longest test with an
// option for every question has 69.
inline constexpr int questionCount = 69;
inline constexpr int optionCount = 6;
// Start, then an answer and a step forward for every question.
inline constexpr int eventsPerRun = 1 + 2 * questionCount;

// A run loaded (Form_Load done, the configuration written) and registered
// (the student's data typed into the model), one press of "Въведи" from the
// first question. result_file: whether the run writes a result file, which
// the start of the test creates; without it no event touches the disk.
std::unique_ptr<vedalin::testing::TestRun> loadedRun(bool result_file);

// What went wrong in a run taken through the whole script: the events did
// not do what they should, so the times would not mean anything. Empty when
// all went as planned.
QString scriptProblem(vedalin::testing::TestRun& run);

} // namespace vedalin::bench
