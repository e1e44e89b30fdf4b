/*
 * Painting clips the mark to the visible text area, keeps each cell's attribute and writes a
 * reversed one; restoring writes the kept attributes back to the same absolute cells. Restore
 * before the window moves, scrolls or is redrawn, or old colours land on new content.
 */
#include "card/Highlight.h"

#include <algorithm>

#include "card/CardShow.h"
#include "screen/Window.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

// Foreground and background swapped; blink and bright are dropped, since a bright
// background would blink on a PC.
std::uint8_t reversed(std::uint8_t attr) {
    // 0x1E becomes 0x61: the low bits 6 go up, 1 comes down, and bit 3 is lost.
    return static_cast<std::uint8_t>((attr & 0x07) << 4 | (attr >> 4 & 0x07));
}

}  // namespace

MarkedCells markPaint(const Viewer& v, const TextMark& mark) {
    MarkedCells cells;
    if (!v.cardWinOpen) return cells;
    const Rect& in = v.cardWin->inner;
    const int row = mark.line + v.offY - v.skipY;
    if (row < v.barRows || row >= v.barRows + textAreaHeight(v) || row >= in.height) return cells;
    const int first = std::max(mark.col + v.offX - v.skipX, 0);
    const int last = std::min(mark.col + mark.length - 1 + v.offX - v.skipX,
                              std::min<int>(in.width, textAreaWidth(v)) - 1);
    // A mark of length 0 also ends here, since last is then below first.
    if (last < first) return cells;
    cells.x = static_cast<std::int16_t>(in.left + first);
    cells.y = static_cast<std::int16_t>(in.top + row);
    cells.count = static_cast<std::int16_t>(last - first + 1);
    for (int i = 0; i < cells.count; ++i) {
        std::uint8_t* attr = vidCell(cells.x + i, cells.y) + 1;
        cells.attrs[static_cast<std::size_t>(i)] = *attr;
        vidFillByte(attr - 1, reversed(*attr), 1, 1);
    }
    return cells;
}

void markRestore(const MarkedCells& cells) {
    // A mark wholly out of view has count 0, so nothing is written.
    for (int i = 0; i < cells.count; ++i)
        vidFillByte(vidCell(cells.x + i, cells.y), cells.attrs[static_cast<std::size_t>(i)], 1, 1);
}

}  // namespace lv
