/*
 * Draws a window border into the displayed page by laying both horizontal edges at full width,
 * then setting the corners over their ends, then filling the sides between.
 */
#include "screen/Frame.h"
#include "screen/Video.h"

namespace lv {

const std::array<FrameChars, 4> frameChars{{
    {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},   // single line
    {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},   // double line
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},   // blank
    {0xDA, 0x2D, 0xBF, 0x7C, 0xC0, 0xD9},   // single corners, plain lines
}};

void drawFrame(std::int16_t left, std::int16_t top, std::int16_t width, std::int16_t height,
               std::int16_t style, std::uint8_t attr) {
    if (style <= 0) return;
    if (style > 4) style = 1;
    // The sums are made in int, so they cannot wrap, and a frame may touch the last column: left
    // 70 with width 10 gives 80 and passes.
    if (left < 0 || top < 0 || width < 2 || height < 2 || left + width > video.cols ||
        top + height > video.rows)
        return;
    const FrameChars& c = frameChars[style - 1];
    int right = left + width - 1;
    int bottom = top + height - 1;
    auto w = static_cast<std::uint16_t>(width);
    vidFill(vidCell(left, top), c[1], attr, w);
    vidFill(vidCell(left, bottom), c[1], attr, w);
    vidFill(vidCell(left, top), c[0], attr, 1);
    vidFill(vidCell(right, top), c[2], attr, 1);
    vidFill(vidCell(left, bottom), c[4], attr, 1);
    vidFill(vidCell(right, bottom), c[5], attr, 1);
    // At height 2 this is 0, and the side fills touch nothing.
    auto sides = static_cast<std::uint16_t>(height - 2);
    vidFillColumn(vidCell(left, top + 1), c[3], attr, sides);
    vidFillColumn(vidCell(right, top + 1), c[3], attr, sides);
}

}  // namespace lv
