#pragma once
// Where the viewer's screen (80 x 25, or the terminal's size) stands on a terminal
// of any size. Pure: sizes and positions in, a placement out; the screen writer
// turns it into bytes.
//
// On a terminal at least as large on an axis, the screen is the cells that hold
// the text cursor as found, and the cells beside them are never written. On a smaller one the terminal shows the part of the screen that
// holds the window the user works in (the focus), moving only when that window
// would leave the view.

#include "pc/TextMode.h"

namespace lv {

// One axis: screen cells first to first + count - 1 are shown, the first of
// them at terminal cell at.
struct RegionSpan {
    int first = 0;
    int count = 0;
    int at = 0;
    bool operator==(const RegionSpan&) const = default;
};

struct ScreenRegion {
    // Below this the terminal gets a one-line notice instead of the screen.
    static constexpr int kMinCols = kMinScreenCols;
    static constexpr int kMinRows = kMinScreenRows;

    CellSize screen{kClassicCols, kClassicRows};
    RegionSpan cols{0, kClassicCols, 0};
    RegionSpan rows{0, kClassicRows, 0};
    bool tooSmall = false;
    bool operator==(const ScreenRegion&) const = default;

    // The screen cell shown at a terminal cell; false when none is.
    bool screenCell(int termCol, int termRow, int& col, int& row) const;
    // The terminal cell that shows a screen cell; false when it is not shown.
    bool terminalCell(int col, int row, int& termCol, int& termRow) const;
};

// Screen cells of the focus, inclusive.
struct FocusArea {
    int left = 0;
    int top = 0;
    int right = kClassicCols - 1;
    int bottom = kClassicRows - 1;
};

// The terminal cell at which a screen of the given size begins when its text
// cursor stood at terminal cell (cursorCol, cursorRow) as found: the cells that
// hold it, cut to the terminal.
void regionOrigin(int termCols, int termRows, CellSize screen, int cursorCol, int cursorRow,
                  int& atCol, int& atRow);

// The region on a terminal of termCols x termRows for a screen of that size whose
// screen as found had its text cursor at that terminal cell; the view of a smaller
// terminal keeps to the previous region's while that still shows the focus.
ScreenRegion regionFor(int termCols, int termRows, CellSize screen, int cursorCol, int cursorRow,
                       const FocusArea& focus, const ScreenRegion& previous);

// The same two for the classic 80 x 25 screen.
void regionOrigin(int termCols, int termRows, int cursorCol, int cursorRow, int& atCol, int& atRow);
ScreenRegion regionFor(int termCols, int termRows, int cursorCol, int cursorRow,
                       const FocusArea& focus, const ScreenRegion& previous);

}  // namespace lv
