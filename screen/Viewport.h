#pragma once
// The viewport (interior of the current window), the cursor relative to it,
// rectangle fills and the one text output operation.

#include <cstdint>

#include "screen/Rect.h"

namespace lv {

// Positions relative to the viewport: kCentre centres, kAtCursor takes the cursor's.
constexpr std::int16_t kAtCursor = -2;
constexpr std::int16_t kCentre = -3;

// Initially the whole 80 x 25 screen: 0, 0, 79, 24, 80, 25.
extern Rect viewport;

void vpSet(const Rect& rect);
// Cursor relative to the viewport; an axis outside it gives 0.
void vpGetCursor(std::int16_t& col, std::int16_t& row);
// Places the cursor relative to the viewport, clamped into it.
void vpSetCursor(std::int16_t col, std::int16_t row);
void fillRect(const Rect& rect, std::uint8_t ch, std::uint8_t attr);
// Fills the viewport; the cursor goes to its top left cell.
void vpClear(std::uint8_t ch, std::uint8_t attr);
// Output at (col, row) of the viewport, cut at its right edge. move: the cursor then
// stands right after what was written (absolute, unclamped). A row outside the
// viewport, or a column left of it, writes nothing.
//
// Paints attr into count cells; their characters stay.
void vpPaint(std::int16_t col, std::int16_t row, std::uint8_t attr, std::uint16_t count,
             bool move);
// count copies of ch (attr 0: characters only). Centred, it writes one.
void vpRepeat(std::int16_t col, std::int16_t row, char ch, std::uint8_t attr,
              std::uint16_t count, bool move);
// The first min(count, length) characters of text (attr 0: characters only).
void vpText(std::int16_t col, std::int16_t row, const char* text, std::uint8_t attr,
            std::uint16_t count, bool move);
// The three in one call, as the window system was first given them: empty text
// paints |n| cells, one character with n < 0 repeats it |n| times, else text.
void vpWrite(std::int16_t col, std::int16_t row, const char* text, std::uint8_t attr,
             std::int16_t n, bool move);
// Tests: the viewport back to the whole screen.
void vpReset();

}  // namespace lv
