#pragma once
// The marks of a search over the card in view: the match it went to in one colour,
// every other match in view in another (neither that of the selection or of
// links), and a notice on the last row of the window ("match 3 of 17") until the
// next key. The cells keep what they had, to be put back.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "screen/Window.h"

namespace lv {

struct Viewer;
class SearchPattern;

// A run of visible characters of the current card, in text columns and lines.
struct TextMark {
    std::int16_t line = 0;
    std::int16_t col = 0;
    std::int16_t length = 0;
};

struct SearchView {
    TextMark found;
    std::shared_ptr<const SearchPattern> pattern;   // the other matches; none when null
    std::string notice;                       // shown until the next key when not empty
};

// Screen cells as they were before a mark or the notice covered them.
struct SavedCells {
    std::int16_t x = 0;   // absolute screen cell of the first one
    std::int16_t y = 0;
    std::vector<std::uint8_t> cells;   // character and attribute, cell by cell
};

// The colours of the marks, chosen from the window's colours (mode 7: its
// attributes) so that they differ from text, link and selection.
struct MarkColours {
    std::uint8_t found;
    std::uint8_t other;
};
MarkColours markColours(const ColourSet& windowColours, bool monochrome);

// Marks the matches in view and the found one, then the notice (when asked for);
// what they covered is appended to saved, to be put back by marksRestore.
void marksPaint(const Viewer& v, const SearchView& view, bool notice, std::vector<SavedCells>& saved);
void marksRestore(std::vector<SavedCells>& saved);

}  // namespace lv
