#include "MinimalEncoder.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "base/Cp437.h"

namespace lv::bench {

namespace {

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr int kDefault = -1;   // the terminal's own colour

int digits(int n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// A look: SGR foreground and background codes (kDefault for the terminal's
// own) and blink, as a PC attribute byte gives it on a 16-colour terminal.
struct Look {
    int fg = kDefault;
    int bg = kDefault;
    bool blink = false;
    bool operator==(const Look&) const = default;
};

Look lookOf(std::uint8_t attr) {
    if (attr == 0x07) return {};
    static const int order[8] = {0, 4, 2, 6, 1, 5, 3, 7};   // CGA to ANSI colour numbers
    const int fg = attr & 0x0F;
    return {(fg < 8 ? 30 : 90) + order[fg & 7], 40 + order[(attr >> 4) & 7], (attr & 0x80) != 0};
}

// Bytes of the shortest SGR from one look to another.
int sgrBytes(const Look& from, const Look& to) {
    if (from == to) return 0;
    if (to == Look{}) return 3;   // ESC [ m
    auto params = [](std::initializer_list<int> ps) {
        int n = 0, count = 0;
        for (int p : ps)
            if (p >= 0) {
                n += digits(p);
                ++count;
            }
        return n + std::max(count - 1, 0);
    };
    // From a reset: ESC [ 0 ; ... m, or with nothing to undo ESC [ ... m.
    const bool clean = from == Look{};
    int full = 3 + (clean ? 0 : 2) + params({to.fg, to.bg, to.blink ? 5 : -1});
    int diff = INT_MAX;
    if (!(to.fg == kDefault || to.bg == kDefault) || clean)
        diff = 3 + params({from.fg != to.fg ? to.fg : -1, from.bg != to.bg ? to.bg : -1,
                           from.blink && !to.blink ? 25 : -1, !from.blink && to.blink ? 5 : -1});
    return std::min(full, diff);
}

int cupBytes(int col, int row) {
    if (col == 0 && row == 0) return 3;
    if (col == 0) return 3 + digits(row + 1);
    return 4 + digits(row + 1) + digits(col + 1);
}

int csiBytes(int n) { return 3 + (n == 1 ? 0 : digits(n)); }

struct Cell {
    bool blank;
    Look look;
    int glyphBytes;
};

}  // namespace

std::size_t minimalPaintBytes(const std::uint8_t* cells, int cursorCol, int cursorRow) {
    std::vector<Cell> grid(kCols * kRows);
    std::vector<Look> looks{Look{}};
    for (int i = 0; i < kCols * kRows; ++i) {
        const std::uint8_t ch = cells[i * 2];
        const Look l = lookOf(cells[i * 2 + 1]);
        grid[i] = {ch == 0x20 || ch == 0, l, static_cast<int>(cp437Utf8(ch).size())};
        if (std::find(looks.begin(), looks.end(), l) == looks.end()) looks.push_back(l);
    }
    // Pens mixing one look's foreground with another's background serve blanks.
    const std::vector<Look> shown = looks;
    for (const Look& a : shown)
        for (const Look& b : shown) {
            const Look mixed{a.fg, b.bg, a.blink};
            if ((mixed.fg == kDefault) == (mixed.bg == kDefault) &&
                std::find(looks.begin(), looks.end(), mixed) == looks.end())
                looks.push_back(mixed);
        }
    const int nLooks = static_cast<int>(looks.size());
    auto fits = [&](const Cell& c, const Look& pen) { return c.blank ? c.look.bg == pen.bg : c.look == pen; };

    long best = LONG_MAX;
    for (const Look& erase : looks) {
        // After erasing: every cell blank in erase's background; the pen is erase.
        std::vector<long> atRowStart(nLooks, LONG_MAX / 4);
        const int e = static_cast<int>(std::find(looks.begin(), looks.end(), erase) - looks.begin());
        atRowStart[e] = sgrBytes(Look{}, erase) + 4;
        for (int y = 0; y < kRows; ++y) {
            const Cell* row = &grid[y * kCols];
            auto right = [&](int x) { return row[x].blank && row[x].look.bg == erase.bg; };
            // cost[x][p]: cells before x right, the cursor at x, pen p; the
            // cursor's place is unknown to the row until the first move.
            std::vector<std::vector<long>> cost(kCols + 1, std::vector<long>(nLooks, LONG_MAX / 4));
            std::vector<long> rowEnd(nLooks, LONG_MAX / 4);
            // restRight[x]: every cell from x to the end of the row is right.
            std::vector<bool> restRight(kCols + 1, true);
            for (int x = kCols - 1; x >= 0; --x) restRight[x] = restRight[x + 1] && right(x);
            int firstWrong = 0;
            while (firstWrong < kCols && right(firstWrong)) ++firstWrong;
            for (int p = 0; p < nLooks; ++p) {
                if (firstWrong == kCols) rowEnd[p] = atRowStart[p];
                for (int x = 0; x <= firstWrong && x < kCols; ++x) {
                    // Erasing left the cursor at the top left corner.
                    const int move = y > 0 ? cupBytes(x, y) : x == 0 ? 0 : csiBytes(x);
                    cost[x][p] = std::min(cost[x][p], atRowStart[p] + move);
                }
            }
            for (int x = 0; x < kCols; ++x)
                for (int p = 0; p < nLooks; ++p) {
                    const long c = cost[x][p];
                    if (c >= LONG_MAX / 4) continue;
                    // Write the cell in any pen that shows it.
                    for (int q = 0; q < nLooks; ++q)
                        if (fits(row[x], looks[q])) {
                            const long w = c + sgrBytes(looks[p], looks[q]) + row[x].glyphBytes;
                            if (x + 1 == kCols) rowEnd[q] = std::min(rowEnd[q], w);
                            else cost[x + 1][q] = std::min(cost[x + 1][q], w);
                        }
                    // Skip cells already right, then move on or end the row.
                    int y2 = x;
                    while (y2 < kCols && right(y2)) {
                        ++y2;
                        if (y2 == kCols) rowEnd[p] = std::min(rowEnd[p], c);
                        else cost[y2][p] = std::min(cost[y2][p], c + csiBytes(y2 - x));
                    }
                    // Erase a run of blanks, then move on or end the row.
                    if (row[x].blank)
                        for (int q = 0; q < nLooks; ++q) {
                            if (looks[q].bg != row[x].look.bg) continue;
                            const long s = c + sgrBytes(looks[p], looks[q]);
                            for (int n = 1; x + n <= kCols && row[x + n - 1].blank &&
                                            row[x + n - 1].look.bg == row[x].look.bg;
                                 ++n) {
                                if (x + n == kCols) rowEnd[q] = std::min(rowEnd[q], s + 3);   // ESC [ K
                                else if (restRight[x + n]) rowEnd[q] = std::min(rowEnd[q], s + csiBytes(n));
                                cost[x + n][q] = std::min(cost[x + n][q], s + csiBytes(n) + csiBytes(n));
                            }
                        }
                }
            atRowStart = rowEnd;
        }
        for (long c : atRowStart) best = std::min(best, c);
    }
    // The cursor put in place and shown.
    return static_cast<std::size_t>(best + cupBytes(cursorCol, cursorRow) + 6);
}

}  // namespace lv::bench
