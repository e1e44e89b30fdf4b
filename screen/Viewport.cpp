/*
 * Turns positions relative to one shared rectangle, viewport, into screen cells and writes there.
 * The writers share one path: place works out the cell and cuts the count at the right edge, a vid
 * call stores the cells, and moveAfter moves the cursor if asked. Nothing wraps to the next row.
 */
#include "screen/Viewport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "screen/Video.h"

namespace lv {

Rect viewport{0, 0, 79, 24, 80, 25};

void vpSet(const Rect& rect) { rectCopy(viewport, rect); }

void vpGetCursor(std::int16_t& col, std::int16_t& row) {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    vidGetCursor(x, y);
    // Each axis is judged alone: with left 10 and right 19, x 12 gives 2 and x 30 gives 0.
    col = (x < viewport.left || x > viewport.right) ? 0 : static_cast<std::int16_t>(x - viewport.left);
    row = (y < viewport.top || y > viewport.bottom) ? 0 : static_cast<std::int16_t>(y - viewport.top);
}

void vpSetCursor(std::int16_t col, std::int16_t row) {
    // The lower bound is applied last, so a width of 0 gives column 0, not -1.
    int x = std::max(0, std::min<int>(col, viewport.width - 1));
    int y = std::max(0, std::min<int>(row, viewport.height - 1));
    vidSetCursor(static_cast<std::uint16_t>(viewport.left + x), static_cast<std::uint16_t>(viewport.top + y));
}

// Cut to the screen, so that no rectangle reaches outside screen memory.
void fillRect(const Rect& rect, std::uint8_t ch, std::uint8_t attr) {
    // Only the right and bottom need cutting, since left and top are unsigned.
    int width = std::min<int>(rect.width, video.cols - rect.left);
    if (width <= 0) return;
    for (int i = 0; i < rect.height && rect.top + i < video.rows; ++i)
        vidFill(vidCell(rect.left, rect.top + i), ch, attr, static_cast<std::uint16_t>(width));
}

void vpClear(std::uint8_t ch, std::uint8_t attr) {
    fillRect(viewport, ch, attr);
    vpSetCursor(0, 0);
}

namespace {

// Where count cells at (col, row) of the viewport land, cut at its right edge; a
// centred write is centred by the length of its text (0: by count, and of that many).
struct Span {
    int x;
    int y;
    int count;
    bool visible;
};

Span place(std::int16_t col, std::int16_t row, int textLength, int count) {
    std::int16_t cc = 0;
    std::int16_t cr = 0;
    vpGetCursor(cc, cr);

    int x = col;
    if (col == kAtCursor) {
        x = cc;
    } else if (col == kCentre) {
        if (textLength > 0) count = std::min<int>(textLength, viewport.width);
        // In an 80-column viewport a text of 10 starts at (79 - 10) / 2 = 34.
        x = std::max(0, (viewport.right - viewport.left - count) / 2);
    }
    x += viewport.left;
    int y = row;
    if (row == kAtCursor) y = cr;
    else if (row == kCentre) y = (viewport.bottom - viewport.top) / 2;
    y += viewport.top;

    // Positions outside the viewport would put cells anywhere in screen memory.
    const int edge = std::min<int>(viewport.right, video.cols - 1) + 1;
    const int lastRow = std::min<int>(viewport.bottom, video.rows - 1);
    if (x < viewport.left || y < viewport.top || y > lastRow) return {x, y, 0, false};
    // With edge 80, x 75 and count 10 leave 5 cells. From the edge on the count is 0 but the span
    // stays visible, so the cursor can still move.
    if (x + count > edge) count = std::max(0, edge - x);
    return {x, y, count, true};
}

// After a write that fills the viewport's last column the cursor stands one cell beyond it, which
// vpGetCursor reads as column 0.
void moveAfter(const Span& s, int written, bool move) {
    if (!move) return;
    vidSetCursor(static_cast<std::uint16_t>(s.x + written), static_cast<std::uint16_t>(s.y));
}

}  // namespace

void vpPaint(std::int16_t col, std::int16_t row, std::uint8_t attr, std::uint16_t count,
             bool move) {
    const Span s = place(col, row, 0, count);
    if (!s.visible) return;
    vidFillByte(vidCell(s.x, s.y), attr, 1, static_cast<std::uint16_t>(s.count));
    moveAfter(s, s.count, move);
}

void vpRepeat(std::int16_t col, std::int16_t row, char ch, std::uint8_t attr,
              std::uint16_t count, bool move) {
    const Span s = place(col, row, 1, count);
    if (!s.visible) return;
    const auto n = static_cast<std::uint16_t>(s.count);
    const auto c = static_cast<std::uint8_t>(ch);
    // Attribute 0 means keep the colours already on the screen.
    if (attr) vidFill(vidCell(s.x, s.y), c, attr, n);
    else vidFillByte(vidCell(s.x, s.y), c, 0, n);
    moveAfter(s, s.count, move);
}

void vpText(std::int16_t col, std::int16_t row, const char* text, std::uint8_t attr,
            std::uint16_t count, bool move) {
    const int length = static_cast<int>(std::strlen(text));
    const Span s = place(col, row, length, count);
    if (!s.visible) return;
    // The vid calls store exactly the count given, so it must not run past the end of the text.
    const int written = std::min(s.count, length);
    const auto n = static_cast<std::uint16_t>(written);
    if (attr) vidPutText(vidCell(s.x, s.y), text, attr, n);
    else vidPutChars(vidCell(s.x, s.y), text, n);
    moveAfter(s, written, move);
}

void vpWrite(std::int16_t col, std::int16_t row, const char* text, std::uint8_t attr,
             std::int16_t n, bool move) {
    if (!text) text = "";
    // The size of n is the count, and its sign matters only for one-character text: at a given
    // column "-" with -10 repeats ten times, with 10 it is written once. Empty text recolours
    // cells and leaves their characters.
    const auto count = static_cast<std::uint16_t>(std::abs(static_cast<int>(n)));
    if (text[0] == '\0') vpPaint(col, row, attr, count, move);
    else if (text[1] == '\0' && n < 0) vpRepeat(col, row, text[0], attr, count, move);
    else vpText(col, row, text, attr, count, move);
}

// Uses the size video holds now, so vidInit has to come first.
void vpReset() { rectSet(viewport, 0, 0, video.cols, video.rows); }

}  // namespace lv
