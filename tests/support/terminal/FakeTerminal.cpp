/*
 * Interprets terminal output byte by byte and keeps the screen it would produce, so tests can
 * check the result rather than the exact bytes. run splits the input into glyphs, line controls
 * and escape sequences, and csi acts on the parsed parameters. Glyphs take the current pen, and
 * erasing and scrolling fill with blank cells. Positions are 0-based inside and 1-based in the
 * sequences. A fault is only recorded: the cursor is clamped where needed and running goes on,
 * except when the input stops inside a sequence.
 */
#include "support/terminal/FakeTerminal.h"

#include <algorithm>
#include <cstdlib>

namespace lv::test {

// The scroll region starts as the whole screen: with 25 rows, top_ is 0 and bottom_ is 24.
FakeTerminal::FakeTerminal(int cols, int rows, bool backgroundErase)
    : cols_(cols),
      rows_(rows),
      backgroundErase_(backgroundErase),
      cells_(static_cast<std::size_t>(cols * rows)),
      bottom_(rows - 1) {}

std::string FakeTerminal::rowText(int row) const {
    std::string s;
    for (int x = 0; x < cols_; ++x) s += at(x, row).glyph;
    return s;
}

void FakeTerminal::fault(std::string what) { faults_.push_back(std::move(what)); }

FakeTerminal::Cell FakeTerminal::blank() const {
    // Erased cells take the current background, nothing else (as xterm does).
    Pen p;
    // Only the background carries over; bold, underline, blink and reverse stay off in erased
    // cells.
    if (backgroundErase_) p.bg = pen_.bg;
    return Cell{" ", p};
}

// No parser state survives the call, so each call must be given whole sequences and whole UTF-8
// characters. One split over two calls is recorded as a fault.
void FakeTerminal::run(std::string_view b) {
    std::size_t i = 0;
    while (i < b.size()) {
        const auto c = static_cast<unsigned char>(b[i]);
        if (c == 0x1B) {
            if (i + 1 >= b.size()) {
                fault("ESC at end");
                return;
            }
            const char n = b[i + 1];
            if (n == '[') {
                std::size_t j = i + 2;
                // Bytes 0x20 to 0x3F belong to the parameters, and the first byte outside that
                // range is the final one. For ESC [ 5 ; 1 0 H, params is "5;10" and final is H.
                while (j < b.size() && static_cast<unsigned char>(b[j]) >= 0x20 &&
                       static_cast<unsigned char>(b[j]) <= 0x3F)
                    ++j;
                if (j >= b.size()) {
                    fault("CSI cut short");
                    return;
                }
                csi(b.substr(i + 2, j - i - 2), b[j]);
                i = j + 1;
            } else if (n == 'M') {
                reverseIndex();
                i += 2;
            } else if (n == '7') {
                // One slot holds the cursor and the pen together; a second save replaces the
                // first. Restoring before any save gives the top left corner and the default pen.
                saved_ = Saved{col_, row_, pen_};
                i += 2;
            } else if (n == '8') {
                col_ = saved_.col;
                row_ = saved_.row;
                pen_ = saved_.pen;
                i += 2;
            } else if (n == '=' || n == '>') {
                // The keypad modes are accepted without effect, since they change nothing on the
                // screen.
                i += 2;
            } else {
                fault(std::string("ESC ") + n);
                i += 2;
            }
            continue;
        }
        if (c == '\r') {
            col_ = 0;
            ++i;
            continue;
        }
        if (c == '\n') {
            lineFeed();
            ++i;
            continue;
        }
        // Bytes 0x80 to 0xBF can only continue a UTF-8 character, so one found at the start of a
        // glyph is stray.
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xC0)) {
            fault("control or stray byte " + std::to_string(c));
            ++i;
            continue;
        }
        // The lead byte gives the length: 0x41 means 1, 0xC3 means 2, 0xE2 means 3 and 0xF0 means
        // 4.
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (i + len > b.size()) {
            fault("UTF-8 cut short");
            return;
        }
        std::string glyph(b.substr(i, len));
        // C2 80 to C2 9F encode the C1 controls. The glyph is still stored after the fault, so the
        // columns that follow keep their places.
        if (len == 2 && static_cast<unsigned char>(glyph[0]) == 0xC2 &&
            static_cast<unsigned char>(glyph[1]) < 0xA0)
            fault("C1 control");
        cells_[row_ * cols_ + col_] = Cell{glyph, pen_};
        // At the last column the cursor stays put, so a further glyph overwrites that cell. Each
        // glyph counts as one column wide.
        if (col_ < cols_ - 1) ++col_;  // no autowrap
        i += len;
    }
}

