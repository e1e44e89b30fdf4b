#pragma once
// Window frames: the four styles of box-drawing characters and drawing one.

#include <array>
#include <cstdint>

namespace lv {

// Styles 1 to 4: top-left, horizontal, top-right, vertical, bottom-left, bottom-right.
using FrameChars = std::array<std::uint8_t, 6>;
extern const std::array<FrameChars, 4> frameChars;

// Style 0 or less draws nothing, above 4 draws as 1. Rectangles smaller than
// 2 x 2 or not wholly on the screen draw nothing.
void drawFrame(std::int16_t left, std::int16_t top, std::int16_t width, std::int16_t height,
               std::int16_t style, std::uint8_t attr);

}  // namespace lv
