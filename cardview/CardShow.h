#pragma once
// Showing the loaded card in the card window: frame, card number, button bar with
// its separator, and the text centred or clipped and scrolled, an arrow at an edge
// of the text area where a line goes on past it; scrolling by one column or line
// moves screen cells and draws only what comes into view and the edge marks.

#include <cstdint>

#include "base/ErrorCodes.h"
#include "screen/Window.h"

namespace lv {

struct Viewer;

// How the card window is opened: its window flags and colours (the shell's
// configuration block holds them).
struct CardWindowStyle {
    std::uint16_t flags;
    ColourSet colours;
};

// Opens the card window (openNew) in style, or reuses it, and draws the whole card.
// 0, or errNoMemory when the window cannot be opened.
Status cardShow(Viewer& v, const CardWindowStyle& style, std::int16_t x, std::int16_t y,
                std::int16_t w, std::int16_t h, bool openNew);

struct TextSkip {
    std::int16_t x;
    std::int16_t y;
};
// Placement of the card in the text area: sets offX, offY, skipX, skipY and corrects
// scrollX, scrollY. Returns skipX and skipY.
TextSkip placeText(Viewer& v);

// The text area: the header's text size (the interior below the button bar when the
// window fills the screen), cut to the card window's interior below the bar when
// the window is smaller, and to what the display shows of it (never negative).
std::int16_t textAreaWidth(const Viewer& v);
std::int16_t textAreaHeight(const Viewer& v);

void drawText(Viewer& v);
// Row k of the text area.
void drawRow(Viewer& v, std::int16_t k);
// After the text moved one column (step 1: to the left, -1: to the right, its cells
// already copied), draws the column that came into view, the character under an
// edge mark that the copy moved inside, and the marks of the edges.
void drawColumnStep(Viewer& v, int step);

// The first and last visible character of a line that is not a space (-1: none).
struct LineSpan {
    std::int16_t first = -1;
    std::int16_t last = -1;
};
// Draws the line at the Decoder's position from absolute cell (x, y), skipping the
// first `skip` visible characters; only >= 0 writes just the cell at that absolute
// column; span, when given, gets the line's extent. Returns 10 at the end of the
// line, -1 at the end of the text.
std::int16_t drawLine(Viewer& v, std::int16_t x, std::int16_t y, std::int16_t skip,
                      std::int16_t only, LineSpan* span = nullptr);

void scrollRight(Viewer& v);
void scrollLeft(Viewer& v);
void scrollDown(Viewer& v);
void scrollUp(Viewer& v);

}  // namespace lv
