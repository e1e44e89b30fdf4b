#pragma once
// A screen rectangle in cells; bounds inclusive, all fields set together. 16 bits
// wide: a screen may be wider than 255 cells.

#include <cstdint>

namespace lv {

struct Rect {
    std::uint16_t left = 0;
    std::uint16_t top = 0;
    std::uint16_t right = 0;    // left + width - 1
    std::uint16_t bottom = 0;   // top + height - 1
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

void rectSet(Rect& rect, int left, int top, int width, int height);
void rectCopy(Rect& dst, const Rect& src);

}  // namespace lv
