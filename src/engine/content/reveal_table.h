#pragma once

#include <array>
#include <cstdint>

namespace vedalin {

// The picture area is revealed as a grid of revealGridSide x revealGridSide
// cells; cell d is grid column d mod 10 and grid line d div 10 (line 0 at the
// top).
inline constexpr int revealGridSide = 10;
inline constexpr int revealCellCount = revealGridSide * revealGridSide;
inline constexpr int revealRowCount = 66;
// Steps 1..100 each draw one cell; the step after the last completes the
// picture.
inline constexpr int revealLastStep = revealCellCount;

// One reveal pattern: entry d is the step (1..100) at which cell d is drawn.
using RevealRow = std::array<int16_t, revealCellCount>;

// The 66 reveal patterns, filled once at start-up and never changed. Rows are
// numbered 1..66, as the reveal picks them.
class RevealTable {
public:
    // An empty table (every entry 0) until start-up fills it.
    RevealTable() = default;
    explicit RevealTable(const std::array<RevealRow, revealRowCount>& rows) : rows_(rows) {}

    // Row 1..66. A number outside that range reads as an empty row, which
    // matches no step, so a wrong number never reads outside the table.
    const RevealRow& row(int number) const;

    bool operator==(const RevealTable&) const = default;

private:
    std::array<RevealRow, revealRowCount> rows_{};
};

// Every row of the program's reveal table.
RevealTable buildRevealTable();

// The row a question is revealed with: (seq_step x question + seq_offset)
// mod 66, a remainder of 0 giving row 66.
int revealRowFor(int question, int seq_offset, int seq_step);

// Where a step draws, in grid cells.
struct RevealCell {
    int column = 0;
    int line = 0;

    bool operator==(const RevealCell&) const = default;
};

// The cell whose entry equals the step, the last such cell winning; column
// and line 0 when none does (step 0), so step 0 draws the top-left cell.
RevealCell revealCell(const RevealRow& row, int step);

} // namespace vedalin
