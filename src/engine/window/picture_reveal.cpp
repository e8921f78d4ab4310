#include "window/picture_reveal.h"

#include "presentation/picture_geometry.h"

namespace vedalin {

void PictureReveal::fillTable() {
    if (!table_filled_) {
        table_ = buildRevealTable();
        table_filled_ = true;
    }
}

void PictureReveal::begin(int row) {
    row_ = int16_t(row);
    fillTable();
    Timer2.setEnabled(true);
    step_ = 0;
}

RevealCell PictureReveal::cell(int step) const {
    return revealCell(table_.row(row_), step);
}

void PictureReveal::stepDrawn() {
    ++step_;
    // Also after the last step, which switched the timer off. The interval
    // is never set back to the design's 0 (which would never fire): it
    // follows the steps done, so the last step leaves the 2 ms every reveal
    // starts with, and a reveal started again midway goes at the pace of
    // its own steps, not at the pace the one before had reached.
    Timer2.setInterval(revealInterval(step_));
}

} // namespace vedalin
