#include "terminal/ScreenWriter.h"

#include <algorithm>

#include "terminal/Cp437.h"
#include "terminal/Escapes.h"
#include "terminal/Sgr.h"

namespace lv {

namespace {

// A run of blanks at least this long is erased (ECH) rather than written.
constexpr int kEraseMin = 8;
// Unchanged cells between two changes are rewritten rather than skipped when
// there are at most this many of them.
constexpr int kRewriteGap = 3;

bool blankChar(std::uint8_t ch) { return ch == 0x20 || ch == 0x00; }

}  // namespace

ScreenWriter::ScreenWriter(WriterOptions options) : options_(options) {
    for (int a = 0; a < 256; ++a) {
        sgr_[a] = sgrFor(static_cast<std::uint8_t>(a), options_.colours);
        escSgr(sgrOverNormal_[a], sgrParams(static_cast<std::uint8_t>(a), options_.colours));
        style_[a] = static_cast<std::uint8_t>(a);
        // Same look: same SGR and, on a monochrome adapter, both shown or both hidden.
        const bool mono = options_.colours == ColourDepth::mono;
        for (int b = 0; b < a; ++b)
            if (sgr_[b] == sgr_[a] &&
                (!mono || monoHidden(static_cast<std::uint8_t>(a)) == monoHidden(static_cast<std::uint8_t>(b)))) {
                style_[a] = static_cast<std::uint8_t>(b);
                break;
            }
    }
}

void ScreenWriter::setSize(int cols, int rows) {
    cols_ = std::max(cols, 1);
    rows_ = std::max(rows, 1);
    forget();
    outsideDirty_ = true;
}

void ScreenWriter::forget() {
    for (auto& row : shown_)
        for (auto& cell : row) cell.known = false;
    regionTop_ = -1;
    regionBottom_ = -1;
    sgrKnown_ = false;
    cursorKnown_ = false;
    cursorShown_ = -1;
}

std::string ScreenWriter::clear() {
    for (auto& row : shown_)
        for (auto& cell : row) cell = Shown{0x20, kNormalAttr, true};
    outsideDirty_ = false;
    sgrKnown_ = true;
    sgrAttr_ = kNormalAttr;
    cursorKnown_ = true;
    curCol_ = 0;
    curRow_ = 0;
    regionTop_ = -1;
    regionBottom_ = -1;
    std::string out = sgr_[kNormalAttr];
    escScrollRegionReset(out);
    escCursorTo(out, 0, 0);
    escEraseAll(out);
    return out;
}

int ScreenWriter::visibleCols() const { return std::min(cols_, kScreenCols); }
int ScreenWriter::visibleRows() const { return std::min(rows_, kScreenRows); }

void ScreenWriter::appendGlyph(std::string& out, std::uint8_t ch, std::uint8_t attr) const {
    if (options_.colours == ColourDepth::mono && monoHidden(attr)) {
        out += ' ';
    } else if (options_.utf8) {
        out += cp437Utf8(ch);
    } else {
        out += cp437Ascii(ch);
    }
}

std::string ScreenWriter::glyph(std::uint8_t ch, std::uint8_t attr) const {
    std::string s;
    appendGlyph(s, ch, attr);
    return s;
}

bool ScreenWriter::same(const std::uint8_t* cell, const Shown& shown) const {
    return shown.known && shown.ch == cell[0] && style_[shown.attr] == style_[cell[1]];
}

bool ScreenWriter::rowMatches(const std::uint8_t* cells, int newRow, int shownRow) const {
    const std::uint8_t* p = cells + newRow * kScreenCols * kCellBytes;
    const int vc = visibleCols();
    for (int x = 0; x < vc; ++x)
        if (!same(p + x * kCellBytes, shown_[shownRow][x])) return false;
    return true;
}

bool ScreenWriter::rowBlank(const std::uint8_t* cells, int row) const {
    const std::uint8_t* p = cells + row * kScreenCols * kCellBytes;
    const int vc = visibleCols();
    for (int x = 0; x < vc; ++x)
        if (p[x * kCellBytes] != 0x20 || style_[p[x * kCellBytes + 1]] != style_[kNormalAttr])
            return false;
    return true;
}

bool ScreenWriter::findScroll(const std::uint8_t* cells, Scroll& best) const {
    const int vr = visibleRows();
    bool unchanged[kScreenRows];
    bool blank[kScreenRows];
    bool anyChanged = false;
    for (int y = 0; y < vr; ++y) {
        unchanged[y] = rowMatches(cells, y, y);
        blank[y] = rowBlank(cells, y);
        anyChanged = anyChanged || !unchanged[y];
    }
    // A scroll saves only rows that changed: with none (each wake-up while
    // waiting for a key, say) the search below cannot find one.
    if (!anyChanged) return false;
    int bestNet = 0;
    for (int k = 1; k < vr; ++k) {
        for (int dir = 1; dir >= -1; dir -= 2) {
            // Rows y of the new screen that the terminal holds at y + dir * k.
            int runStart = -1;
            for (int y = 0; y <= vr; ++y) {
                const int from = y + dir * k;
                const bool match = y < vr && from >= 0 && from < vr && rowMatches(cells, y, from);
                if (match) {
                    if (runStart < 0) runStart = y;
                    continue;
                }
                if (runStart < 0) continue;
                const int a = runStart;
                const int b = y - 1;
                runStart = -1;
                int net = 0;
                for (int r = a; r <= b; ++r) net += unchanged[r] ? 0 : 1;
                // Rows the scroll blanks: a loss where they were already right.
                const int e0 = dir > 0 ? b + 1 : a - k;
                for (int r = e0; r < e0 + k; ++r) net -= (unchanged[r] && !blank[r]) ? 1 : 0;
                if (net > bestNet) {
                    bestNet = net;
                    best = dir > 0 ? Scroll{a, b + k, k} : Scroll{a - k, b, -k};
                }
            }
        }
    }
    return bestNet > 0;
}

void ScreenWriter::applyScroll(const Scroll& s) {
    setAttr(kNormalAttr);   // lines the terminal blanks take the current background
    // The region stays set: only line feed and reverse index, which nothing
    // else sends, heed it. Setting it homes the cursor.
    if (regionTop_ != s.top || regionBottom_ != s.bottom) {
        escScrollRegion(out_, s.top, s.bottom);
        regionTop_ = s.top;
        regionBottom_ = s.bottom;
        cursorKnown_ = true;
        curCol_ = 0;
        curRow_ = 0;
    }
    const int k = s.lines > 0 ? s.lines : -s.lines;
    if (s.lines > 0) {
        moveTo(0, s.bottom);
        out_.append(static_cast<std::size_t>(k), '\n');
    } else {
        moveTo(0, s.top);
        for (int i = 0; i < k; ++i) escReverseIndex(out_);
    }

    const Shown blankCell{0x20, kNormalAttr, true};
    if (s.lines > 0) {
        for (int y = s.top; y <= s.bottom; ++y)
            for (int x = 0; x < kScreenCols; ++x)
                shown_[y][x] = y + k <= s.bottom ? shown_[y + k][x] : blankCell;
    } else {
        for (int y = s.bottom; y >= s.top; --y)
            for (int x = 0; x < kScreenCols; ++x)
                shown_[y][x] = y - k >= s.top ? shown_[y - k][x] : blankCell;
    }
}

void ScreenWriter::moveTo(int col, int row) {
    if (cursorKnown_ && row == curRow_) {
        if (col == curCol_) return;
        if (col > curCol_) {
            escCursorRight(out_, col - curCol_);
        } else if (col == 0) {
            out_ += '\r';
        } else {
            escCursorLeft(out_, curCol_ - col);
        }
    } else {
        escCursorTo(out_, col, row);
    }
    cursorKnown_ = true;
    curCol_ = col;
    curRow_ = row;
}

void ScreenWriter::setAttr(std::uint8_t attr) {
    if (sgrKnown_ && style_[sgrAttr_] == style_[attr]) return;
    if (sgrKnown_ && options_.colours != ColourDepth::mono && attr != kNormalAttr) {
        // From the terminal's own colours nothing needs resetting.
        if (sgrAttr_ == kNormalAttr) out_ += sgrOverNormal_[attr];
        else out_ += sgrChange(sgrAttr_, attr, options_.colours);
    } else {
        out_ += sgr_[attr];
    }
    sgrKnown_ = true;
    sgrAttr_ = attr;
}

void ScreenWriter::putCell(std::uint8_t ch, std::uint8_t attr, int col, int row) {
    setAttr(attr);
    appendGlyph(out_, ch, attr);
    shown_[row][col] = Shown{ch, attr, true};
    ++curCol_;
    // With autowrap off the cursor stays on the last column; do not count on it.
    if (curCol_ >= cols_) cursorKnown_ = false;
}

void ScreenWriter::drawRow(const std::uint8_t* cells, int row) {
    const std::uint8_t* p = cells + row * kScreenCols * kCellBytes;
    const int vc = visibleCols();
    auto cell = [&](int x) { return p + x * kCellBytes; };
    auto isSame = [&](int x) { return same(cell(x), shown_[row][x]); };

    int x = 0;
    while (x < vc) {
        if (isSame(x)) {
            ++x;
            continue;
        }
        moveTo(x, row);
        while (x < vc) {
            const std::uint8_t ch = cell(x)[0];
            const std::uint8_t attr = cell(x)[1];
            if (options_.colours != ColourDepth::mono && blankChar(ch)) {
                int n = 1;
                while (x + n < vc && blankChar(cell(x + n)[0]) &&
                       style_[cell(x + n)[1]] == style_[attr])
                    ++n;
                if (n >= kEraseMin) {
                    setAttr(attr);
                    escEraseCells(out_, n);
                    for (int i = 0; i < n; ++i) shown_[row][x + i] = Shown{cell(x + i)[0], cell(x + i)[1], true};
                    x += n;
                    break;
                }
            }
            putCell(ch, attr, x, row);
            ++x;
            int gap = 0;
            while (x + gap < vc && isSame(x + gap)) ++gap;
            if (x + gap >= vc) {
                x += gap;
                break;
            }
            if (gap > kRewriteGap) {
                x += gap;
                break;
            }
            bool cheap = true;
            for (int i = 0; i < gap; ++i)
                if (style_[cell(x + i)[1]] != style_[sgrAttr_] || cell(x + i)[0] >= 0x80) cheap = false;
            if (!cheap) {
                x += gap;
                break;
            }
            for (int i = 0; i < gap; ++i, ++x) putCell(cell(x)[0], cell(x)[1], x, row);
        }
    }
}

void ScreenWriter::clearOutside() {
    if (!outsideDirty_) return;
    outsideDirty_ = false;
    if (cols_ > kScreenCols) {
        for (int y = 0; y < visibleRows(); ++y) {
            moveTo(kScreenCols, y);
            setAttr(kNormalAttr);
            escEraseToRowEnd(out_);
        }
    }
    if (rows_ > kScreenRows) {
        moveTo(0, kScreenRows);
        setAttr(kNormalAttr);
        escEraseToEnd(out_);
    }
}

std::string ScreenWriter::update(const std::uint8_t* cells, int cursorCol, int cursorRow) {
    out_.clear();
    Scroll s;
    if (findScroll(cells, s)) applyScroll(s);
    for (int y = 0; y < visibleRows(); ++y) drawRow(cells, y);
    clearOutside();

    const bool visible = cursorCol >= 0 && cursorCol < visibleCols() && cursorRow >= 0 &&
                         cursorRow < visibleRows();
    if (visible) {
        moveTo(cursorCol, cursorRow);
        if (cursorShown_ != 1) escCursorVisible(out_, true);
        cursorShown_ = 1;
    } else {
        if (cursorShown_ != 0) escCursorVisible(out_, false);
        cursorShown_ = 0;
    }
    return out_;
}

std::string ScreenWriter::lines(const std::uint8_t* cells, int firstRow, int lastRow,
                                bool overwrite) const {
    std::string s;
    std::uint8_t cur = kNormalAttr;
    const int vc = visibleCols();
    for (int y = std::max(firstRow, 0); y <= std::min(lastRow, kScreenRows - 1); ++y) {
        const std::uint8_t* p = cells + y * kScreenCols * kCellBytes;
        int end = vc;
        while (end > 0 && blankChar(p[(end - 1) * kCellBytes]) &&
               style_[p[(end - 1) * kCellBytes + 1]] == style_[kNormalAttr])
            --end;
        for (int x = 0; x < end; ++x) {
            const std::uint8_t attr = p[x * kCellBytes + 1];
            if (style_[attr] != style_[cur]) {
                s += sgr_[attr];
                cur = attr;
            }
            appendGlyph(s, p[x * kCellBytes], attr);
        }
        if (style_[cur] != style_[kNormalAttr]) {
            s += sgr_[kNormalAttr];
            cur = kNormalAttr;
        }
        if (overwrite) escEraseToRowEnd(s);
        s += "\r\n";
    }
    return s;
}

}  // namespace lv
