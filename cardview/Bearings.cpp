/*
 * Composes a short text of where the reader stands, the card's title and the lines in view, and
 * sets it right-aligned into the bottom frame row of the card window. The line range comes from
 * scrollY and textAreaHeight, so drawBearings must run after placeText has corrected the scroll
 * position.
 */
#include "cardview/internal/Bearings.h"

#include <algorithm>
#include <cstring>

#include "cardview/CardShow.h"
#include "cardview/NodeHead.h"
#include "screen/Frame.h"
#include "screen/Video.h"
#include "screen/Viewport.h"
#include "screen/Window.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

// The card's own title as its record holds it; a split node's " (K)" becomes the
// "(part K of N)" of its head.
std::string titleOf(const Viewer& v) {
    std::string title(v.cardTitle, strnlen(v.cardTitle, sizeof v.cardTitle));
    const NodePart part = nodeHead(v).part;
    if (part.parts <= 1) return title;
    // Title "Setup (2)" as part 2 of 3 gives "Setup (part 2 of 3)".
    const std::string own = " (" + std::to_string(part.part) + ")";
    if (title.ends_with(own)) title.erase(title.size() - own.size());
    return title + " (part " + std::to_string(part.part) + " of " + std::to_string(part.parts) + ")";
}

std::string position(const Viewer& v) {
    const int lines = std::max<int>(v.cardLines, 0);
    const int shown = textAreaHeight(v);
    if (lines <= shown) return std::to_string(lines) + (lines == 1 ? " line" : " lines");
    const int top = v.scrollY + 1;
    const int bottom = std::min(v.scrollY + shown, lines);
    return "lines " + std::to_string(top) + "-" + std::to_string(bottom) + " of " +
           std::to_string(lines) + "  " + std::to_string(bottom * 100 / lines) + "%";
}

}  // namespace

std::string bearingsText(const Viewer& v) {
    const std::string title = titleOf(v);
    return title.empty() ? position(v) : title + "  " + position(v);
}

void drawBearings(Viewer& v) {
    if (!v.cardWinOpen || !v.fill) return;
    const Window& w = *v.cardWin;
    const int style = frameStyle(w);
    if (style == 0 || w.outer.bottom <= w.inner.bottom) return;
    // Style 0 has already returned, so the index runs from 0 up to 3.
    const std::uint8_t edge = frameChars[static_cast<std::size_t>(std::min(style, 4) - 1)][1];
    const std::uint8_t attr = w.colours[kColFrame];
    // From a cell of frame after the card number to one before the corner.
    const int number = static_cast<int>(std::to_string(unsigned{v.pos.card} + 1u).size());
    const int first = w.inner.left + number + 1;
    const int room = w.inner.right - first;
    if (room <= 0) return;
    const int row = w.inner.bottom + 1;
    // Restoring the plain edge first removes a longer text drawn earlier, and leaves an unbroken
    // frame when nothing fits.
    vidFill(vidCell(first, row), edge, attr, static_cast<std::uint16_t>(room + 1));
    std::string text = " " + bearingsText(v) + " ";
    // The title is given up before the position.
    if (static_cast<int>(text.size()) > room) text = " " + position(v) + " ";
    if (static_cast<int>(text.size()) > room) return;
    vidPutText(vidCell(w.inner.right - static_cast<int>(text.size()), row), text.c_str(), attr,
               static_cast<std::uint16_t>(text.size()));
}

}  // namespace lv
