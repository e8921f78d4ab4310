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

// Where one column (or line) of the reveal grid lies along one direction,
// in twips from the picture's edge.
struct RevealSpan {
    int start = 0;
    int length = 0;
    bool operator==(const RevealSpan&) const = default;
};

// Column (or line) `index` of the reveal grid over the smaller of the slot's
// and the box's outer extent. The grid's edges lie on whole pixels of the
// picture: the extent in whole pixels, split into ten as evenly as whole
// pixels allow, so that a cell is taken from the picture and placed in the
// box at the same pixel edges, and the hundred cells cover the extent once,
// without gaps between them and without overlap. (A tenth of the extent in
// twips, rounded down, would leave columns of pixels between the cells and
// at the far edge whenever the extent is not a multiple of ten pixels.)
RevealSpan revealSpan(float slot_outer, float box_outer, int index);

// The reveal timer's interval after `steps_done` steps: 2 ms after the
// first, longer by 2 ms a step up to 102 ms after step 51, then shorter by
// 2 ms a step, back at 2 ms after the last. So every reveal waits the same
// 5.2 s in all, whenever it starts, also when it starts again before the
// last one ended.
int revealInterval(int steps_done);

} // namespace vedalin
