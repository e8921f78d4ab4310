#pragma once

#include "content/reveal_table.h"
#include "window/engine_timer.h"

#include <cstdint>

namespace vedalin {

// The reveal of an explanation's picture, cell by cell: the 66 patterns
// (filled when the first reveal begins: a start-up of a test without
// animated pictures never needs them), the pattern of the question being
// revealed, the steps drawn, and the timer that paces them (Timer2). A
// reveal runs while its timer is on; between two steps the timer waits as
// long as the steps drawn call for (revealInterval).
class PictureReveal {
public:
    PictureReveal(Host& host, TimerModel& timer) : Timer2(host, TimerId::Timer2, timer) {}

    // Fills the patterns, once.
    void fillTable();
    // A reveal begins with the pattern of that row (1..66), at step 0, its
    // timer on; the patterns are filled first if they were not.
    void begin(int row);
    // The timer off: the last step was drawn, or the student moved on.
    void stop() { Timer2.setEnabled(false); }
    bool running() const { return Timer2.enabled(); }

    // The step due: how many were drawn.
    int step() const { return step_; }
    int row() const { return row_; }
    bool tableFilled() const { return table_filled_; }
    const RevealTable& table() const { return table_; }
    // Where a step of the reveal draws, in the pattern of its row.
    RevealCell cell(int step) const;
    // The step due has been drawn: the next one is due after the wait its
    // step calls for.
    void stepDrawn();

private:
    EngineTimer Timer2;
    RevealTable table_;
    bool table_filled_ = false;
    int16_t row_ = 0;
    int32_t step_ = 0;
};

} // namespace vedalin
