#include "cardview/CardShow.h"

#include <algorithm>
#include <cstdio>

#include "cardfile/Format.h"
#include "cardview/CardLoad.h"
#include "cardview/internal/Bearings.h"
#include "codec/Decoder.h"
#include "codec/ShownText.h"
#include "screen/Video.h"
#include "screen/Viewport.h"
#include "screen/Window.h"
#include "viewer/Viewer.h"

namespace lv {

namespace {

constexpr std::uint8_t kBlank = 0x20;
constexpr std::uint8_t kSeparator = 0xC4;
// Where a line's text goes on past an edge of the text area, the edge cell shows an
// arrow (code page 437) in place of its character and keeps that character's colour;
// the text itself, its search and its links are untouched.
constexpr std::uint8_t kGoesOnRight = 0x1A;
constexpr std::uint8_t kGoesOnLeft = 0x1B;

const Rect& interior(const Viewer& v) { return v.cardWin->inner; }

std::uint8_t colour(const Viewer& v, ColourRole role) { return v.cardWin->colours[role]; }

// Last interior row of the text area.
int textBottom(const Viewer& v) { return v.barRows + textAreaHeight(v) - 1; }

// Blanks count cells of interior row `row` from interior column `col`.
void blankCells(const Viewer& v, int col, int row, int count) {
    const Rect& in = interior(v);
    if (count <= 0 || col < 0 || col >= in.width || row < 0 || row >= in.height) return;
    count = std::min(count, in.width - col);
    vidFill(vidCell(in.left + col, in.top + row), kBlank, colour(v, kColText),
            static_cast<std::uint16_t>(count));
}

std::int16_t lineNumber(int line) {
    // Any line this far out lies beyond the table and decodes as empty.
    return static_cast<std::int16_t>(std::clamp(line, -1, 0x7FFF));
}

// Copies count cells of interior row srcRow from column srcCol to row dstRow, column
// dstCol (overlap-safe).
void copyCells(const Viewer& v, int dstCol, int dstRow, int srcCol, int srcRow, int count) {
    const Rect& in = interior(v);
    if (count <= 0) return;
    vidCopy(vidCell(in.left + dstCol, in.top + dstRow), vidCell(in.left + srcCol, in.top + srcRow),
            static_cast<std::uint16_t>(count));
}

void drawCardNumber(const Viewer& v) {
    const Window& w = *v.cardWin;
    // Only a frame has a bottom line to carry the number; a frameless window
    // would write into cells it does not own.
    if (w.outer.bottom <= w.inner.bottom) return;
    char digits[8];
    const int len = std::snprintf(digits, sizeof digits, "%u", unsigned{v.pos.card} + 1u);
    const int count = std::min(len, int{w.inner.width});
    vidPutText(vidCell(w.inner.left, w.inner.bottom + 1), digits, colour(v, kColFrame),
               static_cast<std::uint16_t>(count));
}

// The columns of the text area that show text: never more than the interior.
int shownWidth(const Viewer& v) { return std::min<int>(textAreaWidth(v), interior(v).width); }

struct Edges {
    bool left;
    bool right;
};

// Whether the line's text, spaces aside, goes past the left or the right edge of the
// text area when its first `skip` characters are scrolled out of view.
Edges edgesAt(const Viewer& v, const LineSpan& span, int skip) {
    if (span.first < 0) return {false, false};
    return {span.first < skip, v.offX + span.last - skip >= shownWidth(v)};
}

// Puts the arrows on interior row `row` where its line goes on.
void markEdges(const Viewer& v, int row, Edges edges) {
    const Rect& in = interior(v);
    const int width = shownWidth(v);
    if (width <= 0) return;
    if (edges.left) vidFillByte(vidCell(in.left + v.offX, in.top + row), kGoesOnLeft, 0, 1);
    if (edges.right) vidFillByte(vidCell(in.left + width - 1, in.top + row), kGoesOnRight, 0, 1);
}

// Draws text line `line` on interior row `row` (already blank), with its marks.
std::int16_t drawTextRow(Viewer& v, int row, int line) {
    const Rect& in = interior(v);
    decodeAtLine(v, lineNumber(line), false);
    LineSpan span;
    const std::int16_t end = drawLine(v, static_cast<std::int16_t>(in.left + v.offX),
                                      static_cast<std::int16_t>(in.top + row), v.skipX, -1, &span);
    markEdges(v, row, edgesAt(v, span, v.skipX));
    return end;
}

// Blanks interior cell (col, row) and draws there what text line `line` has.
std::int16_t drawTextCell(Viewer& v, int row, int line, int col, LineSpan* span) {
    const Rect& in = interior(v);
    decodeAtLine(v, lineNumber(line), false);
    blankCells(v, col, row, 1);
    return drawLine(v, static_cast<std::int16_t>(in.left + v.offX), static_cast<std::int16_t>(in.top + row),
                    v.skipX, static_cast<std::int16_t>(in.left + col), span);
}

}  // namespace

// A display smaller than the screen shows the part that holds the card window,
// from its top left: cells right of or below the view are never seen, so the
// text area ends where the view does.
std::int16_t textAreaWidth(const Viewer& v) {
    int w = v.hdr.textWidth;
    if (v.cardWinOpen) {
        const Rect& in = interior(v);
        const int shown = vidViewArea().right - in.left + 1;
        w = std::min({v.fill ? int{in.width} : w, int{in.width}, shown});
    }
    return static_cast<std::int16_t>(std::max(w, 0));
}

std::int16_t textAreaHeight(const Viewer& v) {
    int h = v.hdr.textHeight;
    if (v.cardWinOpen) {
        const Rect& in = interior(v);
        const int below = in.height - v.barRows;
        const int shown = vidViewArea().bottom - (in.top + v.barRows) + 1;
        h = std::min({v.fill ? below : h, below, shown});
    }
    return static_cast<std::int16_t>(std::max(h, 0));
}

Status cardShow(Viewer& v, const CardWindowStyle& style, std::int16_t x, std::int16_t y,
                std::int16_t w, std::int16_t h, bool openNew) {
    if (openNew || !v.cardWinOpen) {
        Window* win = winOpen(x, y, w, h, v.hdr.title, style.flags, style.colours);
        if (!win) return errNoMemory;
        v.cardWin = win;
    }
    v.cardWinOpen = 1;
    winRaise(v.cardWin);
    winDraw(v.cardWin, 0, 0, 0xFF, 0);
    drawCardNumber(v);

    if (v.barRows > 0) {
        const Rect& in = interior(v);
        decodeAtLine(v, 0, true);
        drawLine(v, in.left, in.top, 0, -1);
        if (in.height >= 2) {
            vpRepeat(0, 1, static_cast<char>(kSeparator), 0, in.width, true);
        }
    }
    drawText(v);
    return errOk;
}

TextSkip placeText(Viewer& v) {
    const int d = textAreaWidth(v) - v.cardWidth;
    int scrollX = v.scrollX;
    if (d <= 0 && scrollX > -d) scrollX = -d;
    if (d >= 0) scrollX = 0;
    int offX = d / 2;
    if (offX > 0) {
        scrollX = 0;
        v.skipX = 0;
    } else {
        offX = 0;
        v.skipX = static_cast<std::int16_t>(scrollX);
    }

    const int e = textAreaHeight(v) - v.cardLines;
    int scrollY = v.scrollY;
    if (e <= 0 && scrollY > -e) scrollY = -e;
    if (e >= 0) scrollY = 0;
    int offY = e / 2 + v.barRows;
    if (offY > v.barRows) {
        scrollY = 0;
        v.skipY = 0;
    } else {
        offY = v.barRows;
        v.skipY = static_cast<std::int16_t>(scrollY);
    }

    v.scrollX = static_cast<std::int16_t>(scrollX);
    v.scrollY = static_cast<std::int16_t>(scrollY);
    v.offX = static_cast<std::int16_t>(offX);
    v.offY = static_cast<std::int16_t>(offY);
    return {v.skipX, v.skipY};
}

std::int16_t drawLine(Viewer& v, std::int16_t x, std::int16_t y, std::int16_t skip,
                      std::int16_t only, LineSpan* span) {
    const Rect& in = interior(v);
    const bool rowInside = y >= in.top && y <= in.bottom;
    std::uint8_t attr = colour(v, kColText);
    int col = x;
    int n = 0;
    // The characters shown go to the screen a run of one colour at a time.
    char run[128];
    int runCol = 0;
    std::uint16_t runLength = 0;
    std::uint8_t runAttr = attr;
    const auto putRun = [&] {
        if (runLength > 0) vidPutText(vidCell(runCol, y), run, runAttr, runLength);
        runLength = 0;
    };
    for (;;) {
        const std::int16_t s = decodeNext(decoder);
        if (s < 0 || s == format::kSymLineEnd) {
            putRun();
            return s;
        }
        if (s == format::kSymLinkStart) {
            if (readLinkHead(decoder) < 0) {
                putRun();
                return -1;
            }
            attr = colour(v, kColLink);
        } else if (s == format::kSymLinkEnd) {
            attr = colour(v, kColText);
        } else {
            if (span && s != kBlank) {
                if (span->first < 0) span->first = static_cast<std::int16_t>(n);
                span->last = static_cast<std::int16_t>(n);
            }
            if (n >= skip && col <= in.right) {
                if (rowInside && col >= in.left && (only < 0 || col == only)) {
                    if (runLength > 0 &&
                        (attr != runAttr || col != runCol + runLength || runLength == sizeof run))
                        putRun();
                    if (runLength == 0) {
                        runCol = col;
                        runAttr = attr;
                    }
                    run[runLength++] = static_cast<char>(s);
                }
                ++col;
            }
            ++n;
        }
    }
}

void drawText(Viewer& v) {
    if (!v.cardWinOpen) return;
    winRaise(v.cardWin);
    placeText(v);
    const Rect& in = interior(v);
    const int bottom = textBottom(v);

    int row = v.barRows;
    for (; row < v.offY && row <= bottom; ++row) blankCells(v, 0, row, in.width);
    int line = v.skipY;
    for (; row <= bottom; ++row, ++line) {
        blankCells(v, 0, row, in.width);
        if (drawTextRow(v, row, line) < 0) {
            ++row;
            break;
        }
    }
    for (; row < in.height; ++row) blankCells(v, 0, row, in.width);
    drawBearings(v);
}

void drawRow(Viewer& v, std::int16_t k) {
    if (!v.cardWinOpen) return;
    winRaise(v.cardWin);
    placeText(v);
    const Rect& in = interior(v);
    const int row = v.offY + k;
    if (k < 0 || row > textBottom(v)) return;
    blankCells(v, v.offX, row, in.width - v.offX);
    drawTextRow(v, row, v.skipY + k);
}

void drawColumnStep(Viewer& v, int step) {
    if (!v.cardWinOpen) return;
    winRaise(v.cardWin);
    placeText(v);
    const int width = shownWidth(v);
    if (width <= 0) return;
    // A step is only taken when the card is wider than the text area: offX is 0.
    const int fresh = step > 0 ? width - 1 : 0;
    const int markMovedTo = step > 0 ? width - 2 : 1;
    const int bottom = textBottom(v);
    int line = v.skipY;
    for (int row = v.offY; row <= bottom; ++row, ++line) {
        LineSpan span;
        const std::int16_t end = drawTextCell(v, row, line, fresh, &span);
        const Edges before = edgesAt(v, span, v.skipX - step);
        if ((step > 0 ? before.right : before.left) && markMovedTo >= 0 && markMovedTo < width) {
            drawTextCell(v, row, line, markMovedTo, nullptr);
        }
        markEdges(v, row, edgesAt(v, span, v.skipX));
        if (end < 0) break;
    }
}

void scrollRight(Viewer& v) {
    if (!v.cardWinOpen) return;
    const int width = textAreaWidth(v);
    if (width <= 0 || v.scrollX + width >= v.cardWidth) return;
    for (int row = v.barRows; row <= textBottom(v); ++row) {
        copyCells(v, 0, row, 1, row, interior(v).width - 1);
    }
    ++v.scrollX;
    drawColumnStep(v, 1);
}

void scrollLeft(Viewer& v) {
    if (!v.cardWinOpen || v.scrollX <= 0 || textAreaWidth(v) <= 0) return;
    for (int row = v.barRows; row <= textBottom(v); ++row) {
        copyCells(v, 1, row, 0, row, interior(v).width - 1);
    }
    --v.scrollX;
    drawColumnStep(v, -1);
}

void scrollDown(Viewer& v) {
    if (!v.cardWinOpen) return;
    const int height = textAreaHeight(v);
    if (height <= 0 || v.scrollY + height >= v.cardLines) return;
    for (int row = v.barRows; row < textBottom(v); ++row) {
        copyCells(v, 0, row, 0, row + 1, interior(v).width);
    }
    ++v.scrollY;
    drawRow(v, static_cast<std::int16_t>(height - 1));
    drawBearings(v);
}

void scrollUp(Viewer& v) {
    if (!v.cardWinOpen || v.scrollY <= 0 || textAreaHeight(v) <= 0) return;
    for (int row = textBottom(v); row > v.barRows; --row) {
        copyCells(v, 0, row, 0, row - 1, interior(v).width);
    }
    --v.scrollY;
    drawRow(v, 0);
    drawBearings(v);
}

}  // namespace lv
