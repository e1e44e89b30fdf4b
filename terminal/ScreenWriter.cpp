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

ScreenWriter::ScreenWriter(WriterOptions options)
    : shown_(static_cast<std::size_t>(kClassicCols) * kClassicRows) {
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
    shown_.assign(static_cast<std::size_t>(screenCols()) * static_cast<std::size_t>(screenRows()), Shown{});
    forget();
    outsideDirty_ = ownsTerminal;
}

void ScreenWriter::assumeShown(const std::uint8_t* cells) {
    for (int y = firstRow(); y < endRow(); ++y)
        for (int x = firstCol(); x < endCol(); ++x) {
            const std::uint8_t* c = cells + (y * screenCols() + x) * kCellBytes;
            shownAt(y, x) = Shown{c[0], c[1], true};
        }
}

void ScreenWriter::forget() {
    for (auto& cell : shown_) cell.known = false;
    regionTop_ = -1;
    regionBottom_ = -1;
    sgrKnown_ = false;
    cursorKnown_ = false;
    cursorShown_ = -1;
}

std::string ScreenWriter::clear() {
    for (auto& cell : shown_) cell = Shown{0x20, kNormalAttr, true};
    outsideDirty_ = false;
    sgrKnown_ = true;
    sgrAttr_ = kNormalAttr;
    cursorKnown_ = true;
    curCol_ = 0;
    curRow_ = 0;
    regionTop_ = -1;
    regionBottom_ = -1;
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

void ScreenWriter::appendGlyph(std::string& out, std::uint8_t ch, std::uint8_t attr) const {
    if (look_->options.colours == ColourDepth::mono && monoHidden(attr)) {
        out += ' ';
    } else if (look_->options.utf8) {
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
    if (!shown.known) return false;
    if (blankChar(cell[0]) && blankChar(shown.ch)) return look_->blank[shown.attr] == look_->blank[cell[1]];
    return shown.ch == cell[0] && look_->style[shown.attr] == look_->style[cell[1]];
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
    if (sgrKnown_ && look_->blank[sgrAttr_] == look_->blank[attr]) return;
    const auto mixed = static_cast<std::uint8_t>((sgrAttr_ & 0x8F) | (attr & 0x70));
    const bool keepForeground = sgrKnown_ && sgrAttr_ != kNormalAttr && attr != kNormalAttr && mixed != kNormalAttr;
    setAttr(keepForeground ? mixed : attr);
}

// The look of the cells the terminal erases now.
std::uint8_t ScreenWriter::erasedAttr() const {
    if (!look_->options.backgroundErase || look_->options.colours == ColourDepth::mono || !sgrKnown_) return kNormalAttr;
    return sgrAttr_;
}

bool ScreenWriter::rowMatches(const std::uint8_t* cells, int newRow, int shownRow) const {
    const std::uint8_t* p = cells + newRow * screenCols() * kCellBytes;
    for (int x = firstCol(); x < endCol(); ++x)
        if (!same(p + x * kCellBytes, shownAt(shownRow, x))) return false;
    return true;
}

bool ScreenWriter::rowBlank(const std::uint8_t* cells, int row) const {
    const std::uint8_t* p = cells + row * screenCols() * kCellBytes;
    const std::uint8_t attr = p[firstCol() * kCellBytes + 1];
    for (int x = firstCol(); x < endCol(); ++x)
        if (!blankChar(p[x * kCellBytes]) || look_->blank[p[x * kCellBytes + 1]] != look_->blank[attr]) return false;
    return erasesTo(attr);
}

// The attribute of the most blanks in rows [top, bottom] of cells other than
// those that look like except's (-1: none), that the terminal can erase to;
// the terminal's own colours when there is none.
std::uint8_t ScreenWriter::commonBlank(const std::uint8_t* cells, int top, int bottom, int except) const {
    int ofAttr[256] = {};
    for (int y = top; y <= bottom; ++y)
        for (int x = firstCol(); x < endCol(); ++x) {
            const std::uint8_t* c = cells + (y * screenCols() + x) * kCellBytes;
            if (blankChar(c[0])) ++ofAttr[c[1]];
        }
    // Blanks that look alike counted together, each look named by its most
    // frequent attribute.
    int count[256] = {};
    std::uint8_t attrOf[256] = {};
    for (int a = 0; a < 256; ++a) {
        const int k = look_->blank[a];
        if (ofAttr[a] > ofAttr[attrOf[k]] || count[k] == 0) attrOf[k] = static_cast<std::uint8_t>(a);
        count[k] += ofAttr[a];
    }
    std::uint8_t best = kNormalAttr;
    int most = 0;
    for (int k = 0; k < 256; ++k)
        if (count[k] > most && (except < 0 || k != look_->blank[except]) && erasesTo(attrOf[k])) {
            most = count[k];
            best = attrOf[k];
        }
    return best;
}

// The scrolls worth trying, those that keep most rows first; how many there are.
int ScreenWriter::findScrolls(const std::uint8_t* cells, Scroll (&found)[kScrollTrials]) const {
    const int y0 = firstRow();
    const int vr = endRow();
    std::vector<char> unchanged(static_cast<std::size_t>(screenRows()));
    std::vector<char> blank(static_cast<std::size_t>(screenRows()));
    bool anyChanged = false;
    for (int y = y0; y < vr; ++y) {
        unchanged[static_cast<std::size_t>(y)] = rowMatches(cells, y, y);
        blank[static_cast<std::size_t>(y)] = rowBlank(cells, y);
        anyChanged = anyChanged || !unchanged[static_cast<std::size_t>(y)];
    }
    // A scroll saves only rows that changed: with none (each wake-up while
    // waiting for a key, say) the search below cannot find one.
    if (!anyChanged) return 0;
    int nets[kScrollTrials] = {};
    int n = 0;
    for (int k = 1; k < vr - y0; ++k) {
        for (int dir = 1; dir >= -1; dir -= 2) {
            // Rows y of the new screen that the terminal holds at y + dir * k.
            int runStart = -1;
            for (int y = y0; y <= vr; ++y) {
                const int from = y + dir * k;
                const bool match = y < vr && from >= y0 && from < vr && rowMatches(cells, y, from);
                if (match) {
                    if (runStart < 0) runStart = y;
                    continue;
                }
                if (runStart < 0) continue;
                const int a = runStart;
                const int b = y - 1;
                runStart = -1;
                int net = 0;
                for (int r = a; r <= b; ++r) net += unchanged[static_cast<std::size_t>(r)] ? 0 : 1;
                // Rows the scroll blanks: a loss where they were already right.
                const int e0 = dir > 0 ? b + 1 : a - k;
                for (int r = e0; r < e0 + k; ++r)
                    net -= (unchanged[static_cast<std::size_t>(r)] && !blank[static_cast<std::size_t>(r)]) ? 1 : 0;
                const Scroll scroll = dir > 0 ? Scroll{a, b + k, k} : Scroll{a - k, b, -k};
                if (net <= 0 || !scrollable(scroll.top, scroll.bottom)) continue;
                int at = n < kScrollTrials ? n++ : kScrollTrials;
                while (at > 0 && nets[at - 1] < net) {
                    if (at < kScrollTrials) {
                        nets[at] = nets[at - 1];
                        found[at] = found[at - 1];
                    }
                    --at;
                }
                if (at < kScrollTrials) {
                    nets[at] = net;
                    found[at] = scroll;
                }
            }
        }
    }
    return n;
}

void ScreenWriter::eraseAll(std::uint8_t fill) {
    prepareErase(fill);
    escEraseAll(out_);   // the whole terminal; the cursor stays
    const Shown blankCell{0x20, erasedAttr(), true};
    for (auto& cell : shown_) cell = blankCell;
    if (!regionIsTerminal()) outsideDirty_ = true;
}

void ScreenWriter::applyScroll(const Scroll& s, std::uint8_t fill) {
    prepareErase(fill);   // lines the terminal blanks take the current background
    // The region stays set: only line feed and reverse index, which nothing
    // else sends, heed it. Setting it homes the cursor.
    if (regionTop_ != s.top || regionBottom_ != s.bottom) {
        escScrollRegion(out_, terminalRow(s.top), terminalRow(s.bottom));
        regionTop_ = s.top;
        regionBottom_ = s.bottom;
        cursorKnown_ = true;
        curCol_ = 0;
        curRow_ = 0;
    }
    const int k = s.lines > 0 ? s.lines : -s.lines;
    if (s.lines > 0) {
        moveTo(firstCol(), s.bottom);
        out_.append(static_cast<std::size_t>(k), '\n');
    } else {
        moveTo(firstCol(), s.top);
        for (int i = 0; i < k; ++i) escReverseIndex(out_);
    }

    const Shown blankCell{0x20, erasedAttr(), true};
    // Beside a narrower region the rows scrolled in took the pen's background
    // across the terminal.
    if ((region_.cols.at != 0 || region_.cols.count != cols_) && look_->blank[erasedAttr()] != look_->blank[kNormalAttr])
        outsideDirty_ = true;
    if (s.lines > 0) {
        for (int y = s.top; y <= s.bottom; ++y)
            for (int x = 0; x < screenCols(); ++x)
                shownAt(y, x) = y + k <= s.bottom ? shownAt(y + k, x) : blankCell;
    } else {
        for (int y = s.bottom; y >= s.top; --y)
            for (int x = 0; x < screenCols(); ++x)
                shownAt(y, x) = y - k >= s.top ? shownAt(y - k, x) : blankCell;
    }
}

void ScreenWriter::moveTo(int col, int row) { moveToTerminal(terminalCol(col), terminalRow(row)); }

void ScreenWriter::moveToTerminal(int col, int row) {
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
    if (sgrKnown_ && look_->style[sgrAttr_] == look_->style[attr]) return;
    if (sgrKnown_ && look_->options.colours != ColourDepth::mono && attr != kNormalAttr) {
        // From the terminal's own colours nothing needs resetting.
        if (sgrAttr_ == kNormalAttr) out_ += look_->sgrOverNormal[attr];
        else out_ += sgrChange(sgrAttr_, attr, look_->options.colours);
    } else {
        out_ += look_->sgr[attr];
    }
    sgrKnown_ = true;
    sgrAttr_ = attr;
}

void ScreenWriter::putCell(std::uint8_t ch, std::uint8_t attr, int col, int row) {
    // A blank needs only the right background; where the pen has another, the
    // cell's own look serves the cells that follow best.
    if (!(blankChar(ch) && sgrKnown_ && look_->blank[sgrAttr_] == look_->blank[attr])) setAttr(attr);
    appendGlyph(out_, ch, attr);
    shownAt(row, col) = Shown{ch, attr, true};
    ++curCol_;
    // With autowrap off the cursor stays on the last column; do not count on it.
    if (curCol_ >= cols_) cursorKnown_ = false;
}

void ScreenWriter::drawRow(const std::uint8_t* cells, int row) {
    const std::uint8_t* p = cells + row * screenCols() * kCellBytes;
    const int vc = endCol();
    auto cell = [&](int x) { return p + x * kCellBytes; };
    auto isSame = [&](int x) { return same(cell(x), shownAt(row, x)); };
    // Whether the unchanged cells [from, to) cost a byte each to send again, as
    // they are, in the current pen.
    auto cheap = [&](int from, int to) {
        if (!sgrKnown_) return false;
        for (int i = from; i < to; ++i) {
            const std::uint8_t* c = cell(i);
            const bool looks = blankChar(c[0]) ? look_->blank[c[1]] == look_->blank[sgrAttr_] : look_->style[c[1]] == look_->style[sgrAttr_];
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
        const int cursor = curCol_ - terminalCol(0);   // the screen column of the cursor
        if (cursorKnown_ && curRow_ == terminalRow(row) && cursor >= firstCol() && cursor < x &&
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
                    const Shown erased{0x20, erasedAttr(), true};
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
    if (!outsideDirty_) return;
    outsideDirty_ = false;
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

std::string ScreenWriter::update(const std::uint8_t* cells, int cursorCol, int cursorRow) {
    Plan plans[2 * kScrollTrials + 3];
    int n = 1;   // plans[0]: cells drawn over what is shown
    Scroll scrolls[kScrollTrials];
    const int found = findScrolls(cells, scrolls);
    // Rows scrolled in take the colour of most of their blanks or the next most.
    for (int i = 0; i < found; ++i) {
        const Scroll& sc = scrolls[i];
        const int k = sc.lines > 0 ? sc.lines : -sc.lines;
        const int first = sc.lines > 0 ? sc.bottom - k + 1 : sc.top;
        const std::uint8_t most = commonBlank(cells, first, first + k - 1);
        const std::uint8_t next = commonBlank(cells, first, first + k - 1, most);
        plans[n++] = Plan{sc, false, most};
        if (look_->blank[next] != look_->blank[most]) plans[n++] = Plan{sc, false, next};
    }
    const int scrollPlans = n - 1;
    // Many rows changed: erasing the screen first in a colour of many of its
    // blanks may be cheaper.
    // Only on a terminal of the writer's own: erasing it all is the one way.
    int changed = 0;
    for (int y = firstRow(); y < endRow(); ++y) changed += rowMatches(cells, y, y) ? 0 : 1;
    if (ownsTerminal_ && changed * 2 >= region_.rows.count) {
        const std::uint8_t first = commonBlank(cells, firstRow(), endRow() - 1);
        plans[n++] = Plan{{}, true, first};
        const std::uint8_t second = commonBlank(cells, firstRow(), endRow() - 1, first);
        if (look_->blank[second] != look_->blank[first]) plans[n++] = Plan{{}, true, second};
    }
    if (n == 1) {
        render(cells, plans[0], cursorCol, cursorRow, std::string::npos);
        return out_;
    }
    // The fewest bytes win, the earlier plan on a tie. The scrolls are tried
    // first, as they mostly win, and a trial stops once it has more bytes than the
    // best so far: most trials end after a row or two.
    int order[2 * kScrollTrials + 3];
    int ordered = 0;
    for (int i = 1; i <= scrollPlans; ++i) order[ordered++] = i;
    order[ordered++] = 0;
    for (int i = scrollPlans + 1; i < n; ++i) order[ordered++] = i;
    ScreenWriter best = *this;
    int bestPlan = -1;
    for (int j = 0; j < n; ++j) {
        const int i = order[j];
        ScreenWriter trial = *this;
        if (!trial.render(cells, plans[i], cursorCol, cursorRow,
                          bestPlan < 0 ? std::string::npos : best.out_.size()))
            continue;
        if (bestPlan < 0 || trial.out_.size() < best.out_.size() ||
            (trial.out_.size() == best.out_.size() && i < bestPlan)) {
            best = std::move(trial);
            bestPlan = i;
        }
    }
    *this = std::move(best);
    return out_;
}

bool ScreenWriter::render(const std::uint8_t* cells, const Plan& plan, int cursorCol, int cursorRow,
                          std::size_t budget) {
    out_.clear();
    const bool startKnown = cursorKnown_;
    const int startCol = curCol_;
    const int startRow = curRow_;
    const bool startSgrKnown = sgrKnown_;
    const std::uint8_t startSgr = sgrAttr_;
    // The bytes only grow until the cursor is placed, and placing it never
    // takes off more than it adds: past the budget the plan cannot win.
    if (plan.eraseAll) eraseAll(plan.fill);
    else if (plan.scroll.lines != 0) applyScroll(plan.scroll, plan.fill);
    for (int y = firstRow(); y < endRow(); ++y) {
        drawRow(cells, y);
        if (out_.size() > budget) return false;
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
        if (startKnown && startCol == curCol_ && startRow == curRow_ &&
            out_.size() - beforeMove > kSaveRestoreBytes) {
            out_.resize(beforeMove);
            std::string saved;
            escSaveCursor(saved);
            out_.insert(0, saved);
            escRestoreCursor(out_);
            sgrKnown_ = startSgrKnown;
            sgrAttr_ = startSgr;
        }
        if (cursorShown_ != 1) escCursorVisible(out_, true);
        cursorShown_ = 1;
    } else {
        if (cursorShown_ != 0) escCursorVisible(out_, false);
        cursorShown_ = 0;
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
