#pragma once
// A passing highlight over a run of card text (a search match): its cells in view
// take reversed colours, and the colours they had are kept to be put back.

#include <array>
#include <cstdint>

#include "screen/Video.h"

namespace lv {

struct Viewer;

// A run of visible characters of the current card, in text columns and lines.
struct TextMark {
    std::int16_t line = 0;
    std::int16_t col = 0;
    std::int16_t length = 0;
};

// The cells a highlight covers on the screen and the attributes they had.
struct MarkedCells {
    std::int16_t x = 0;   // absolute screen cell of the first one
    std::int16_t y = 0;
    std::int16_t count = 0;
    std::array<std::uint8_t, kScreenCols> attrs{};
};

// Reverses the colours of the mark's cells that lie in the text area; returns them.
MarkedCells markPaint(const Viewer& v, const TextMark& mark);
// Puts back the attributes markPaint found.
void markRestore(const MarkedCells& cells);

}  // namespace lv
