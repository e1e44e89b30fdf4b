/*
 * Derives a rectangle's inclusive edges from its origin and size.
 */
#include "screen/Rect.h"

namespace lv {

void rectSet(Rect& rect, int left, int top, int width, int height) {
    rect.left = static_cast<std::uint16_t>(left);
    rect.top = static_cast<std::uint16_t>(top);
    rect.width = static_cast<std::uint16_t>(width);
    rect.height = static_cast<std::uint16_t>(height);
    // The last column lies inside: left 10 and width 5 give 14.
    rect.right = static_cast<std::uint16_t>(left + width - 1);
    rect.bottom = static_cast<std::uint16_t>(top + height - 1);
}

void rectCopy(Rect& dst, const Rect& src) { dst = src; }

}  // namespace lv