void FakeTerminal::csi(std::string_view params, char final) {
    const bool priv = !params.empty() && params[0] == '?';
    std::vector<int> p;
    {
        std::string_view rest = priv ? params.substr(1) : params;
        int cur = 0;
        bool any = false;
        for (char ch : rest) {
            if (ch == ';') {
                // An omitted parameter becomes -1, which keeps the later ones in position: ";5"
                // gives -1 and 5.
                p.push_back(any ? cur : -1);
                cur = 0;
                any = false;
            } else if (ch >= '0' && ch <= '9') {
                cur = cur * 10 + (ch - '0');
                any = true;
            } else {
                fault("odd parameter byte");
            }
        }
        // The last parameter has no semicolon after it and is added here; an empty string adds
        // none, while "5;" gives 5 and -1.
        if (any || !rest.empty()) p.push_back(any ? cur : -1);
    }
    // Zero, omitted and absent parameters all yield the default, so ESC [ 0 C moves one column
    // just as ESC [ C does.
    auto arg = [&](std::size_t k, int def) { return k < p.size() && p[k] > 0 ? p[k] : def; };
    if (priv) {
        if ((final == 'h' || final == 'l') && !p.empty()) {
            // Mode 25 is the cursor's visibility; other private modes are accepted without effect
            // or fault.
            if (p[0] == 25) cursorVisible_ = final == 'h';
            return;
        }
        fault("private CSI " + std::string(params) + final);
        return;
    }
    switch (final) {
    case 'H':
    case 'f': {
        const int r = arg(0, 1) - 1;
        const int c = arg(1, 1) - 1;
        if (r >= rows_ || c >= cols_) fault("cursor moved off the screen");
        row_ = std::min(r, rows_ - 1);
        col_ = std::min(c, cols_ - 1);
        break;
    }
    case 'C':
        // The fault is noted before clamping, since afterwards an overshoot would look like a
        // proper move to the last column.
        if (col_ + arg(0, 1) >= cols_) fault("cursor moved off the right edge");
        col_ = std::min(col_ + arg(0, 1), cols_ - 1);
        break;
    case 'D': col_ = std::max(col_ - arg(0, 1), 0); break;
    // Erasing characters leaves the cursor where it is and stops at the end of the row.
    case 'X': erase(row_, col_, std::min(col_ + arg(0, 1), cols_)); break;
    case 'K':
        if (arg(0, 0) == 1) {
            // The end bound is exclusive, so + 1 includes the cursor's own cell.
            erase(row_, 0, col_ + 1);
        } else {
            erase(row_, arg(0, 0) == 2 ? 0 : col_, cols_);
        }
        break;
    case 'J':
        if (arg(0, 0) == 2) {
            for (int y = 0; y < rows_; ++y) erase(y, 0, cols_);
        } else {
            erase(row_, col_, cols_);
            for (int y = row_ + 1; y < rows_; ++y) erase(y, 0, cols_);
        }
        break;
    case 'r': {
        const int t = arg(0, 1) - 1;
        // Without parameters the region becomes the whole screen again: on 25 rows, 0 to 24.
        // Setting a region also sends the cursor to the top left.
        const int bt = arg(1, rows_) - 1;
        if (t >= bt || bt >= rows_) fault("bad scroll region");
        top_ = t;
        bottom_ = std::min(bt, rows_ - 1);
        row_ = 0;
        col_ = 0;
        break;
    }
    case 'm': sgr(pen_, params); break;
    default: fault(std::string("CSI ") + std::string(params) + final);
    }
}

