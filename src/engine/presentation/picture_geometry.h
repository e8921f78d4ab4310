#pragma once

#include <cstdint>

namespace vedalin {

// A picture's slot measures the picture's pixels at 15 twips each, the scale
// the content was drawn for.
inline constexpr int twipsPerPicturePixel = 15;
// The picture box's border, both sides together: its inner size is its outer
// size less this.
inline constexpr int pictureBoxBorder = 60;

// The part of the box that shows the picture, along one direction, in
// twips: inside the border, less the scroll bar that runs along the edge
// where the picture starts (right of the vertical bar, below the horizontal
// one), as the picture is drawn beside the bars.
inline int pictureView(int box_extent, int bar_thickness) {
    return box_extent - pictureBoxBorder - bar_thickness;
}

// The screen shows the view in whole pixels, its edges rounded from twips
// one by one: it may show up to a pixel and a half less than its twips
// say. A bar reaches this much further, so that the picture's last column
// and row come into view whatever the rounding; at most two pixels of the
// box's face show beyond them.
inline constexpr int scrollSlack = 2 * twipsPerPicturePixel;

// A scroll bar's range over a picture larger than the view.
struct ScrollRange {
    int16_t maximum = 10;
    int16_t large_change = 1;
    int16_t small_change = 1;
    bool operator==(const ScrollRange&) const = default;
};

// How far the bar moves the picture: its overhang over the view and the
// slack.
float scrollOverhang(float picture_extent, float view_extent);

// An overhang of more than 10 twips: the overhang, its tenth as both
// changes; otherwise 10, 1, 1 (the picture can still move by up to 10
// twips). The range is the picture less the view, not less the whole box:
// less the whole box, the part of the picture the bar and the border cover
// at its far edge could never be brought into view.
ScrollRange scrollRange(float picture_extent, float view_extent);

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
