/*
 * Checks how an 80 x 25 screen is laid over a terminal of another size. regionFor() works out each
 * axis on its own: a larger terminal holds the whole screen near the cursor, a smaller one shows a
 * part that follows the focus area. The region it returns is passed into the next call, so that
 * the view can stay still, and it also converts cells between terminal and screen.
 */
#include "terminal/ScreenRegion.h"

#include <gtest/gtest.h>

namespace lv {
namespace {

constexpr FocusArea kWholeScreen{};

struct RegionCase {
    const char* name;
    int cols, rows;          // the terminal
    int cursorCol, cursorRow;
    RegionSpan wantCols, wantRows;
};

TEST(ScreenRegion, ALargerTerminalHoldsTheScreenWhereTheCursorIs) {
    const RegionCase cases[] = {
        {"exactly the screen", 80, 25, 10, 10, {0, 80, 0}, {0, 25, 0}},
        {"cursor in the top left part", 120, 40, 5, 3, {0, 80, 0}, {0, 25, 0}},
        {"cursor right and low", 120, 40, 100, 30, {0, 80, 21}, {0, 25, 6}},
        {"cursor in the last cell", 120, 40, 119, 39, {0, 80, 40}, {0, 25, 15}},
        {"a cursor beyond the terminal stays inside", 120, 40, 500, 90, {0, 80, 40}, {0, 25, 15}},
    };
    for (const RegionCase& c : cases) {
        // The screen is placed so that its last column or row is on the cursor, but never before
        // 0: column 100 gives 100 - 79 = 21 and row 30 gives 30 - 24 = 6, while column 5 gives 0.
        const ScreenRegion r = regionFor(c.cols, c.rows, c.cursorCol, c.cursorRow, kWholeScreen, {});
        EXPECT_EQ(r.cols, c.wantCols) << c.name;
        EXPECT_EQ(r.rows, c.wantRows) << c.name;
        EXPECT_FALSE(r.tooSmall) << c.name;
        int atCol = -1, atRow = -1;
        // regionOrigin() has to agree with the at of both spans for the same terminal and cursor.
        regionOrigin(c.cols, c.rows, c.cursorCol, c.cursorRow, atCol, atRow);
        EXPECT_EQ(atCol, c.wantCols.at) << c.name;
        EXPECT_EQ(atRow, c.wantRows.at) << c.name;
    }
}

TEST(ScreenRegion, ASmallerTerminalFollowsTheFocusAndKeepsStillWhileItIsInView) {
    // 50 x 15 over the screen; a card window at 10-69 x 2-22 is larger: its top left.
    ScreenRegion r = regionFor(50, 15, 0, 0, FocusArea{10, 2, 69, 22}, {});
    EXPECT_EQ(r.cols, (RegionSpan{10, 50, 0}));
    EXPECT_EQ(r.rows, (RegionSpan{2, 15, 0}));
    // A message box at 25-54 x 10-14 fits: the view moves just enough to show it whole.
    r = regionFor(50, 15, 0, 0, FocusArea{25, 10, 54, 14}, r);
    // The view already covers columns 10-59 and rows 2-16, so the box lies inside it and nothing
    // moves.
    EXPECT_EQ(r.cols, (RegionSpan{10, 50, 0}));
    EXPECT_EQ(r.rows, (RegionSpan{2, 15, 0}));
    r = regionFor(50, 15, 0, 0, FocusArea{40, 12, 69, 20}, r);
    // Moved only as far as the far edges need: 69 - 49 = 20 for the columns and 20 - 14 = 6 for
    // the rows.
    EXPECT_EQ(r.cols, (RegionSpan{20, 50, 0}));
    EXPECT_EQ(r.rows, (RegionSpan{6, 15, 0}));
    // Left of the view: it moves left to the window's edge.
    r = regionFor(50, 15, 0, 0, FocusArea{5, 1, 30, 8}, r);
    EXPECT_EQ(r.cols, (RegionSpan{5, 50, 0}));
    EXPECT_EQ(r.rows, (RegionSpan{1, 15, 0}));
    // One axis larger, the other smaller.
    r = regionFor(100, 15, 90, 3, FocusArea{0, 20, 79, 24}, {});
    // The columns go by the cursor, 90 - 79 = 11, and the rows by the focus, whose last row 24
    // needs 24 - 14 = 10 as the first.
    EXPECT_EQ(r.cols, (RegionSpan{0, 80, 11}));
    EXPECT_EQ(r.rows, (RegionSpan{10, 15, 0}));
}

TEST(ScreenRegion, BelowTwentyByFiveTheTerminalIsTooSmall) {
    EXPECT_FALSE(regionFor(20, 5, 0, 0, kWholeScreen, {}).tooSmall);
    EXPECT_TRUE(regionFor(19, 25, 0, 0, kWholeScreen, {}).tooSmall);
    EXPECT_TRUE(regionFor(80, 4, 0, 0, kWholeScreen, {}).tooSmall);
    int col = 0, row = 0;
    // A region that is too small has no screen cells at all, not even at 0, 0.
    EXPECT_FALSE(regionFor(10, 3, 0, 0, kWholeScreen, {}).screenCell(0, 0, col, row));
}

TEST(ScreenRegion, TerminalAndScreenCellsMapBothWays) {
    const ScreenRegion r = regionFor(120, 40, 100, 30, kWholeScreen, {});   // at 21, 6
    int col = 0, row = 0, termCol = 0, termRow = 0;
    ASSERT_TRUE(r.screenCell(21, 6, col, row));
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    ASSERT_TRUE(r.screenCell(100, 30, col, row));
    // 100 - 21 = 79 and 30 - 6 = 24: the cursor's cell is the last one of the screen.
    EXPECT_EQ(col, 79);
    EXPECT_EQ(row, 24);
    EXPECT_FALSE(r.screenCell(20, 10, col, row));    // left of the region
    EXPECT_FALSE(r.screenCell(50, 31, col, row));    // below it
    ASSERT_TRUE(r.terminalCell(79, 24, termCol, termRow));
    EXPECT_EQ(termCol, 100);
    EXPECT_EQ(termRow, 30);
    const ScreenRegion small = regionFor(50, 15, 0, 0, FocusArea{40, 12, 69, 20}, {});
    EXPECT_FALSE(small.terminalCell(10, 10, termCol, termRow));   // not in the view
    ASSERT_TRUE(small.terminalCell(40, 12, termCol, termRow));
    // The view starts at screen column 20 and row 6, so 40, 12 appears at 20, 6.
    EXPECT_EQ(termCol, 20);
    EXPECT_EQ(termRow, 6);
}

}  // namespace
}  // namespace lv
