// The table of picture reveal patterns and how a reveal reads it.
#include "content/reveal_table.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace vedalin;

namespace {

const RevealTable table = buildRevealTable();

// A row stores its cells line by line, so the cell at line r and column c is element 10 * r + c,
// and its value is the step that draws it.
int step(int row, int r, int c) {
    return table.row(row)[size_t(10 * r + c)];
}

// Rows given cell by cell, by grid line.
constexpr int rowTwo[10][10] = {
    {45, 28, 13, 4, 1, 6, 17, 34, 53, 73},     {64, 46, 29, 14, 5, 16, 33, 52, 72, 88},
    {89, 65, 47, 30, 15, 32, 51, 71, 87, 93},  {99, 90, 66, 48, 31, 50, 70, 86, 94, 98},
    {100, 91, 76, 67, 49, 69, 85, 81, 95, 97}, {92, 75, 56, 77, 68, 84, 80, 61, 82, 96},
    {74, 55, 37, 57, 78, 79, 60, 42, 62, 83},  {54, 36, 20, 38, 58, 59, 41, 25, 43, 63},
    {35, 19, 8, 21, 39, 40, 24, 11, 26, 44},   {18, 7, 2, 9, 22, 23, 10, 3, 12, 27},
};
// Serves two rows: row 37 directly, and row 38 turned upside down with the steps reversed.
constexpr int rowThirtySeven[10][10] = {
    {1, 5, 17, 37, 65, 74, 44, 22, 8, 2},     {7, 6, 18, 38, 66, 75, 45, 23, 9, 10},
    {21, 20, 19, 39, 67, 76, 46, 24, 25, 26}, {43, 42, 41, 40, 68, 77, 47, 48, 49, 50},
    {73, 72, 71, 70, 69, 78, 79, 80, 81, 82}, {92, 93, 94, 95, 96, 87, 86, 85, 84, 83},
    {58, 59, 60, 61, 97, 88, 54, 53, 52, 51}, {32, 33, 34, 62, 98, 89, 55, 29, 28, 27},
    {14, 15, 35, 63, 99, 90, 56, 30, 12, 11}, {4, 16, 36, 64, 100, 91, 57, 31, 13, 3},
};

int indexIn(const std::array<int, 10>& order, int x) {
    return int(std::find(order.begin(), order.end(), x) - order.begin());
}

// Even lines run rightwards and odd ones leftwards: (0, 9) is step 10, (1, 9) step 11 and (1, 0)
// step 20.
int snakeFromLeft(int r, int c) {
    return 10 * r + (r % 2 == 0 ? c + 1 : 10 - c);
}

int snakeFromRight(int r, int c) {
    return 10 * r + (r % 2 == 0 ? 10 - c : c + 1);
}

// The spiral in closed form: frame m holds the cells nearest to the border at
// distance m; the frames before it hold 4 (9 - 2i) cells each; within the frame
// the left column downwards, the bottom line rightwards, the right column
// upwards, the top line leftwards.
int spiral(int r, int c) {
    // The distance to the nearest border is the number of the frame, 0 outside to 4 in the middle.
    const int m = std::min({r, c, 9 - r, 9 - c});
    int before = 0;
    for (int i = 0; i < m; ++i) {
        // The frames hold 36, 28, 20, 12 and 4 cells, 100 together.
        before += 4 * (9 - 2 * i);
    }
    const int n = 10 - 2 * m;
    const int lo = m;
    const int hi = 9 - m;
    int along;
    // The left column has to be tested before the top line: the frame's first cell lies on both,
    // and the top line would number it last. The other corners get the same number from either
    // side they touch.
    if (c == lo) {
        along = r - lo;
    } else if (r == hi) {
        along = (n - 1) + (c - lo);
    } else if (c == hi) {
        along = 2 * (n - 1) + (hi - r);
    } else {
        along = 3 * (n - 1) + (hi - c);
    }
    // For (4, 5) the four outer frames hold 96 cells and along is 3, which gives step 100.
    return before + along + 1;
}

// Anti-diagonal d = r + c holds min(d, 18 - d) + 1 cells; the cells of the
// diagonals before it come first.
int antiDiagonal(int r, int c, bool odd_ones_upwards) {
    const int d = r + c;
    // Up to the long diagonal the cells before are summed from the start, beyond it they are what
    // the remaining diagonals leave of 100: d = 9 gives 45, d = 10 gives 100 - 45 = 55.
    const int before = d <= 9 ? d * (d + 1) / 2 : 100 - (19 - d) * (20 - d) / 2;
    const int length = std::min(d, 18 - d) + 1;
    const int from_top = r - std::max(0, d - 9);
    const bool upwards = odd_ones_upwards && d % 2 == 1;
    return before + (upwards ? length - 1 - from_top : from_top) + 1;
}

// Lines are taken in pairs, and in each pair every column has one cell with an odd r + c. Those
// cells get steps 1 to 50, the even ones 51 to 100: (1, 0) is 1, (0, 0) is 51.
int chessboardBands(int r, int c) {
    return 10 * (r / 2) + c + 1 + ((r + c) % 2 == 0 ? 50 : 0);
}

// std::function lets plain functions and lambdas stand in the same list.
struct RuleCase {
    int row;
    std::function<int(int, int)> rule;
};

const RuleCase ruleCases[] = {
    {1, [](int r, int c) { return 10 * r + c + 1; }},
    {2, [](int r, int c) { return rowTwo[r][c]; }},
    {3, [](int r, int c) { return 10 * (9 - r) + c + 1; }},
    {4, [](int r, int c) { return 100 - 10 * r - c; }},
    {6,
     [](int r, int c) {
         return 10 * indexIn({0, 9, 1, 8, 2, 7, 3, 6, 4, 5}, r) + 10 - c;
     }},
    {8,
     [](int r, int c) {
         return 10 * indexIn({4, 5, 3, 6, 2, 7, 1, 8, 0, 9}, r) + 10 - c;
     }},
    {9, snakeFromLeft},
    {11, snakeFromRight},
    {12, [](int r, int c) { return snakeFromLeft(9 - r, c); }},
    {13,
     [](int r, int c) {
         const int j = indexIn({0, 2, 4, 6, 8, 9, 7, 5, 3, 1}, c);
         return 10 * j + (j % 2 == 0 ? r + 1 : 10 - r);
     }},
    {14, [](int r, int c) { return snakeFromRight(9 - r, c); }},
    {17, spiral},
    {18, [](int r, int c) { return 101 - spiral(r, c); }},
    {19, [](int r, int c) { return antiDiagonal(r, c, false); }},
    {20, [](int r, int c) { return antiDiagonal(r, c, true); }},
    {21, [](int r, int c) { return antiDiagonal(r, 9 - c, false); }},
    {22, [](int r, int c) { return antiDiagonal(r, 9 - c, true); }},
    {23, [](int r, int c) { return antiDiagonal(c, 9 - r, false); }},
    {24, [](int r, int c) { return antiDiagonal(c, 9 - r, true); }},
    {33, chessboardBands},
    {34, [](int r, int c) { return chessboardBands(c, r); }},
    {37, [](int r, int c) { return rowThirtySeven[r][c]; }},
    {38, [](int r, int c) { return 101 - rowThirtySeven[9 - r][c]; }},
};

} // namespace

