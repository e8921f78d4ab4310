// Prints reveal rows as 10 x 10 grids, to look at how a pattern grows:
//   show-reveal [--upto K] [ROW...]
// Left the step of every cell, right the cells drawn by step K (30 unless
// given) as '#'. Without rows it prints all 66.
#include "content/reveal_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace vedalin;

int main(int argc, char** argv) {
    constexpr int defaultUpto = 30;
    int upto = defaultUpto;
    std::vector<int> rows;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--upto") == 0 && i + 1 < argc) {
            upto = std::atoi(argv[++i]);
        } else {
            rows.push_back(std::atoi(argv[i]));
        }
    }
    if (rows.empty()) {
        for (int n = 1; n <= revealRowCount; ++n) {
            rows.push_back(n);
        }
    }
    const RevealTable table = buildRevealTable();
    for (const int n : rows) {
        std::printf("row %d (# = drawn by step %d)\n", n, upto);
        const RevealRow& row = table.row(n);
        for (int line = 0; line < revealGridSide; ++line) {
            for (int column = 0; column < revealGridSide; ++column) {
                std::printf("%4d", row[size_t(line * revealGridSide + column)]);
            }
            std::printf("    ");
            for (int column = 0; column < revealGridSide; ++column) {
                const int step = row[size_t(line * revealGridSide + column)];
                std::printf("%c ", step <= upto ? '#' : '.');
            }
            std::printf("\n");
        }
        std::printf("\n");
    }
    return 0;
}
