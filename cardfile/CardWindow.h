#pragma once
// The card window a card file asks for: its text area in a frame of one cell a side,
// with the button bar's two rows (the bar line and its separator) above the text when
// the file has a bar. lvtool build and check hold a text area to what fits the screen
// by this one rule; the writer and the loader derive the outer size by it.

#include <cstddef>
#include <cstdint>

#include <cstring>

#include "cardfile/Format.h"
#include "pc/TextMode.h"

namespace lv {

constexpr std::int16_t kCardFrame = 2;    // a frame cell on each side
constexpr std::int16_t kCardBarRows = 2;

// A bar record shorter than 2 bytes is no bar.
constexpr std::int16_t cardBarRows(std::size_t barBytes) {
    return barBytes >= 2 ? kCardBarRows : 0;
}

constexpr std::int16_t cardTextWidthMax() { return kScreenCols - kCardFrame; }
constexpr std::int16_t cardTextHeightMax(int barRows) {
    return static_cast<std::int16_t>(kScreenRows - kCardFrame - barRows);
}

// Whether the reserved bytes of a card file header (from kChReserved) carry the mark
// of a file whose window may fill a larger screen.
inline bool cardFileFills(const std::uint8_t* reserved) {
    return std::memcmp(reserved + (format::kChFillMark - format::kChReserved), format::kFillMark,
                       format::kFillMarkSize) == 0;
}

// At least 1 x 1, and the window with its frame and bar within the screen.
constexpr bool cardWindowFits(int textWidth, int textHeight, int barRows) {
    return textWidth >= 1 && textWidth <= cardTextWidthMax() && textHeight >= 1 &&
           textHeight <= cardTextHeightMax(barRows);
}

constexpr std::int16_t cardOuterWidth(int textWidth) {
    return static_cast<std::int16_t>(textWidth + kCardFrame);
}
constexpr std::int16_t cardOuterHeight(int textHeight, int barRows) {
    return static_cast<std::int16_t>(textHeight + barRows + kCardFrame);
}

}  // namespace lv