TEST(RevealTable, RowsGivenByRuleOrTableMatchCellByCell) {
    for (const RuleCase& rule : ruleCases) {
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                ASSERT_EQ(step(rule.row, r, c), rule.rule(r, c))
                    << "row " << rule.row << " at (" << r << ", " << c << ")";
            }
        }
    }
}

// Plain numbers to hold against the closed forms, so that a mistake made alike in a rule and in
// the table still shows.
TEST(RevealTable, StartAndEndCellsOfSpiralsAndDiagonals) {
    struct Spot {
        int row, r, c, step;
    };
    const Spot spots[] = {
        {17, 0, 0, 1},  {17, 1, 0, 2},   {17, 9, 0, 10}, {17, 9, 9, 19},
        {17, 0, 9, 28}, {17, 4, 5, 100}, {18, 4, 5, 1},  {19, 0, 0, 1},
        {19, 0, 1, 2},  {19, 1, 0, 3},   {20, 1, 0, 2},  {20, 0, 1, 3},
    };
    for (const Spot& s : spots) {
        EXPECT_EQ(step(s.row, s.r, s.c), s.step)
            << "row " << s.row << " at (" << s.r << ", " << s.c << ")";
    }
}

TEST(RevealTable, EveryRowIsAPermutationAndNoTwoAreEqual) {
    std::set<RevealRow> distinct;
    for (int n = 1; n <= revealRowCount; ++n) {
        // Sorts a copy, as the row itself is needed unsorted for the comparison below.
        RevealRow sorted = table.row(n);
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < revealCellCount; ++k) {
            // After sorting, a missing or doubled step shifts the values, so each must equal its
            // index plus one.
            ASSERT_EQ(sorted[size_t(k)], k + 1) << "row " << n;
        }
        EXPECT_TRUE(distinct.insert(table.row(n)).second) << "row " << n << " repeats a row";
    }
    // A second build gives the same table, so nothing in it depends on chance.
    EXPECT_EQ(buildRevealTable(), table);
}

