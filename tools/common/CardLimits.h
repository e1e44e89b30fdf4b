#pragma once
// The limits of the viewer that a card file's header must keep. build refuses a
// source beyond one and check reports a file beyond one by the same rule, so
// that what check accepts, decompile writes as a source that builds.

namespace lv::tool {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kFrameCells = 2;  // a frame cell on either side of the text area

// The viewer selects the fallback link as a byte, so a larger one would select
// another link than it says.
constexpr int kFallbackLinkMax = 255;

constexpr bool fallbackLinkFits(long link) { return link >= 0 && link <= kFallbackLinkMax; }

// The text area with its frame and, when the file has one, the button bar's two rows.
constexpr int textWidthMax() { return kScreenColumns - kFrameCells; }
constexpr int textHeightMax(int barRows) { return kScreenRows - kFrameCells - barRows; }
constexpr bool textAreaFits(long width, long height, int barRows) {
    return width >= 1 && width <= textWidthMax() && height >= 1 && height <= textHeightMax(barRows);
}

}  // namespace lv::tool
