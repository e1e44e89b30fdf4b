/*
 * Places a screen on a terminal, working out columns and rows separately by the same rules.
 * regionFor builds the placement from both sizes, the cursor, the focus and the previous
 * placement; screenCell and terminalCell then translate positions through its two spans. Nothing
 * is remembered between calls, so the caller passes the last region back in to keep a small
 * terminal's view still.
 */
#include "terminal/ScreenRegion.h"

#include <algorithm>

namespace lv {

namespace {

// The terminal cell at which the screen's cells begin on an axis the terminal
// can hold whole: the cursor's cell stays on the screen.
int originFor(int term, int size, int cursor) {
    // Puts the cursor on the screen's last cell unless an edge prevents it: term 50, size 25,
    // cursor 30 gives 6, so cells 6 to 30. The max keeps the upper bound from going below 0, since
    // regionOrigin also calls this for smaller terminals.
    return std::clamp(cursor - (size - 1), 0, std::max(term - size, 0));
}

RegionSpan spanFor(int term, int size, int cursor, int lo, int hi, int previousFirst) {
    if (term >= size) return {0, size, originFor(term, size, cursor)};
    int first = previousFirst;
    if (hi - lo + 1 > term || lo < first) {
        first = lo;   // a window larger than the view shows its top left
    } else if (hi >= first + term) {
        // Moves just far enough to show the far edge: term 40, first 0 and focus 30 to 49 give 10,
        // showing 10 to 49.
        first = hi - term + 1;
    }
    return {std::clamp(first, 0, size - term), term, 0};
}

bool inSpan(const RegionSpan& s, int v) { return v >= s.first && v < s.first + s.count; }

}  // namespace

bool ScreenRegion::screenCell(int termCol, int termRow, int& col, int& row) const {
    if (tooSmall) return false;
    // col and row are overwritten even when the result is false.
    col = termCol - cols.at + cols.first;
    row = termRow - rows.at + rows.first;
    return inSpan(cols, col) && inSpan(rows, row);
}

bool ScreenRegion::terminalCell(int col, int row, int& termCol, int& termRow) const {
    if (tooSmall || !inSpan(cols, col) || !inSpan(rows, row)) return false;
    termCol = col - cols.first + cols.at;
    termRow = row - rows.first + rows.at;
    return true;
}

void regionOrigin(int termCols, int termRows, CellSize screen, int cursorCol, int cursorRow,
                  int& atCol, int& atRow) {
    atCol = originFor(termCols, screen.cols, cursorCol);
    atRow = originFor(termRows, screen.rows, cursorRow);
}

ScreenRegion regionFor(int termCols, int termRows, CellSize screen, int cursorCol, int cursorRow,
                       const FocusArea& focus, const ScreenRegion& previous) {
    ScreenRegion r;
    r.screen = screen;
    r.tooSmall = termCols < ScreenRegion::kMinCols || termRows < ScreenRegion::kMinRows;
    // A view kept from a screen of another size starts again from the focus.
    const bool same = previous.screen == screen;
    // Starting at the focus's near edge can overshoot; spanFor's clamp then pulls the view back
    // onto the screen.
    r.cols = spanFor(termCols, screen.cols, cursorCol, focus.left, focus.right,
                     same ? previous.cols.first : focus.left);
    r.rows = spanFor(termRows, screen.rows, cursorRow, focus.top, focus.bottom,
                     same ? previous.rows.first : focus.top);
    return r;
}

void regionOrigin(int termCols, int termRows, int cursorCol, int cursorRow, int& atCol, int& atRow) {
    regionOrigin(termCols, termRows, {kClassicCols, kClassicRows}, cursorCol, cursorRow, atCol, atRow);
}

ScreenRegion regionFor(int termCols, int termRows, int cursorCol, int cursorRow,
                       const FocusArea& focus, const ScreenRegion& previous) {
    return regionFor(termCols, termRows, {kClassicCols, kClassicRows}, cursorCol, cursorRow, focus, previous);
}

}  // namespace lv
