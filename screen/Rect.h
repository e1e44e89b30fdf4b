#pragma once
// A screen rectangle in cells; bounds inclusive, all fields 8-bit and set together.

#include <cstdint>

namespace lv {

struct Rect {
    std::uint8_t left = 0;
    std::uint8_t top = 0;
    std::uint8_t right = 0;    // left + width - 1
    std::uint8_t bottom = 0;   // top + height - 1
    std::uint8_t width = 0;
    std::uint8_t height = 0;
};

void rectSet(Rect& rect, std::uint8_t left, std::uint8_t top, std::uint8_t width, std::uint8_t height);
void rectCopy(Rect& dst, const Rect& src);

}  // namespace lv
