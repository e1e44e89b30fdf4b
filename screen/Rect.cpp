/*
 * Sets and copies rectangles, deriving the inclusive bounds from position and size.
 */
#include "screen/Rect.h"

namespace lv {

void rectSet(Rect& rect, std::uint8_t left, std::uint8_t top, std::uint8_t width, std::uint8_t height) {
    rect.left = left;
    rect.top = top;
    rect.width = width;
    rect.height = height;
    // Left 10 with width 5 gives 14; left 0 with width 0 wraps to 255.
    rect.right = static_cast<std::uint8_t>(left + width - 1);
    rect.bottom = static_cast<std::uint8_t>(top + height - 1);
}

void rectCopy(Rect& dst, const Rect& src) { dst = src; }

}  // namespace lv
