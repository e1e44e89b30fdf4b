#include "cardview/Highlight.h"

#include <algorithm>
#include <string>

#include "cardview/CardLoad.h"
#include "cardview/CardShow.h"
#include "cardview/SearchPattern.h"
#include "codec/ShownText.h"
#include "pc/PcScreen.h"
#include "screen/Video.h"
#include "screen/Window.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

constexpr std::uint8_t kMonoMode = 7;

std::uint8_t background(std::uint8_t attr) { return attr >> 4 & 0x07; }

// A colour whose background none of the window's text, links and selection use.
std::uint8_t unusedBackground(const ColourSet& c, std::initializer_list<std::uint8_t> choices,
                              std::uint8_t avoid) {
    for (const std::uint8_t attr : choices) {
        const std::uint8_t bg = background(attr);
        if (bg != background(c[kColText]) && bg != background(c[kColLink]) &&
            bg != background(c[kColSelected]) && bg != background(avoid)) {
            return attr;
        }
    }
    return *choices.begin();
}

// Saves n cells from (x, y) and gives them the attribute, or the text too.
void cover(std::vector<SavedCells>& saved, int x, int y, int n, std::uint8_t attr,
           const std::string* text = nullptr) {
    if (n <= 0) return;
    SavedCells s;
    s.x = static_cast<std::int16_t>(x);
    s.y = static_cast<std::int16_t>(y);
    s.cells.resize(static_cast<std::size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        std::uint8_t* cell = vidCell(x + i, y);
        s.cells[static_cast<std::size_t>(i) * 2] = cell[0];
        s.cells[static_cast<std::size_t>(i) * 2 + 1] = cell[1];
        if (text) {
            const auto k = static_cast<std::size_t>(i);
            vidFill(cell, k < text->size() ? static_cast<std::uint8_t>((*text)[k]) : ' ', attr, 1);
        } else {
            vidFillByte(cell, attr, 1, 1);
        }
    }
    saved.push_back(std::move(s));
}

// The cells of a run of line `line` that lie in the text area.
void markRun(const Viewer& v, std::int16_t line, int col, int length, std::uint8_t attr,
             std::vector<SavedCells>& saved) {
    const Rect& in = v.cardWin->inner;
    const int row = line + v.offY - v.skipY;
    if (row < v.barRows || row >= v.barRows + textAreaHeight(v) || row >= in.height) return;
    const int first = std::max(col + v.offX - v.skipX, 0);
    const int last = std::min(col + length - 1 + v.offX - v.skipX,
                              std::min<int>(in.width, textAreaWidth(v)) - 1);
    cover(saved, in.left + first, in.top + row, last - first + 1, attr);
}

}  // namespace

MarkColours markColours(const ColourSet& c, bool monochrome) {
    if (monochrome) return {0x0F, 0x01};   // bright, underlined
    // Bright white on red for the match gone to, black on brown (a highlighter)
    // for the others, unless the window uses those backgrounds.
    const std::uint8_t found = unusedBackground(c, {0x4F, 0x5F, 0x1F, 0x2F, 0x0F}, c[kColText]);
    const std::uint8_t other = unusedBackground(c, {0x60, 0x20, 0x5F, 0x1F, 0x0F}, found);
    return {found, other};
}

void marksPaint(const Viewer& v, const SearchView& view, bool notice, std::vector<SavedCells>& saved) {
    if (!v.cardWinOpen) return;
    const MarkColours colours = markColours(v.cardWin->colours, pcScreen().videoMode() == kMonoMode);
    if (view.pattern) {
        const int first = std::max<int>(v.skipY, 0);
        const int last = std::min<int>(v.skipY + textAreaHeight(v), std::min<int>(v.cardLines, v.lines.count));
        std::string line;
        for (int n = first; n < last; ++n) {
            decodeAtLine(v, static_cast<std::int16_t>(n), false);
            readShownLine(decoder, line);
            view.pattern->prepare(line);
            std::size_t at = 0;
            std::size_t length = 0;
            for (std::size_t col = 0;
                 view.pattern->find(line, col, at, length) == SearchPattern::Found::match; col = at + 1) {
                markRun(v, static_cast<std::int16_t>(n), static_cast<int>(at), static_cast<int>(length),
                        colours.other, saved);
            }
        }
    }
    markRun(v, view.found.line, view.found.col, view.found.length, colours.found, saved);
    // On the last text row in view, which is the prompt's row while the whole window
    // can be seen.
    const int lastRow = v.barRows + textAreaHeight(v) - 1;
    if (notice && !view.notice.empty() && lastRow >= 0) {
        const Rect& in = v.cardWin->inner;
        cover(saved, in.left, in.top + std::min<int>(lastRow, in.height - 1), in.width,
              v.cardWin->colours[kColSelected], &view.notice);
    }
}

void marksRestore(std::vector<SavedCells>& saved) {
    // Latest first: a cell covered twice gets what it had before the first.
    for (auto s = saved.rbegin(); s != saved.rend(); ++s) {
        for (std::size_t i = 0; i * 2 < s->cells.size(); ++i) {
            vidFill(vidCell(s->x + static_cast<int>(i), s->y), s->cells[i * 2], s->cells[i * 2 + 1], 1);
        }
    }
    saved.clear();
}

}  // namespace lv
