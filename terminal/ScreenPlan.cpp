// Choosing how the screen writer reaches the new cells: the scrolls worth trying,
// erasing the screen first, or drawing over what is shown; each plan that may
// send the fewest bytes is tried, and the least of them kept.

#include "terminal/internal/ScreenWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal/internal/Escapes.h"

namespace lv {

namespace {

bool isGlyph(std::uint32_t key) { return key < 0x10000; }

// Each key mixed with its place on its own, so that the multiplications do not
// wait for one another.
std::uint64_t hashKeys(const std::uint32_t* keys, int count) {
    std::uint64_t h = 0;
    for (int i = 0; i < count; ++i)
        h += (keys[i] | static_cast<std::uint64_t>(i) << 32) * 0x9E3779B97F4A7C15u;
    return h;
}

// Between two characters drawn over blanks, a stretch of blanks costs a byte
// whatever colour they are drawn over; where they look alike, as many as the
// blanks up to three: they are all wrong (a byte each, or an erase of at least
// CSI X) or all right (sent again, or a cursor move of at least CSI C).
std::size_t stretchBytes(const std::uint32_t* keys, int count) {
    constexpr std::size_t kCsiBytes = 3;
    std::size_t bytes = 0;
    bool afterGlyph = false;
    std::size_t blanks = 0;  // since the last character
    bool alike = true;
    for (int x = 0; x < count; ++x) {
        const std::uint32_t key = keys[x];
        if (isGlyph(key)) {
            if (afterGlyph && blanks > 0) bytes += alike ? std::min(blanks, kCsiBytes) : 1;
            afterGlyph = true;
            blanks = 0;
            alike = true;
            continue;
        }
        if (blanks > 0 && key != keys[x - 1]) alike = false;
        ++blanks;
    }
    return bytes;
}

std::size_t digits(int n) {
    std::size_t count = 1;
    for (; n >= 10; n /= 10) ++count;
    return count;
}

// The length of escCursorTo's sequence for terminal cell (col, row), counted.
std::size_t cursorToBytes(int col, int row) {
    std::size_t n = 3;  // CSI H
    if (row != 0 || col != 0) n += digits(row + 1);
    if (col != 0) n += 1 + digits(col + 1);
    return n;
}

// The fewest bytes of a cursor position on terminal row row: to its first column.
std::size_t leastMoveBytes(int row) { return cursorToBytes(0, row); }

}  // namespace

// A row of the cells that the last update had too, where it was or a row up or
// down (a line scrolled), takes that row's keys; the others are taken afresh.
void ScreenWriter::takeKeys(const std::uint8_t* cells) {
    const auto rows = static_cast<std::size_t>(screenRows());
    std::swap(newKeys_, lastKeys_);
    std::swap(newHash_, lastHash_);
    std::swap(newBlankedBytes_, lastBlankedBytes_);
    std::swap(newRowBlank_, lastRowBlank_);
    newKeys_.resize(rows * static_cast<std::size_t>(screenCols()));
    newHash_.resize(rows);
    newBlankedBytes_.resize(rows);
    newRowBlank_.resize(rows);
    if (term_.rowHash.size() != rows) {
        term_.rowHash.assign(rows, 0);
        term_.rowHashStale.assign(rows, 1);
    }
    const bool again = lastKeysValid_ && last_.cells.size() == newKeys_.size() * kCellBytes;
    lastKeysValid_ = true;
    const int width = endCol() - firstCol();
    const auto rowBytes = static_cast<std::size_t>(width) * kCellBytes;
    const Look& look = *look_;
    int shift = 0;  // where the last row that came again was
    for (int y = firstRow(); y < endRow(); ++y) {
        const std::size_t row = cellIndex(y, firstCol());
        const auto at = static_cast<std::size_t>(y);
        if (term_.rowHashStale[at]) {
            term_.rowHash[at] = hashKeys(term_.shown.data() + row, width);
            term_.rowHashStale[at] = 0;
        }
        int cameFrom = -1;
        const int tries[] = {shift, 0, 1, -1};
        for (int i = 0; again && i < 4; ++i) {
            const int d = tries[i];
            const int from = y + d;
            if ((i > 0 && d == shift) || from < firstRow() || from >= endRow()) continue;
            if (std::memcmp(cells + row * kCellBytes,
                            last_.cells.data() + cellIndex(from, firstCol()) * kCellBytes,
                            rowBytes) == 0) {
                cameFrom = from;
                shift = d;
                break;
            }
        }
        if (cameFrom >= 0) {
            const std::size_t lastRow = cellIndex(cameFrom, firstCol());
            std::copy(lastKeys_.begin() + static_cast<std::ptrdiff_t>(lastRow),
                      lastKeys_.begin() + static_cast<std::ptrdiff_t>(lastRow) + width,
                      newKeys_.begin() + static_cast<std::ptrdiff_t>(row));
            const auto lastAt = static_cast<std::size_t>(cameFrom);
            newHash_[at] = lastHash_[lastAt];
            newBlankedBytes_[at] = lastBlankedBytes_[lastAt];
            newRowBlank_[at] = lastRowBlank_[lastAt];
            continue;
        }
        std::size_t glyphBytes = 0;
        for (std::size_t i = row; i < row + static_cast<std::size_t>(width); ++i) {
            // keyOf, without a branch on the blanks among the characters.
            const std::uint8_t ch = cells[i * kCellBytes];
            const std::uint8_t attr = cells[i * kCellBytes + 1];
            const CellKey blank = 0x10000u | look.blank[attr];
            const CellKey glyph = static_cast<CellKey>(ch) << 8 | look.style[attr];
            newKeys_[i] = blankChar(ch) ? blank : glyph;
            glyphBytes += look.leastGlyphBytes[ch];
        }
        newBlankedBytes_[at] = glyphBytes + stretchBytes(newKeys_.data() + row, width);
        // Blanks that all look alike, which the terminal can erase to.
        const CellKey first = newKeys_[row];
        newRowBlank_[at] = !isGlyph(first) &&
                           std::all_of(newKeys_.begin() + static_cast<std::ptrdiff_t>(row),
                                       newKeys_.begin() + static_cast<std::ptrdiff_t>(row) + width,
                                       [first](CellKey key) { return key == first; }) &&
                           erasesTo(cells[row * kCellBytes + 1]);
        newHash_[at] = hashKeys(newKeys_.data() + row, width);
    }
    classifyRows();
}

// Each row's class is found through its hash and confirmed against the keys of
// the class's first row, so that a row compares with another in one step.
void ScreenWriter::classifyRows() {
    const auto rows = static_cast<std::size_t>(screenRows());
    newClass_.resize(rows);
    shownClass_.resize(rows);
    std::size_t slots = 1;
    while (slots < 4 * rows) slots *= 2;
    classSlots_.assign(slots, -1);
    classes_.clear();
    const int width = endCol() - firstCol();
    const auto classOf = [&](std::uint64_t hash, const CellKey* keys) {
        for (std::size_t at = hash & (slots - 1);; at = (at + 1) & (slots - 1)) {
            int& slot = classSlots_[at];
            if (slot < 0) {
                slot = static_cast<int>(classes_.size());
                classes_.push_back({hash, keys});
                return slot;
            }
            const RowClass& c = classes_[static_cast<std::size_t>(slot)];
            if (c.hash == hash && std::equal(keys, keys + width, c.keys)) return slot;
        }
    };
    for (int y = firstRow(); y < endRow(); ++y) {
        const auto at = static_cast<std::size_t>(y);
        const std::size_t row = cellIndex(y, firstCol());
        newClass_[at] = classOf(newHash_[at], newKeys_.data() + row);
        shownClass_[at] = classOf(term_.rowHash[at], term_.shown.data() + row);
    }
}

void ScreenWriter::countBlanks(const std::uint8_t* cells, int top, int bottom,
                               BlankCount& blanks) const {
    for (int i = 0; i < blanks.seenCount; ++i) blanks.ofAttr[blanks.seen[i]] = 0;
    blanks.seenCount = 0;
    // Without branches on the cells: an attribute is noted as seen at each cell,
    // and kept where it is its first blank.
    for (int y = top; y <= bottom; ++y)
        for (int x = firstCol(); x < endCol(); ++x) {
            const std::uint8_t* c = cells + cellIndex(y, x) * kCellBytes;
            const int blank = blankChar(c[0]) ? 1 : 0;
            int& count = blanks.ofAttr[c[1]];
            blanks.seen[blanks.seenCount] = c[1];
            blanks.seenCount += blank & (count == 0 ? 1 : 0);
            count += blank;
        }
}

// The attribute of the most blanks counted other than those that look like
// except's (-1: none), that the terminal can erase to; the terminal's own colours
// when there is none.
std::uint8_t ScreenWriter::commonBlank(const BlankCount& blanks, int except) const {
    // Blanks that look alike counted together, each look named by its most
    // frequent attribute (the lowest of them on a tie).
    std::uint8_t attrs[256];
    std::copy(blanks.seen, blanks.seen + blanks.seenCount, attrs);
    std::sort(attrs, attrs + blanks.seenCount);
    bool counted[256] = {};
    int count[256];
    std::uint8_t attrOf[256];
    std::uint8_t looks[256];
    int lookCount = 0;
    for (int i = 0; i < blanks.seenCount; ++i) {
        const std::uint8_t a = attrs[i];
        const std::uint8_t k = look_->blank[a];
        if (!counted[k]) {
            counted[k] = true;
            count[k] = 0;
            attrOf[k] = a;
            looks[lookCount++] = k;
        } else if (blanks.ofAttr[a] > blanks.ofAttr[attrOf[k]]) {
            attrOf[k] = a;
        }
        count[k] += blanks.ofAttr[a];
    }
    std::uint8_t best = kNormalAttr;
    int most = 0;
    int bestLook = 256;
    for (int i = 0; i < lookCount; ++i) {
        const std::uint8_t k = looks[i];
        if ((count[k] > most || (count[k] == most && k < bestLook)) &&
            (except < 0 || k != look_->blank[except]) && erasesTo(attrOf[k])) {
            most = count[k];
            best = attrOf[k];
            bestLook = k;
        }
    }
    return best;
}

// The scrolls worth trying, those that keep most rows first; how many there are.
int ScreenWriter::findScrolls(Scroll (&found)[kScrollTrials]) {
    const int y0 = firstRow();
    const int vr = endRow();
    std::vector<char>& unchanged = rowUnchanged_;
    const std::vector<char>& blank = newRowBlank_;
    unchanged.resize(static_cast<std::size_t>(screenRows()));
    bool anyChanged = false;
    for (int y = y0; y < vr; ++y) {
        unchanged[static_cast<std::size_t>(y)] = rowMatches(y, y);
        anyChanged = anyChanged || !unchanged[static_cast<std::size_t>(y)];
    }
    // A scroll saves only rows that changed: with none (each wake-up while
    // waiting for a key, say) the search below cannot find one.
    if (!anyChanged) return 0;
    // Each new row with the shown rows of its class elsewhere, by how far the shown
    // row lies (y + d), in order of y for each d.
    const int rows = screenRows();
    shownOfClass_.assign(classes_.size(), -1);
    nextShownOfClass_.resize(static_cast<std::size_t>(rows));
    for (int y = vr - 1; y >= y0; --y) {
        int& first =
            shownOfClass_[static_cast<std::size_t>(shownClass_[static_cast<std::size_t>(y)])];
        nextShownOfClass_[static_cast<std::size_t>(y)] = first;
        first = y;
    }
    const auto bucket = [rows](int d) { return static_cast<std::size_t>(d + rows); };
    pairsAt_.assign(bucket(rows) + 1, 0);
    const auto eachPair = [&](auto take) {
        for (int y = y0; y < vr; ++y)
            for (int from = shownOfClass_[static_cast<std::size_t>(
                     newClass_[static_cast<std::size_t>(y)])];
                 from >= 0; from = nextShownOfClass_[static_cast<std::size_t>(from)])
                if (from != y) take(from - y, y);
    };
    eachPair([&](int d, int) { ++pairsAt_[bucket(d) + 1]; });
    for (std::size_t i = 1; i < pairsAt_.size(); ++i) pairsAt_[i] += pairsAt_[i - 1];
    pairs_.resize(pairsAt_.back());
    pairFill_.assign(pairsAt_.begin(), pairsAt_.end() - 1);
    eachPair([&](int d, int y) { pairs_[pairFill_[bucket(d)]++] = y; });

    int nets[kScrollTrials] = {};
    int n = 0;
    // A run of rows a..b of the new screen that the terminal holds k rows lower
    // (dir 1) or higher (dir -1).
    const auto run = [&](int a, int b, int k, int dir) {
        int net = 0;
        for (int r = a; r <= b; ++r) net += unchanged[static_cast<std::size_t>(r)] ? 0 : 1;
        // Rows the scroll blanks: a loss where they were already right.
        const int e0 = dir > 0 ? b + 1 : a - k;
        for (int r = e0; r < e0 + k; ++r)
            net -= (unchanged[static_cast<std::size_t>(r)] && !blank[static_cast<std::size_t>(r)])
                       ? 1
                       : 0;
        const Scroll scroll = dir > 0 ? Scroll{a, b + k, k} : Scroll{a - k, b, -k};
        if (net <= 0 || !scrollable(scroll.top, scroll.bottom)) return;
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
    };
    for (int k = 1; k < vr - y0; ++k) {
        for (int dir = 1; dir >= -1; dir -= 2) {
            const std::size_t first = pairsAt_[bucket(dir * k)];
            const std::size_t last = pairsAt_[bucket(dir * k) + 1];
            for (std::size_t i = first; i < last;) {
                const int a = pairs_[i];
                int b = a;
                for (++i; i < last && pairs_[i] == b + 1; ++i) ++b;
                run(a, b, k, dir);
            }
        }
    }
    return n;
}

// The shown row that row will hold once plan has scrolled or erased the screen,
// before any drawing; -1 for a row blanked.
int ScreenWriter::sourceRow(const Plan& plan, int row) const {
    if (plan.eraseAll) return -1;
    const Scroll& s = plan.scroll;
    if (s.lines == 0 || row < s.top || row > s.bottom) return row;
    const int from = row + s.lines;
    return from >= s.top && from <= s.bottom ? from : -1;
}

// The fewest bytes a plan can take to draw row, which it has brought from row from
// or blanked to erased (from -1), besides reaching the row:
// - the bytes of each character it leaves wrong, and a change of pen (an SGR)
//   between two of them of other styles;
// - for each run of blanks that look alike, a byte for each wrong one, or an erase
//   of them: drawing erases at least kEraseMin cells from a wrong one to the end of
//   the run, only blanks the terminal can erase to, with CSI K where the run ends
//   the terminal's row, else with CSI n X (n from the first wrong blank on, or more
//   than a byte after it);
// - for each run of right cells between wrong ones, one a cell sent again or a move
//   past them all, unless an erase may take it (blanks between blanks).
// And the cursor position that reaches the first wrong cell.
ScreenWriter::RowLeast ScreenWriter::leastRowBytes(int row, int from, CellKey erased) const {
    constexpr std::size_t kCsiBytes = 3;  // CSI K, CSI C, CSI m
    constexpr std::size_t kNoErase = std::string::npos;
    if (from >= 0 && rowMatches(row, from)) return {};
    const CellKey* want = newKeys_.data() + cellIndex(row, 0);
    const CellKey* has = from >= 0 ? term_.shown.data() + cellIndex(from, 0) : nullptr;
    const std::uint8_t* glyphBytes = look_->leastGlyphBytes;
    const bool eraseAnyLook =
        look_->options.backgroundErase && look_->options.colours != ColourDepth::mono;
    const int end = endCol();
    const bool endsTerminalRow = terminalCol(end) >= cols_;
    RowLeast least;
    std::size_t bytes = 0;
    std::size_t right = 0;    // since the last wrong cell
    bool erasable = true;     // the last wrong cell and those right since are blanks
    int firstWrong = -1;
    int x = firstCol();
    while (x < end) {
        const CellKey key = want[x];
        if (isGlyph(key)) {
            if (key == (has ? has[x] : erased)) {
                ++right;
                erasable = false;
            } else {
                if (firstWrong < 0) firstWrong = x;
                else bytes += std::min(right, kCsiBytes);
                right = 0;
                erasable = false;
                bytes += glyphBytes[key >> 8];
                const int style = static_cast<int>(key & 0xFF);
                if (least.lastStyle >= 0 && style != least.lastStyle) bytes += kCsiBytes;
                if (least.firstStyle < 0) least.firstStyle = style;
                least.lastStyle = style;
            }
            ++x;
            continue;
        }
        // A run of blanks that look alike.
        int runEnd = x;
        while (runEnd < end && want[runEnd] == key) ++runEnd;
        std::size_t wrong = 0;
        int runFirstWrong = -1;
        for (; x < runEnd; ++x) {
            if (key == (has ? has[x] : erased)) {
                ++right;
                continue;
            }
            if (firstWrong < 0) firstWrong = x;
            else if (!erasable) bytes += std::min(right, kCsiBytes);
            right = 0;
            erasable = true;
            ++wrong;
            if (runFirstWrong < 0) runFirstWrong = x;
        }
        if (wrong == 0) continue;
        const int look = static_cast<int>(key & 0xFF);
        const int fromFirstWrong = runEnd - runFirstWrong;
        std::size_t erase = kNoErase;
        if ((eraseAnyLook || look == look_->blank[kNormalAttr]) && fromFirstWrong >= kEraseMin) {
            if (runEnd == end && endsTerminalRow) {
                erase = kCsiBytes;
            } else {
                erase = std::min(kCsiBytes + digits(fromFirstWrong), kCsiBytes + 2);
            }
        }
        bytes += std::min(wrong, erase);
    }
    least.bytes = bytes;
    if (firstWrong >= 0) least.move = cursorToBytes(terminalCol(firstWrong), terminalRow(row));
    return least;
}

// The bytes that erase or scroll the screen for plan, before any row is drawn.
std::size_t ScreenWriter::firstBytes(const Plan& plan) const {
    std::string first;
    if (plan.eraseAll) escEraseAll(first);
    const int k = std::abs(plan.scroll.lines);
    if (plan.scroll.lines > 0) first.append(static_cast<std::size_t>(k), '\n');
    for (int i = 0; i < -plan.scroll.lines; ++i) escReverseIndex(first);
    if (k > 0 && (term_.regionTop != plan.scroll.top || term_.regionBottom != plan.scroll.bottom))
        escScrollRegion(first, terminalRow(plan.scroll.top), terminalRow(plan.scroll.bottom));
    return first.size();
}

// Fewer bytes than plan can take, found from whole rows: a row it blanks takes
// its characters and the stretches of blanks between them, another that is wrong
// at least a byte; and each of those rows but one a cursor position.
std::size_t ScreenWriter::quickLeast(const Plan& plan) const {
    std::size_t least = firstBytes(plan);
    std::size_t moves = 0;
    std::size_t longestMove = 0;
    for (int y = firstRow(); y < endRow(); ++y) {
        const int from = sourceRow(plan, y);
        const std::size_t blanked = newBlankedBytes_[static_cast<std::size_t>(y)];
        if (from < 0) least += blanked;
        else if (!rowMatches(y, from)) ++least;
        else continue;
        if (from < 0 && blanked == 0) continue;  // it may be right as blanked
        const std::size_t move = leastMoveBytes(terminalRow(y));
        moves += move;
        longestMove = std::max(longestMove, move);
    }
    return least + moves - longestMove;
}

// leastRowBytes, kept for the other plans of the update.
const ScreenWriter::RowLeast& ScreenWriter::knownLeastRowBytes(int row, int from, CellKey erased) {
    const std::uint64_t source = from >= 0 ? static_cast<std::uint32_t>(from - row + screenRows())
                                           : std::uint64_t{1} << 32 | erased;
    std::size_t at = 0;
    while (at < rowLeastMemoUsed_ && rowLeastMemo_[at].source != source) ++at;
    if (at == rowLeastMemoUsed_) {
        if (at == rowLeastMemo_.size()) rowLeastMemo_.emplace_back();
        RowLeastMemo& memo = rowLeastMemo_[at];
        memo.source = source;
        memo.rows.resize(static_cast<std::size_t>(screenRows()));
        memo.known.assign(static_cast<std::size_t>(screenRows()), 0);
        ++rowLeastMemoUsed_;
    }
    RowLeastMemo& memo = rowLeastMemo_[at];
    const auto y = static_cast<std::size_t>(row);
    if (!memo.known[y]) {
        memo.rows[y] = leastRowBytes(row, from, erased);
        memo.known[y] = 1;
    }
    return memo.rows[y];
}

// No way of drawing plan sends fewer bytes than this, with the cursor to end at
// (cursorCol, cursorRow); leastAfter[y] takes rows y on once a row above them is
// drawn. Each row drawn is reached by a cursor position, but for the one the
// cursor is on when drawing begins (where a scroll leaves it); erasing the screen
// or scrolling it comes first. The pen changes between rows whose characters left
// wrong are of other styles, and before the first of them where the pen has
// another; and a cursor left on another row than its own is placed at the end.
std::size_t ScreenWriter::leastBytes(const Plan& plan, int cursorCol, int cursorRow,
                                     std::size_t* leastAfter) {
    constexpr std::size_t kCsiBytes = 3;  // CSI m, CSI H, ESC 7 and ESC 8
    // What erased cells look like (prepareErase).
    const bool eraseInPen = look_->options.backgroundErase && look_->options.colours != ColourDepth::mono;
    const CellKey erased = keyOf(0x20, eraseInPen ? plan.fill : kNormalAttr);
    int startRow = -1;  // the screen row of the cursor when drawing begins
    if (plan.scroll.lines > 0) startRow = plan.scroll.bottom;
    else if (plan.scroll.lines < 0) startRow = plan.scroll.top;
    else if (term_.cursorKnown) startRow = term_.curRow - region_.rows.at + firstRow();
    const bool cursorShown = cursorCol >= firstCol() && cursorCol < endCol() &&
                             cursorRow >= firstRow() && cursorRow < endRow();
    std::size_t bytes = 0;
    std::size_t startMove = 0;
    int nextStyle = -1;  // of the first character left wrong below
    int lastDrawn = -1;
    leastAfter[endRow()] = 0;
    for (int y = endRow() - 1; y >= firstRow(); --y) {
        const RowLeast& row = knownLeastRowBytes(y, sourceRow(plan, y), erased);
        bytes += row.bytes + row.move;
        if (y == startRow) startMove = row.move;
        if (row.move > 0 && lastDrawn < 0) {
            lastDrawn = y;
            if (cursorShown && y != cursorRow) bytes += kCsiBytes;
        }
        if (row.firstStyle >= 0) {
            if (nextStyle >= 0 && row.lastStyle != nextStyle) bytes += kCsiBytes;
            nextStyle = row.firstStyle;
        }
        leastAfter[y] = bytes;
    }
    const bool penChanges =
        nextStyle >= 0 && (!term_.sgrKnown || look_->style[term_.sgrAttr] != nextStyle);
    return firstBytes(plan) + leastAfter[firstRow()] - startMove + (penChanges ? kCsiBytes : 0);
}

std::string ScreenWriter::update(const std::uint8_t* cells, int cursorCol, int cursorRow) {
    // The same again (each wake-up while waiting for a key, say): the terminal shows it.
    const std::size_t cellBytes = static_cast<std::size_t>(screenCols()) * static_cast<std::size_t>(screenRows()) * kCellBytes;
    if (last_.valid && last_.cursorCol == cursorCol && last_.cursorRow == cursorRow &&
        std::equal(cells, cells + cellBytes, last_.cells.begin()))
        return {};
    takeKeys(cells);  // before the last cells are let go: it takes keys from them
    last_.cells.assign(cells, cells + cellBytes);
    last_.cursorCol = cursorCol;
    last_.cursorRow = cursorRow;
    last_.valid = true;
    rowLeastMemoUsed_ = 0;
    Plan plans[kPlansMax];
    int n = 1;   // plans[0]: cells drawn over what is shown
    // The other plans come in pairs that erase or scroll alike, the first in the
    // colour of most of the blanks erased or scrolled in, the second in the next
    // most; the colours are found when either is first needed, and the second
    // goes when it is no other colour.
    struct Pair {
        int first;  // plans[first], plans[first + 1]
        int top;    // the rows whose blanks choose the colours
        int bottom;
        bool known = false;
    };
    Pair pairs[kPlansMax / 2];
    int pairCount = 0;
    int pairOf[kPlansMax];
    pairOf[0] = -1;
    const auto addPair = [&](const Plan& plan, int top, int bottom) {
        pairs[pairCount] = Pair{n, top, bottom};
        pairOf[n] = pairOf[n + 1] = pairCount++;
        plans[n++] = plan;
        plans[n++] = plan;
    };
    Scroll scrolls[kScrollTrials];
    const int found = findScrolls(scrolls);
    for (int i = 0; i < found; ++i) {
        const Scroll& sc = scrolls[i];
        const int k = sc.lines > 0 ? sc.lines : -sc.lines;
        const int first = sc.lines > 0 ? sc.bottom - k + 1 : sc.top;
        addPair(Plan{sc, false, 0}, first, first + k - 1);
    }
    // Many rows changed: erasing the screen first may be cheaper; only on a
    // terminal of the writer's own, where erasing it all is the one way.
    int changed = 0;
    for (int y = firstRow(); y < endRow(); ++y)
        changed += rowUnchanged_[static_cast<std::size_t>(y)] ? 0 : 1;
    if (ownsTerminal_ && changed * 2 >= region_.rows.count)
        addPair(Plan{{}, true, 0}, firstRow(), endRow() - 1);
    if (n == 1) {
        render(cells, plans[0], cursorCol, cursorRow, std::string::npos);
        return out_;
    }
    // The fewest bytes win, the earlier plan on a tie. The plan that could take the
    // fewest is taken next: its quick bound is made exact (cell by cell) first, and
    // then it is tried. A trial stops once it cannot end within the best so far,
    // and once no plan can send fewer the search ends.
    struct Trial {
        std::size_t least;
        bool exact = false;
        bool tried = false;
    };
    Trial trials[kPlansMax];
    const auto rows = static_cast<std::size_t>(screenRows()) + 1;
    leastAfter_.resize(kPlansMax * rows);
    const auto leastAfter = [&](int plan) { return &leastAfter_[static_cast<std::size_t>(plan) * rows]; };
    for (int i = 0; i < n; ++i) trials[i].least = quickLeast(plans[i]);
    before_ = term_;
    bool afterTrial = false;   // term_ is as a trial left it
    int bestPlan = -1;
    std::size_t bestSize = std::string::npos;
    for (;;) {
        int next = -1;
        for (int i = 0; i < n; ++i)
            if (!trials[i].tried && (next < 0 || trials[i].least < trials[next].least)) next = i;
        if (next < 0) break;
        Trial& t = trials[next];
        if (bestPlan >= 0 && (t.least > bestSize || (t.least == bestSize && next > bestPlan))) break;
        if (pairOf[next] >= 0 && !pairs[pairOf[next]].known) {
            Pair& pair = pairs[pairOf[next]];
            countBlanks(cells, pair.top, pair.bottom, blanks_);
            const std::uint8_t most = commonBlank(blanks_);
            plans[pair.first].fill = most;
            plans[pair.first + 1].fill = commonBlank(blanks_, most);
            pair.known = true;
            if (look_->blank[plans[pair.first + 1].fill] == look_->blank[most])
                trials[pair.first + 1].tried = true;
            continue;
        }
        if (afterTrial) term_ = before_;
        afterTrial = false;
        if (!t.exact) {
            t.least = leastBytes(plans[next], cursorCol, cursorRow, leastAfter(next));
            t.exact = true;
            continue;
        }
        t.tried = true;
        afterTrial = true;
        if (!render(cells, plans[next], cursorCol, cursorRow, bestSize, leastAfter(next))) continue;
        if (bestPlan < 0 || out_.size() < bestSize || (out_.size() == bestSize && next < bestPlan)) {
            bestPlan = next;
            bestSize = out_.size();
            std::swap(term_, best_);
            out_.swap(bestOut_);
        }
    }
    std::swap(term_, best_);
    out_.swap(bestOut_);
    return out_;
}

}  // namespace lv
