#include "content/reveal_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <numeric>
#include <tuple>
#include <vector>

namespace vedalin {

namespace {

constexpr int side = revealGridSide;
constexpr int last = side - 1;
constexpr int tileSide = 2;

int cellAt(int line, int column) {
    return line * side + column;
}

// Grid positions are whole cells; the centre of the grid falls between the
// cells, so distances from it are taken doubled, in odd whole numbers.
int doubledFromCentre(int index) {
    return std::abs(2 * index - last);
}

// The angle of a cell around the centre, 0 straight up and growing clockwise.
double clockAngle(int line, int column) {
    const double angle = std::atan2(double(2 * column - last), double(last - 2 * line));
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}

// Each cell's step from a rule of its line and column.
template <typename Rule> RevealRow rowFromRule(Rule step) {
    RevealRow row{};
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            row[cellAt(r, c)] = int16_t(step(r, c));
        }
    }
    return row;
}

// The k-th cell of the order is drawn at step k + 1.
RevealRow rowFromOrder(const std::vector<int>& cells) {
    RevealRow row{};
    for (size_t k = 0; k < cells.size(); ++k) {
        row[cells[k]] = int16_t(k + 1);
    }
    return row;
}

// Cells drawn by rising key; cells with equal keys in cell order.
template <typename Key> RevealRow rowByKey(Key key) {
    std::vector<int> cells(revealCellCount);
    std::iota(cells.begin(), cells.end(), 0);
    std::stable_sort(cells.begin(), cells.end(), [&](int a, int b) {
        return key(a / side, a % side) < key(b / side, b % side);
    });
    return rowFromOrder(cells);
}

// Each cell (r, c) of the result takes the step of cell source(r, c).
template <typename Source> RevealRow remapped(const RevealRow& row, Source source) {
    return rowFromRule([&](int r, int c) {
        const auto [from_line, from_column] = source(r, c);
        return row[cellAt(from_line, from_column)];
    });
}

// The same cells drawn in the opposite order.
RevealRow reversed(const RevealRow& row) {
    RevealRow result{};
    std::transform(row.begin(), row.end(), result.begin(),
                   [](int16_t step) { return int16_t(revealLastStep + 1 - step); });
    return result;
}

RevealRow mirrored(const RevealRow& row) {
    return remapped(row, [](int r, int c) { return std::pair{r, last - c}; });
}

RevealRow upsideDown(const RevealRow& row) {
    return remapped(row, [](int r, int c) { return std::pair{last - r, c}; });
}

RevealRow transposed(const RevealRow& row) {
    return remapped(row, [](int r, int c) { return std::pair{c, r}; });
}

// The grid lines in the given order (the j-th gets steps 10j + 1 .. 10j + 10),
// each from right to left.
RevealRow linesInOrderFromRight(const std::array<int, side>& lines) {
    return rowFromRule([&](int r, int c) {
        const int j = int(std::find(lines.begin(), lines.end(), r) - lines.begin());
        return side * j + side - c;
    });
}