TEST(RevealTable, EveryRowDrawnToTheLastStepDrawsEachCellOnce) {
    for (int n = 1; n <= revealRowCount; ++n) {
        int times_drawn[10][10] = {};
        for (int k = 1; k <= revealLastStep; ++k) {
            const RevealCell cell = revealCell(table.row(n), k);
            // Counts draws instead of marking cells, so a cell drawn twice is told apart from one
            // drawn once.
            ++times_drawn[cell.line][cell.column];
        }
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                ASSERT_EQ(times_drawn[r][c], 1) << "row " << n << " at (" << r << ", " << c << ")";
            }
        }
    }
}

TEST(RevealTable, CellOfAStep) {
    // Row 1 in line order: step k draws cell k - 1; step 0 matches no cell and
    // draws the top-left one.
    EXPECT_EQ(revealCell(table.row(1), 0), (RevealCell{0, 0}));
    EXPECT_EQ(revealCell(table.row(1), 1), (RevealCell{0, 0}));
    // The cell names its column first: step 10 is the end of the top line, and step 11 begins the
    // next line.
    EXPECT_EQ(revealCell(table.row(1), 10), (RevealCell{9, 0}));
    EXPECT_EQ(revealCell(table.row(1), 11), (RevealCell{0, 1}));
    EXPECT_EQ(revealCell(table.row(1), 100), (RevealCell{9, 9}));
    EXPECT_EQ(revealCell(table.row(2), 100), (RevealCell{0, 4}));
    // Of several matching cells the last one wins.
    RevealRow twice{};
    twice[12] = 7;
    twice[57] = 7;
    EXPECT_EQ(revealCell(twice, 7), (RevealCell{7, 5}));
}

TEST(RevealTable, RowNumbersOutsideTheTableMatchNoStep) {
    for (const int n : {0, -1, revealRowCount + 1}) {
        // A row of zeros matches none of the steps, which count from 1.
        EXPECT_TRUE(std::all_of(table.row(n).begin(), table.row(n).end(), [](int16_t s) {
            return s == 0;
        })) << n;
    }
    // A table that was never built behaves the same way, and without a match the top-left cell is
    // drawn.
    EXPECT_EQ(revealCell(RevealTable().row(1), 50), (RevealCell{0, 0}));
}

TEST(RevealRowFor, FollowsTheQuestionOrder) {
    // Authored order: question q uses row q, and 67..70 wrap to rows 1..4.
    for (int q = 1; q <= 66; ++q) {
        EXPECT_EQ(revealRowFor(q, 0, 1), q);
    }
    for (int q = 67; q <= 70; ++q) {
        EXPECT_EQ(revealRowFor(q, 0, 1), q - 66);
    }
    // The row is the offset plus question times step, reduced by 66: 2 + 1 * 7 = 9.
    EXPECT_EQ(revealRowFor(1, 2, 7), 9);
    EXPECT_EQ(revealRowFor(9, 2, 7), 65);
    // A multiple of 66 selects the last row.
    EXPECT_EQ(revealRowFor(9, 3, 7), 66);
    EXPECT_EQ(revealRowFor(6, 0, 11), 66);
    EXPECT_EQ(revealRowFor(64, 2, 1), 66);
    // 255 + 70 * 29 = 2285, which leaves 41 after taking away 34 times 66.
    EXPECT_EQ(revealRowFor(70, 255, 29), 41);
}
