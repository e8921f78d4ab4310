#pragma once

#include <cstdint>

namespace vedalin {

// A picture's slot measures the picture's pixels at 15 twips each, the scale
// the content was drawn for.
inline constexpr int twipsPerPicturePixel = 15;
// The picture box's border, both sides together: its inner size is its outer
// size less this.
inline constexpr int pictureBoxBorder = 60;

// A scroll bar's range over a picture wider (or taller) than the box.
struct ScrollRange {
    int16_t maximum = 10;
    int16_t large_change = 1;
    int16_t small_change = 1;
    bool operator==(const ScrollRange&) const = default;
};

// More than 10 twips larger than the box's inner extent: the difference,
// its tenth as both changes; otherwise 10, 1, 1 (the picture can still move
// by up to 10 twips).
ScrollRange scrollRange(float picture_extent, float box_inner_extent);

// A cell of the reveal grid: a tenth of the smaller of the slot's and the
// box's outer size, in whole twips.
int revealCellSide(float slot_outer, float box_outer);

// The reveal timer's next interval: longer by 2 ms up to step 51, then
// shorter by 2 ms.
int nextRevealInterval(int interval, int steps_done);

} // namespace vedalin