// The positions of an n x n grid in the order of a spiral that starts in the
// top-left corner, goes down first and turns left (down, right, up, left)
// wherever the next position would leave the grid or is already taken.
std::vector<std::pair<int, int>> spiralPositions(int n) {
    constexpr std::array<std::pair<int, int>, 4> moves{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    std::vector<bool> taken(size_t(n * n), false);
    std::vector<std::pair<int, int>> positions;
    int r = 0;
    int c = 0;
    int heading = 0;
    for (int k = 0; k < n * n; ++k) {
        positions.emplace_back(r, c);
        taken[size_t(r * n + c)] = true;
        for (int turns = 0; turns < 4; ++turns) {
            const int next_r = r + moves[heading].first;
            const int next_c = c + moves[heading].second;
            if (next_r >= 0 && next_r < n && next_c >= 0 && next_c < n &&
                !taken[size_t(next_r * n + next_c)]) {
                r = next_r;
                c = next_c;
                break;
            }
            heading = (heading + 1) % int(moves.size());
        }
    }
    return positions;
}

RevealRow spiralFromTopLeft() {
    std::vector<int> cells;
    for (const auto& [r, c] : spiralPositions(side)) {
        cells.push_back(cellAt(r, c));
    }
    return rowFromOrder(cells);
}

// The anti-diagonals r + c = 0..18 in turn, each from its top cell down, or,
// with alternating, the odd ones from their bottom cell up.
RevealRow antiDiagonals(bool alternating) {
    return rowByKey([=](int r, int c) {
        const bool upwards = alternating && (r + c) % 2 == 1;
        return std::pair{r + c, upwards ? -r : r};
    });
}

// Hand-made patterns.

// Concentric frames from the border inwards; each frame grows from its four
// corners towards the middles of its sides.
RevealRow framesFromCorners() {
    return rowByKey([](int r, int c) {
        const int frame = std::min({r, c, last - r, last - c});
        const int from_corner =
            std::min(r - frame, last - frame - r) + std::min(c - frame, last - frame - c);
        return std::tuple{frame, from_corner, clockAngle(r, c)};
    });
}

// A disc that grows from the centre.
RevealRow disc() {
    return rowByKey([](int r, int c) {
        const int dr = doubledFromCentre(r);
        const int dc = doubledFromCentre(c);
        return std::pair{dr * dr + dc * dc, clockAngle(r, c)};
    });
}

// A diamond that grows from the centre.
RevealRow diamond() {
    return rowByKey([](int r, int c) {
        return std::pair{doubledFromCentre(r) + doubledFromCentre(c), clockAngle(r, c)};
    });
}

// A cross through the middle that grows outwards, then widens to the corners.
RevealRow cross() {
    return rowByKey([](int r, int c) {
        const int dr = doubledFromCentre(r);
        const int dc = doubledFromCentre(c);
        return std::tuple{std::min(dr, dc), std::max(dr, dc), clockAngle(r, c)};
    });
}

// An arrowhead that sweeps from the left edge to the right, the middle lines
// one cell ahead of their neighbours.
RevealRow arrowhead() {
    return rowByKey([](int r, int c) {
        const int behind = doubledFromCentre(r) / 2;
        return std::tuple{c + behind, behind, r};
    });
}

// A clock hand sweeping clockwise from twelve o'clock.
RevealRow clockSweep() {
    return rowByKey([](int r, int c) {
        const int dr = doubledFromCentre(r);
        const int dc = doubledFromCentre(c);
        return std::pair{clockAngle(r, c), dr * dr + dc * dc};
    });
}

constexpr int quadrantSide = side / 2;

// Top-left, top-right, bottom-right, bottom-left.
int quadrant(int r, int c) {
    const bool bottom = r >= quadrantSide;
    const bool right = c >= quadrantSide;
    return bottom ? (right ? 2 : 3) : (right ? 1 : 0);
}

// The four quadrants clockwise from the top-left, each by lines.
RevealRow quadrantsInTurn() {
    return rowByKey([](int r, int c) {
        return std::tuple{quadrant(r, c), r % quadrantSide, c % quadrantSide};
    });
}

// Four squares that grow together from the four corners towards the centre;
// each new edge of a square runs from the side edge through its corner to the
// top or bottom edge.
RevealRow squaresFromCorners() {
    return rowByKey([](int r, int c) {
        const int from_edge = std::min(r, last - r);
        const int from_side = std::min(c, last - c);
        const int size = std::max(from_edge, from_side);
        const int along = from_edge == size ? from_side : 2 * size - from_edge;
        return std::tuple{size, along, quadrant(r, c)};
    });
}

// Five blinds of two lines each: the upper line of every blind from left to
// right, all five together, then the lower lines.
RevealRow blinds() {
    return rowByKey([](int r, int c) { return std::tuple{r % tileSide, c, r / tileSide}; });
}

// The even lines from the top, then the odd lines, each from left to right.
RevealRow interlacedLines() {
    return rowByKey([](int r, int c) { return std::tuple{r % 2, r, c}; });
}

// One colour of a chessboard by anti-diagonals from the top-left corner, then
// the other colour the same way.
RevealRow chessboardByDiagonals() {
    return rowByKey([](int r, int c) { return std::tuple{(r + c) % 2, r + c, r}; });
}

// A chessboard of 2 x 2 tiles: the tiles of one colour by lines, then the
// others.
RevealRow tileChessboard() {
    return rowByKey([](int r, int c) {
        const int tile_line = r / tileSide;
        const int tile_column = c / tileSide;
        return std::tuple{(tile_line + tile_column) % 2, tile_line, tile_column, r % tileSide,
                          c % tileSide};
    });
}

// A square that grows from the top-left corner; each new edge runs from the
// left edge through its corner up to the top edge.
RevealRow squareFromCorner() {
    return rowByKey([](int r, int c) {
        const int size = std::max(r, c);
        return std::pair{size, r == size ? c : 2 * size - r};
    });
}

// The main diagonal, then the band around it widening towards the top-right
// and bottom-left corners, both sides together from the top-left end.
RevealRow diagonalBand() {
    return rowByKey([](int r, int c) {
        return std::tuple{std::abs(r - c), std::min(r, c), r > c};
    });
}

// A band along the middle lines that widens upwards and downwards, each line
// from its centre outwards.
RevealRow middleBand() {
    return rowByKey([](int r, int c) {
        return std::tuple{doubledFromCentre(r), doubledFromCentre(c), r, c};
    });
}

// A snake two lines thick: bands of two lines, left to right and back, each
// band two cells at a time.
RevealRow thickSnake() {
    return rowByKey([](int r, int c) {
        const int band = r / tileSide;
        return std::tuple{band, band % 2 == 0 ? c : last - c, r % tileSide};
    });
}

// The spiral of the 2 x 2 tiles, each tile drawn clockwise from its top-left
// cell.
RevealRow tileSpiral() {
    constexpr std::array<std::pair<int, int>, 4> inTile{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    std::vector<int> cells;
    for (const auto& [tile_line, tile_column] : spiralPositions(side / tileSide)) {
        for (const auto& [r, c] : inTile) {
            cells.push_back(cellAt(tile_line * tileSide + r, tile_column * tileSide + c));
        }
    }
    return rowFromOrder(cells);
}

constexpr RevealRow rowTwo{
    45,  28, 13, 4,  1,  6,  17, 34, 53, 73, 64, 46, 29, 14, 5,  16, 33, 52, 72, 88,
    89,  65, 47, 30, 15, 32, 51, 71, 87, 93, 99, 90, 66, 48, 31, 50, 70, 86, 94, 98,
    100, 91, 76, 67, 49, 69, 85, 81, 95, 97, 92, 75, 56, 77, 68, 84, 80, 61, 82, 96,
    74,  55, 37, 57, 78, 79, 60, 42, 62, 83, 54, 36, 20, 38, 58, 59, 41, 25, 43, 63,
    35,  19, 8,  21, 39, 40, 24, 11, 26, 44, 18, 7,  2,  9,  22, 23, 10, 3,  12, 27,
};

constexpr RevealRow rowThirtySeven{
    1,  5,  17, 37, 65, 74, 44, 22, 8,  2,  7,  6,  18, 38, 66,  75, 45, 23, 9,  10,
    21, 20, 19, 39, 67, 76, 46, 24, 25, 26, 43, 42, 41, 40, 68,  77, 47, 48, 49, 50,
    73, 72, 71, 70, 69, 78, 79, 80, 81, 82, 92, 93, 94, 95, 96,  87, 86, 85, 84, 83,
    58, 59, 60, 61, 97, 88, 54, 53, 52, 51, 32, 33, 34, 62, 98,  89, 55, 29, 28, 27,
    14, 15, 35, 63, 99, 90, 56, 30, 12, 11, 4,  16, 36, 64, 100, 91, 57, 31, 13, 3,
};

const RevealRow emptyRow{};

} // namespace

const RevealRow& RevealTable::row(int number) const {
    if (number < 1 || number > revealRowCount) {
        return emptyRow;
    }
    return rows_[size_t(number - 1)];
}

RevealTable buildRevealTable() {
    std::array<RevealRow, revealRowCount> rows{};
    const auto row = [&](int number) -> RevealRow& { return rows[size_t(number - 1)]; };

    row(1) = rowFromRule([](int r, int c) { return side * r + c + 1; });
    row(2) = rowTwo;
    row(3) = rowFromRule([](int r, int c) { return side * (last - r) + c + 1; });
    row(4) = reversed(row(1));
    row(6) = linesInOrderFromRight({0, 9, 1, 8, 2, 7, 3, 6, 4, 5});
    row(8) = linesInOrderFromRight({4, 5, 3, 6, 2, 7, 1, 8, 0, 9});
    row(9) = rowFromRule([](int r, int c) { return side * r + (r % 2 == 0 ? c + 1 : side - c); });
    row(11) = mirrored(row(9));
    row(12) = upsideDown(row(9));
    row(14) = upsideDown(row(11));
    row(13) = rowFromRule([](int r, int c) {
        constexpr std::array<int, side> columns{0, 2, 4, 6, 8, 9, 7, 5, 3, 1};
        const int j = int(std::find(columns.begin(), columns.end(), c) - columns.begin());
        return side * j + (j % 2 == 0 ? r + 1 : side - r);
    });
    row(17) = spiralFromTopLeft();
    row(18) = reversed(row(17));
    row(19) = antiDiagonals(false);
    row(21) = mirrored(row(19));
    row(23) = transposed(row(21));
    row(20) = antiDiagonals(true);
    row(22) = mirrored(row(20));
    row(24) = transposed(row(22));
    row(33) = rowFromRule([](int r, int c) {
        constexpr int secondColour = revealCellCount / 2;
        return side * (r / 2) + c + 1 + ((r + c) % 2 == 0 ? secondColour : 0);
    });
    row(34) = transposed(row(33));
    row(37) = rowThirtySeven;
    row(38) = reversed(upsideDown(row(37)));

    // The remaining rows are free to choose; each is a pattern that grows
    // visibly across the grid, and none repeats another row.
    row(5) = transposed(row(1));
    row(7) = reversed(row(5));
    row(10) = framesFromCorners();
    row(15) = transposed(row(17));
    row(16) = disc();
    row(25) = reversed(disc());
    row(26) = clockSweep();
    row(27) = mirrored(clockSweep());
    row(28) = quadrantsInTurn();
    row(29) = squaresFromCorners();
    row(30) = reversed(row(10));
    row(31) = blinds();
    row(32) = transposed(blinds());
    row(35) = interlacedLines();
    row(36) = transposed(interlacedLines());
    row(39) = diamond();
    row(40) = transposed(arrowhead());
    row(41) = cross();
    row(42) = arrowhead();
    row(43) = chessboardByDiagonals();
    row(44) = tileChessboard();
    row(45) = squareFromCorner();
    row(46) = diagonalBand();
    row(47) = mirrored(diagonalBand());
    row(48) = reversed(diagonalBand());
    row(49) = upsideDown(mirrored(row(19)));
    row(50) = mirrored(row(17));
    row(51) = upsideDown(row(17));
    row(52) = upsideDown(mirrored(row(17)));
    row(53) = reversed(row(15));
    row(54) = transposed(row(8));
    row(55) = transposed(row(6));
    row(56) = mirrored(row(6));
    row(57) = mirrored(row(8));
    row(58) = transposed(row(9));
    row(59) = transposed(row(11));
    row(60) = transposed(row(13));
    row(61) = middleBand();
    row(62) = transposed(middleBand());
    row(63) = thickSnake();
    row(64) = transposed(thickSnake());
    row(65) = tileSpiral();
    row(66) = reversed(tileSpiral());
    return RevealTable(rows);
}

int revealRowFor(int question, int seq_offset, int seq_step) {
    // The question order keeps both numbers non-negative; a negative remainder
    // is still folded into 0..65 so the row always lies in 1..66.
    const int remainder =
        ((seq_step * question + seq_offset) % revealRowCount + revealRowCount) % revealRowCount;
    return remainder == 0 ? revealRowCount : remainder;
}

RevealCell revealCell(const RevealRow& row, int step) {
    RevealCell cell;
    for (int d = 0; d < revealCellCount; ++d) {
        if (row[d] == step) {
            cell = {d % side, d / side};
        }
    }
    return cell;
}

} // namespace vedalin
