#include "terminal/internal/ScreenWriter.h"

#include <algorithm>

#include "base/Cp437.h"
#include "terminal/Sgr.h"
#include "terminal/internal/Escapes.h"

namespace lv {

namespace {

// Unchanged cells between two changes are rewritten rather than skipped when
// there are at most this many of them.
constexpr int kRewriteGap = 3;

}  // namespace

ScreenWriter::ScreenWriter(WriterOptions options) {
    term_.shown.assign(static_cast<std::size_t>(kClassicCols) * kClassicRows, kUnknownCell);
    auto look = std::make_shared<Look>();
    look->options = options;
    for (int a = 0; a < 256; ++a) {
        look->sgr[a] = sgrFor(static_cast<std::uint8_t>(a), options.colours);
        escSgr(look->sgrOverNormal[a], sgrParams(static_cast<std::uint8_t>(a), options.colours));
        look->style[a] = static_cast<std::uint8_t>(a);
        // Same look: same SGR and, on a monochrome adapter, both shown or both hidden.
        const bool mono = options.colours == ColourDepth::mono;
        for (int b = 0; b < a; ++b)
            if (look->sgr[b] == look->sgr[a] &&
                (!mono || monoHidden(static_cast<std::uint8_t>(a)) == monoHidden(static_cast<std::uint8_t>(b)))) {
                look->style[a] = static_cast<std::uint8_t>(b);
                break;
            }
        // In colour a blank shows only its background; on a monochrome adapter
        // reverse video and underline show on blanks too.
        if (mono) look->blank[a] = look->style[a];
        else look->blank[a] = a == kNormalAttr ? 8 : static_cast<std::uint8_t>((a >> 4) & 0x07);
        const auto ch = static_cast<std::uint8_t>(a);
        if (options.utf8) {
            const std::string_view bytes = cp437Utf8(ch);
            std::copy(bytes.begin(), bytes.end(), look->glyph[a]);
            look->glyphBytes[a] = static_cast<std::uint8_t>(bytes.size());
        } else {
            look->glyph[a][0] = cp437Ascii(ch);
            look->glyphBytes[a] = 1;
        }
        look->leastGlyphBytes[a] = blankChar(ch) ? 0 : mono ? 1 : look->glyphBytes[a];
    }
    look_ = std::move(look);
}

void ScreenWriter::setSize(int cols, int rows) {
    setSize(cols, rows, regionFor(cols, rows, {kClassicCols, kClassicRows}, 0, 0, FocusArea{}, ScreenRegion{}), true);
}

void ScreenWriter::setSize(int cols, int rows, const ScreenRegion& region, bool ownsTerminal) {
    cols_ = std::max(cols, 1);
    rows_ = std::max(rows, 1);
    region_ = region;
    ownsTerminal_ = ownsTerminal;
    lastKeysValid_ = false;
    term_.shown.assign(static_cast<std::size_t>(screenCols()) * static_cast<std::size_t>(screenRows()), kUnknownCell);
    forget();
    term_.outsideDirty = ownsTerminal;
}

void ScreenWriter::assumeShown(const std::uint8_t* cells) {
    last_.valid = false;
    for (int y = firstRow(); y < endRow(); ++y)
        for (int x = firstCol(); x < endCol(); ++x) {
            const std::uint8_t* c = cells + cellIndex(y, x) * kCellBytes;
            shownAt(y, x) = keyOf(c[0], c[1]);
        }
    shownChanged();
}

void ScreenWriter::forget() {
    last_.valid = false;
    std::fill(term_.shown.begin(), term_.shown.end(), kUnknownCell);
    shownChanged();
    term_.regionTop = -1;
    term_.regionBottom = -1;
    term_.sgrKnown = false;
    term_.cursorKnown = false;
    term_.cursorShown = -1;
}

std::string ScreenWriter::clear() {
    last_.valid = false;
    std::fill(term_.shown.begin(), term_.shown.end(), keyOf(0x20, kNormalAttr));
    shownChanged();
    term_.outsideDirty = false;
    term_.sgrKnown = true;
    term_.sgrAttr = kNormalAttr;
    term_.cursorKnown = true;
    term_.curCol = 0;
    term_.curRow = 0;
    term_.regionTop = -1;
    term_.regionBottom = -1;
    std::string out = look_->sgr[kNormalAttr];
    escScrollRegionReset(out);
    escCursorTo(out, 0, 0);
    escEraseAll(out);
    return out;
}

bool ScreenWriter::regionIsTerminal() const {
    return region_.cols.at == 0 && region_.cols.count == cols_ && region_.rows.at == 0 &&
           region_.rows.count == rows_;
}

// The scroll region moves whole terminal rows: beside a region narrower than the
// terminal only over cells of the writer's own (blank, cleared by it); over the
// normal screen never all of its rows, which would push the top one into the
// terminal's history.
bool ScreenWriter::scrollable(int top, int bottom) const {
    if (ownsTerminal_) return true;
    if (region_.cols.at != 0 || region_.cols.count != cols_) return false;
    return terminalRow(top) > 0 || terminalRow(bottom) < rows_ - 1;
}

std::string ScreenWriter::glyph(std::uint8_t ch, std::uint8_t attr) const {
    std::string s;
    appendGlyph(s, ch, attr);
    return s;
}

// Whether the terminal can erase cells to look like blanks of attr.
bool ScreenWriter::erasesTo(std::uint8_t attr) const {
    if (look_->options.backgroundErase && look_->options.colours != ColourDepth::mono) return true;
    return look_->blank[attr] == look_->blank[kNormalAttr];
}

// Sets the SGR, where needed, so that erased cells look like blanks of attr
// (when erasesTo(attr)): from a colour pen, changing only the background is
// enough.
void ScreenWriter::prepareErase(std::uint8_t attr) {
    if (!look_->options.backgroundErase || look_->options.colours == ColourDepth::mono) return;
    if (term_.sgrKnown && look_->blank[term_.sgrAttr] == look_->blank[attr]) return;
    const auto mixed = static_cast<std::uint8_t>((term_.sgrAttr & 0x8F) | (attr & 0x70));
    const bool keepForeground = term_.sgrKnown && term_.sgrAttr != kNormalAttr && attr != kNormalAttr && mixed != kNormalAttr;
    setAttr(keepForeground ? mixed : attr);
}

// The look of the cells the terminal erases now.
std::uint8_t ScreenWriter::erasedAttr() const {
    if (!look_->options.backgroundErase || look_->options.colours == ColourDepth::mono || !term_.sgrKnown) return kNormalAttr;
    return term_.sgrAttr;
}

void ScreenWriter::eraseAll(std::uint8_t fill) {
    prepareErase(fill);
    escEraseAll(out_);   // the whole terminal; the cursor stays
    std::fill(term_.shown.begin(), term_.shown.end(), keyOf(0x20, erasedAttr()));
    shownChanged();
    if (!regionIsTerminal()) term_.outsideDirty = true;
}

void ScreenWriter::applyScroll(const Scroll& s, std::uint8_t fill) {
    prepareErase(fill);   // lines the terminal blanks take the current background
    // The region stays set: only line feed and reverse index, which nothing
    // else sends, heed it. Setting it homes the cursor.
    if (term_.regionTop != s.top || term_.regionBottom != s.bottom) {
        escScrollRegion(out_, terminalRow(s.top), terminalRow(s.bottom));
        term_.regionTop = s.top;
        term_.regionBottom = s.bottom;
        term_.cursorKnown = true;
        term_.curCol = 0;
        term_.curRow = 0;
    }
    const int k = s.lines > 0 ? s.lines : -s.lines;
    if (s.lines > 0) {
        moveTo(firstCol(), s.bottom);
        out_.append(static_cast<std::size_t>(k), '\n');
    } else {
        moveTo(firstCol(), s.top);
        for (int i = 0; i < k; ++i) escReverseIndex(out_);
    }

    const CellKey blankCell = keyOf(0x20, erasedAttr());
    // Beside a narrower region the rows scrolled in took the pen's background
    // across the terminal.
    if ((region_.cols.at != 0 || region_.cols.count != cols_) && look_->blank[erasedAttr()] != look_->blank[kNormalAttr])
        term_.outsideDirty = true;
    const auto rowAt = [&](int y) { return term_.shown.begin() + static_cast<std::ptrdiff_t>(cellIndex(y, 0)); };
    const auto cols = static_cast<std::ptrdiff_t>(screenCols());
    // The rows' hashes move with them; the rows blanked are hashed again.
    const auto hashAt = [&](int y) { return term_.rowHash.begin() + y; };
    const auto staleAt = [&](int y) { return term_.rowHashStale.begin() + y; };
    const int kept = std::max(s.bottom - s.top + 1 - k, 0);
    if (s.lines > 0) {
        std::copy(rowAt(s.top + k), rowAt(s.top + k) + kept * cols, rowAt(s.top));
        std::fill(rowAt(s.top + kept), rowAt(s.bottom) + cols, blankCell);
        std::copy(hashAt(s.top + k), hashAt(s.top + k) + kept, hashAt(s.top));
        std::copy(staleAt(s.top + k), staleAt(s.top + k) + kept, staleAt(s.top));
        std::fill(staleAt(s.top + kept), staleAt(s.bottom + 1), 1);
    } else {
        std::copy_backward(rowAt(s.top), rowAt(s.top) + kept * cols, rowAt(s.bottom) + cols);
        std::fill(rowAt(s.top), rowAt(s.bottom - kept) + cols, blankCell);
        std::copy_backward(hashAt(s.top), hashAt(s.top) + kept, hashAt(s.bottom + 1));
        std::copy_backward(staleAt(s.top), staleAt(s.top) + kept, staleAt(s.bottom + 1));
        std::fill(staleAt(s.top), staleAt(s.bottom - kept + 1), 1);
    }
}

void ScreenWriter::moveTo(int col, int row) { moveToTerminal(terminalCol(col), terminalRow(row)); }

void ScreenWriter::moveToTerminal(int col, int row) {
    if (term_.cursorKnown && row == term_.curRow) {
        if (col == term_.curCol) return;
        if (col > term_.curCol) {
            escCursorRight(out_, col - term_.curCol);
        } else if (col == 0) {
            out_ += '\r';
        } else {
            escCursorLeft(out_, term_.curCol - col);
        }
    } else {
        escCursorTo(out_, col, row);
    }
    term_.cursorKnown = true;
    term_.curCol = col;
    term_.curRow = row;
}

void ScreenWriter::changeAttr(std::uint8_t attr) {
    if (term_.sgrKnown && look_->options.colours != ColourDepth::mono && attr != kNormalAttr) {
        // From the terminal's own colours nothing needs resetting.
        if (term_.sgrAttr == kNormalAttr) out_ += look_->sgrOverNormal[attr];
        else out_ += sgrChange(term_.sgrAttr, attr, look_->options.colours);
    } else {
        out_ += look_->sgr[attr];
    }
    term_.sgrKnown = true;
    term_.sgrAttr = attr;
}

inline void ScreenWriter::putCell(std::uint8_t ch, std::uint8_t attr, int col, int row) {
    // A blank needs only the right background; where the pen has another, the
    // cell's own look serves the cells that follow best.
    if (!(blankChar(ch) && term_.sgrKnown && look_->blank[term_.sgrAttr] == look_->blank[attr])) setAttr(attr);
    appendGlyph(out_, ch, attr);
    shownAt(row, col) = newKeys_[cellIndex(row, col)];  // keyOf(ch, attr)
    ++term_.curCol;
    // With autowrap off the cursor stays on the last column; do not count on it.
    if (term_.curCol >= cols_) term_.cursorKnown = false;
}

void ScreenWriter::drawRow(const std::uint8_t* cells, int row) {
    term_.rowHashStale[static_cast<std::size_t>(row)] = 1;
    const std::uint8_t* p = cells + row * screenCols() * kCellBytes;
    const int vc = endCol();
    auto cell = [&](int x) { return p + x * kCellBytes; };
    const CellKey* want = newKeys_.data() + cellIndex(row, 0);
    auto isSame = [&](int x) { return want[x] == shownAt(row, x); };
    // Whether the unchanged cells [from, to) cost a byte each to send again, as
    // they are, in the current pen.
    auto cheap = [&](int from, int to) {
        if (!term_.sgrKnown) return false;
        for (int i = from; i < to; ++i) {
            const std::uint8_t* c = cell(i);
            const bool looks = blankChar(c[0]) ? look_->blank[c[1]] == look_->blank[term_.sgrAttr] : look_->style[c[1]] == look_->style[term_.sgrAttr];
            if (!looks || c[0] >= 0x80) return false;
        }
        return true;
    };

    int x = firstCol();
    while (x < vc) {
        if (isSame(x)) {
            ++x;
            continue;
        }
        // A cell or two ahead on the cursor's row: sending them again is
        // shorter than a move.
        const int cursor = term_.curCol - terminalCol(0);   // the screen column of the cursor
        if (term_.cursorKnown && term_.curRow == terminalRow(row) && cursor >= firstCol() && cursor < x &&
            x - cursor <= 2 && cheap(cursor, x))
            for (int i = cursor; i < x; ++i) putCell(cell(i)[0], cell(i)[1], i, row);
        moveTo(x, row);
        while (x < vc) {
            const std::uint8_t ch = cell(x)[0];
            const std::uint8_t attr = cell(x)[1];
            if (blankChar(ch) && erasesTo(attr)) {
                int n = 1;
                while (x + n < vc && blankChar(cell(x + n)[0]) && look_->blank[cell(x + n)[1]] == look_->blank[attr]) ++n;
                if (n >= kEraseMin) {
                    prepareErase(attr);
                    // To the end of the line where that is the end of what is shown;
                    // the cursor stays.
                    if (x + n == vc && terminalCol(vc) >= cols_) escEraseToRowEnd(out_);
                    else escEraseCells(out_, n);
                    const CellKey erased = keyOf(0x20, erasedAttr());
                    for (int i = 0; i < n; ++i) shownAt(row, x + i) = erased;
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
            if (!cheap(x, x + gap)) {
                x += gap;
                break;
            }
            for (int i = 0; i < gap; ++i, ++x) putCell(cell(x)[0], cell(x)[1], x, row);
        }
    }
}

void ScreenWriter::clearOutside() {
    if (!term_.outsideDirty) return;
    term_.outsideDirty = false;
    const RegionSpan& c = region_.cols;
    const RegionSpan& r = region_.rows;
    if (r.at > 0) {
        moveToTerminal(0, r.at - 1);
        prepareErase(kNormalAttr);
        escEraseFromStart(out_);
    }
    for (int y = r.at; y < r.at + r.count; ++y) {
        if (c.at > 0) {
            moveToTerminal(c.at - 1, y);
            prepareErase(kNormalAttr);
            escEraseToRowStart(out_);
        }
        if (c.at + c.count < cols_) {
            moveToTerminal(c.at + c.count, y);
            prepareErase(kNormalAttr);
            escEraseToRowEnd(out_);
        }
    }
    if (r.at + r.count < rows_) {
        moveToTerminal(0, r.at + r.count);
        prepareErase(kNormalAttr);
        escEraseToEnd(out_);
    }
}

bool ScreenWriter::render(const std::uint8_t* cells, const Plan& plan, int cursorCol, int cursorRow,
                          std::size_t budget, const std::size_t* leastAfter) {
    out_.clear();
    const bool startKnown = term_.cursorKnown;
    const int startCol = term_.curCol;
    const int startRow = term_.curRow;
    const bool startSgrKnown = term_.sgrKnown;
    const std::uint8_t startSgr = term_.sgrAttr;
    // The bytes only grow until the cursor is placed, and placing it never
    // takes off more than it adds: past the budget the plan cannot win.
    if (plan.eraseAll) eraseAll(plan.fill);
    else if (plan.scroll.lines != 0) applyScroll(plan.scroll, plan.fill);
    for (int y = firstRow(); y < endRow(); ++y) {
        const int from = sourceRow(plan, y);
        if (from >= 0 && rowMatches(y, from)) continue;
        drawRow(cells, y);
        const std::size_t least = leastAfter ? leastAfter[y + 1] : 0;
        if (out_.size() > budget || least > budget - out_.size()) return false;
    }
    clearOutside();

    const bool visible = cursorCol >= firstCol() && cursorCol < endCol() &&
                         cursorRow >= firstRow() && cursorRow < endRow();
    if (visible) {
        const std::size_t beforeMove = out_.size();
        moveTo(cursorCol, cursorRow);
        // Back where it started (a scroll or a row drawn far away): saving the
        // cursor first and restoring it here may cost less than moving it back.
        // Restoring puts back the pen of the start too.
        constexpr std::size_t kSaveRestoreBytes = 4;
        if (startKnown && startCol == term_.curCol && startRow == term_.curRow &&
            out_.size() - beforeMove > kSaveRestoreBytes) {
            out_.resize(beforeMove);
            std::string saved;
            escSaveCursor(saved);
            out_.insert(0, saved);
            escRestoreCursor(out_);
            term_.sgrKnown = startSgrKnown;
            term_.sgrAttr = startSgr;
        }
        if (term_.cursorShown != 1) escCursorVisible(out_, true);
        term_.cursorShown = 1;
    } else {
        if (term_.cursorShown != 0) escCursorVisible(out_, false);
        term_.cursorShown = 0;
    }
    return true;
}

std::string ScreenWriter::lines(const std::uint8_t* cells, int top, int bottom) const {
    std::string s;
    std::uint8_t cur = kNormalAttr;
    const int vc = std::min(cols_, screenCols());
    for (int y = std::max(top, 0); y <= std::min(bottom, screenRows() - 1); ++y) {
        const std::uint8_t* p = cells + y * screenCols() * kCellBytes;
        int end = vc;
        while (end > 0 && blankChar(p[(end - 1) * kCellBytes]) &&
               look_->style[p[(end - 1) * kCellBytes + 1]] == look_->style[kNormalAttr])
            --end;
        for (int x = 0; x < end; ++x) {
            const std::uint8_t attr = p[x * kCellBytes + 1];
            if (look_->style[attr] != look_->style[cur]) {
                s += look_->sgr[attr];
                cur = attr;
            }
            appendGlyph(s, p[x * kCellBytes], attr);
        }
        if (look_->style[cur] != look_->style[kNormalAttr]) {
            s += look_->sgr[kNormalAttr];
            cur = kNormalAttr;
        }
        s += "\r\n";
    }
    return s;
}

}  // namespace lv
