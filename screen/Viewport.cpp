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
    col = (x < viewport.left || x > viewport.right) ? 0 : static_cast<std::int16_t>(x - viewport.left);
    row = (y < viewport.top || y > viewport.bottom) ? 0 : static_cast<std::int16_t>(y - viewport.top);
}

void vpSetCursor(std::int16_t col, std::int16_t row) {
    int x = std::max(0, std::min<int>(col, viewport.width - 1));
    int y = std::max(0, std::min<int>(row, viewport.height - 1));
    vidSetCursor(static_cast<std::uint16_t>(viewport.left + x), static_cast<std::uint16_t>(viewport.top + y));
}

// Cut to the screen, so that no rectangle reaches outside screen memory.
void fillRect(const Rect& rect, std::uint8_t ch, std::uint8_t attr) {
    int width = std::min<int>(rect.width, kScreenCols - rect.left);
    if (width <= 0) return;
    for (int i = 0; i < rect.height && rect.top + i < kScreenRows; ++i)
        vidFill(vidCell(rect.left, rect.top + i), ch, attr, static_cast<std::uint16_t>(width));
}

void vpClear(std::uint8_t ch, std::uint8_t attr) {
    fillRect(viewport, ch, attr);
    vpSetCursor(0, 0);
}

void vpWrite(std::int16_t col, std::int16_t row, const char* text, std::uint8_t attr, std::int16_t n,
             bool move) {
    if (!text) text = "";
    int cnt = std::abs(static_cast<int>(n));
    int len = static_cast<int>(std::strlen(text));
    std::int16_t cc = 0;
    std::int16_t cr = 0;
    vpGetCursor(cc, cr);

    int x = col;
    if (col == kAtCursor) {
        x = cc;
    } else if (col == kCentre) {
        if (len > 0) cnt = std::min<int>(len, viewport.width);
        x = std::max(0, (viewport.right - viewport.left - cnt) / 2);
    }
    x += viewport.left;
    int y = row;
    if (row == kAtCursor) y = cr;
    else if (row == kCentre) y = (viewport.bottom - viewport.top) / 2;
    y += viewport.top;

    // Positions outside the viewport would put cells anywhere in screen memory.
    int edge = std::min<int>(viewport.right, kScreenCols - 1) + 1;
    int lastRow = std::min<int>(viewport.bottom, kScreenRows - 1);
    if (x < viewport.left || y < viewport.top || y > lastRow) return;
    if (x + cnt > edge) cnt = std::max(0, edge - x);

    std::uint8_t* cell = vidCell(x, y);
    auto count = static_cast<std::uint16_t>(cnt);
    if (len == 0) {
        vidFillByte(cell, attr, 1, count);
    } else if (len == 1 && n < 0) {
        auto ch = static_cast<std::uint8_t>(text[0]);
        if (attr) vidFill(cell, ch, attr, count);
        else vidFillByte(cell, ch, 0, count);
    } else {
        cnt = std::min(cnt, len);
        count = static_cast<std::uint16_t>(cnt);
        if (attr) vidPutText(cell, text, attr, count);
        else vidPutChars(cell, text, count);
    }
    if (move) vidSetCursor(static_cast<std::uint16_t>(x + cnt), static_cast<std::uint16_t>(y));
}

void vpReset() { viewport = Rect{0, 0, 79, 24, 80, 25}; }

}  // namespace lv