FakeTerminal::Pen FakeTerminal::penOf(std::string_view sgrSeq) {
    Pen p;
    // Text that is not a whole SGR sequence leaves the default pen. "ESC [ 1 ; 3 1 m" passes on
    // "1;31", giving bold and foreground 1.
    if (sgrSeq.size() >= 3 && sgrSeq.substr(0, 2) == "\x1b[" && sgrSeq.back() == 'm')
        sgr(p, sgrSeq.substr(2, sgrSeq.size() - 3));
    return p;
}

void FakeTerminal::sgr(Pen& pen, std::string_view params) {
    std::vector<int> v;
    int cur = 0;
    for (char c : params) {
        if (c == ';') {
            v.push_back(cur);
            cur = 0;
        } else {
            cur = cur * 10 + (c - '0');
        }
    }
    // Empty parameters leave cur at 0, so ESC [ m resets the pen just as ESC [ 0 m does.
    v.push_back(cur);
    // Codes apply from left to right, so a 0 clears what came before it in the same sequence.
    // Bright colours follow the first eight: 90 gives 8 and 97 gives 15. Codes not listed are
    // passed over without a fault.
    for (int n : v) {
        if (n == 0) pen = Pen{};
        else if (n == 1) pen.bold = true;
        else if (n == 4) pen.underline = true;
        else if (n == 5) pen.blink = true;
        else if (n == 7) pen.reverse = true;
        else if (n == 22) pen.bold = false;
        else if (n == 24) pen.underline = false;
        else if (n == 25) pen.blink = false;
        else if (n == 27) pen.reverse = false;
        else if (n >= 30 && n <= 37) pen.fg = n - 30;
        else if (n == 39) pen.fg = -1;
        else if (n >= 40 && n <= 47) pen.bg = n - 40;
        else if (n == 49) pen.bg = -1;
        else if (n >= 90 && n <= 97) pen.fg = n - 90 + 8;
        else if (n >= 100 && n <= 107) pen.bg = n - 100 + 8;
    }
}

void FakeTerminal::erase(int row, int from, int to) {
    // An empty or reversed range erases nothing.
    for (int x = from; x < to; ++x) cells_[row * cols_ + x] = blank();
}

void FakeTerminal::lineFeed() {
    // Only the bottom row of the region scrolls, and rows outside the region stay as they are. The
    // column is kept, so a new line at the left edge needs a carriage return too.
    if (row_ == bottom_) scrollUp(top_, bottom_);
    else if (row_ < rows_ - 1) ++row_;
    else fault("line feed on the last row scrolls the screen");
}

void FakeTerminal::reverseIndex() {
    // The mirror of a line feed: at the region's top the rows move down instead of the cursor
    // moving up.
    if (row_ == top_) scrollDown(top_, bottom_);
    else if (row_ > 0) --row_;
}

void FakeTerminal::scrollUp(int top, int bottom) {
    // Going downwards, each row is read before it is overwritten; the opposite order would copy
    // the bottom row into all of them.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < cols_; ++x) cells_[y * cols_ + x] = cells_[(y + 1) * cols_ + x];
    erase(bottom, 0, cols_);
}

void FakeTerminal::scrollDown(int top, int bottom) {
    // Runs from the bottom up for the same reason, as here each row takes the one above it.
    for (int y = bottom; y > top; --y)
        for (int x = 0; x < cols_; ++x) cells_[y * cols_ + x] = cells_[(y - 1) * cols_ + x];
    erase(top, 0, cols_);
}

}  // namespace lv::test
