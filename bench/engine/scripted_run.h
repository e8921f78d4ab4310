#pragma once

#include "run_setup.h"

#include <QString>
#include <functional>
#include <memory>

namespace vedalin::bench {

// The test of the scripted run. The content holds option lists for at most
// 69 questions (list 70 would be past its end), so the longest test with an
// option for every question has 69.
inline constexpr int questionCount = 69;
inline constexpr int optionCount = 6;

// The kinds of event of the script, each timed on its own.
enum class EventKind {
    Start,    // "Въведи"
    HelpView, // a view of the help menu
    Hint,     // "?", the offer accepted
    Answer,
    Evaluate, // "Оцени"
    Back,
    Forward,
    Leave, // "Изход" confirmed: the results written, the program ended
};
inline constexpr int eventKindCount = int(EventKind::Leave) + 1;

// The counter name of a kind: "start", "help", "hint", ...
const char* eventName(EventKind kind);

// A run loaded (Form_Load done, the configuration written) and registered
// (the student's data typed into the model), one press of "Въведи" from the
// first question. result_file: whether the run writes a result file, which
// the start of the test creates and leaving fills; without it only the run
// marker touches the disk.
std::unique_ptr<vedalin::testing::TestRun> loadedRun(bool result_file);

// Plays every event of a run in order: play(kind, event) must call event()
// once, and may time it or draw the window after it.
//
// The script: the start of the test; then on every question a view of the
// help menu (the seven in turn), on every third the hint, an answer in a slot
// the hint left, "Оцени" from the second question on, on every fifth a step
// back and forward again, and a step forward (on the last question it says
// that was the last); at the end leaving through "Изход".
using EventPlayer = std::function<void(EventKind, const std::function<void()>&)>;
void playScript(vedalin::testing::TestRun& run, const EventPlayer& play);

// What went wrong in a run taken through the whole script: the events did
// not do what they should, so the times would not mean anything. Empty when
// all went as planned.
QString scriptProblem(vedalin::testing::TestRun& run, bool result_file);

} // namespace vedalin::bench
