/*
 * Turns captured terminal text, UTF-8 with SGR colour sequences, into PC text-mode cells of a
 * CP437 character byte and an attribute byte. parsePaneCapture walks the bytes once, keeping a
 * row, a column and a pen. An SGR sequence goes through applySgr, which changes the pen and brings
 * extended colours down to the 16 CGA ones; a character is decoded, measured by cellWidth and
 * stored with the pen's attribute as it stands then. The pen outlives line ends, so the text must
 * be read in order from its start.
 */
#include "terminal/internal/PaneCapture.h"

#include <cstring>
#include <string>

#include "base/Cp437.h"
#include "pc/TextMode.h"
#include "terminal/Sgr.h"

namespace lv {

namespace {


// The index is the colour number cgaFromRgb returns, so the order must stay that of the attribute
// bits: 1 blue, 2 green, 4 red, 8 bright.
constexpr int kCgaRgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

struct Pen {
    int fg = -1;   // CGA colour, -1 the terminal's default
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;

    // Bold brightens before reverse swaps, and the background keeps three bits, so bold reverse in
    // default colours goes from 15 on 0 to 0 on 15 and ends as 0x70.
    std::uint8_t attr() const {
        int f = fg < 0 ? 7 : fg;
        int b = bg < 0 ? 0 : bg;
        if (bold && f < 8) f |= 8;
        if (reverse) {
            const int t = f;
            f = b;
            b = t;
        }
        return static_cast<std::uint8_t>((b & 7) << 4 | (f & 15) | (blink ? 0x80 : 0));
    }
};

// An extended colour after 38 or 48: 5;n or 2;r;g;b. Returns the CGA colour
// and advances i past its parameters; -2 when malformed.
int extendedColour(const int* p, int n, int& i) {
    // i stops on the colour's last parameter, because the loop in applySgr steps past it.
    if (i + 1 < n && p[i + 1] == 5 && i + 2 < n) {
        i += 2;
        return cgaFromIndex(p[i]);
    }
    if (i + 1 < n && p[i + 1] == 2 && i + 4 < n) {
        i += 4;
        return cgaFromRgb(p[i - 2], p[i - 1], p[i]);
    }
    // Where a malformed colour ends cannot be told, so the rest of the sequence is dropped.
    i = n;
    return -2;
}

void applySgr(Pen& pen, std::string_view params) {
    int p[32];
    int n = 0;
    int cur = 0;
    bool any = false;
    for (char c : params) {
        if (c >= '0' && c <= '9') {
            // Stops growing below 1000000, so a long run of digits cannot overflow.
            cur = cur < 100000 ? cur * 10 + (c - '0') : cur;
            any = true;
        } else if (c == ';' || c == ':') {
            if (n < 32) p[n++] = cur;
            cur = 0;
            any = false;
        }
    }
    // An empty parameter counts as 0: both "" and "1;" end in a reset. The n == 0 test also keeps
    // back() from an empty view.
    if ((any || n == 0 || params.back() == ';') && n < 32) p[n++] = cur;
    for (int i = 0; i < n; ++i) {
        const int v = p[i];
        if (v == 0) pen = Pen{};
        else if (v == 1) pen.bold = true;
        else if (v == 5 || v == 6) pen.blink = true;
        else if (v == 7) pen.reverse = true;
        else if (v == 22) pen.bold = false;
        else if (v == 25) pen.blink = false;
        else if (v == 27) pen.reverse = false;
        else if (v >= 30 && v <= 37) pen.fg = kColourOrderSwap[v - 30];
        else if (v == 38) {
            const int c = extendedColour(p, n, i);
            if (c >= 0) pen.fg = c;
        } else if (v == 39) pen.fg = -1;
        else if (v >= 40 && v <= 47) pen.bg = kColourOrderSwap[v - 40];
        else if (v == 48) {
            const int c = extendedColour(p, n, i);
            // Attributes have no bright backgrounds, so 12 becomes 4.
            if (c >= 0) pen.bg = c & 7;
        } else if (v == 49) pen.bg = -1;
        else if (v >= 90 && v <= 97) pen.fg = kColourOrderSwap[v - 90] + 8;
        else if (v >= 100 && v <= 107) pen.bg = kColourOrderSwap[v - 100];
    }
}

// Columns a character takes on a terminal: 0 (combining), 1 or 2 (wide).
int cellWidth(char32_t cp) {
    struct Range {
        char32_t lo, hi;
    };
    static constexpr Range kZero[] = {
        {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A},
        {0x064B, 0x065F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
        {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xE0100, 0xE01EF},
    };
    static constexpr Range kWide[] = {
        {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
        {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    for (const Range& r : kZero)
        if (cp >= r.lo && cp <= r.hi) return 0;
    for (const Range& r : kWide)
        if (cp >= r.lo && cp <= r.hi) return 2;
    return 1;
}

}  // namespace

// The nearest colour by squared distance; on a tie the lower number stays. 255,135,0 is 9725 from
// both 6 and 12, and gives 6.
int cgaFromRgb(int r, int g, int b) {
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < 16; ++i) {
        const long dr = r - kCgaRgb[i][0];
        const long dg = g - kCgaRgb[i][1];
        const long db = b - kCgaRgb[i][2];
        const long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// 16 to 231 are a 6x6x6 cube, red slowest: 208 is 192 into it, levels 5, 2, 0, or 255,135,0. From
// 232 on come greys from 8 to 238.
int cgaFromIndex(int index) {
    if (index < 0 || index > 255) return 7;
    if (index < 8) return kColourOrderSwap[index];
    if (index < 16) return kColourOrderSwap[index - 8] + 8;
    if (index < 232) {
        static constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
        const int i = index - 16;
        return cgaFromRgb(kLevel[i / 36], kLevel[i / 6 % 6], kLevel[i % 6]);
    }
    const int grey = 8 + 10 * (index - 232);
    return cgaFromRgb(grey, grey, grey);
}

// cells must hold cols * rows * 2 bytes; those the capture does not reach stay grey blanks.
// firstRow and firstCol place the window's top left corner within the capture.
void parsePaneCapture(std::string_view capture, int firstRow, int firstCol, std::uint8_t* cells,
                      std::vector<std::string>* rows, CellSize size) {
    for (int i = 0; i < size.cols * size.rows; ++i) {
        cells[i * 2] = 0x20;
        cells[i * 2 + 1] = 0x07;
    }
    if (rows) rows->assign(static_cast<std::size_t>(size.rows), std::string());
    Pen pen;
    int row = 0;
    int col = 0;
    auto put = [&](std::uint8_t ch) {
        const int y = row - firstRow;
        const int x = col - firstCol;
        if (y >= 0 && y < size.rows && x >= 0 && x < size.cols) {
            cells[(y * size.cols + x) * 2] = ch;
            cells[(y * size.cols + x) * 2 + 1] = pen.attr();
        }
        // Not cut to the window's columns: a row's string holds its whole captured line, in CP437.
        if (rows && y >= 0 && y < size.rows) (*rows)[static_cast<std::size_t>(y)] += static_cast<char>(ch);
        ++col;
    };
    const auto* p = reinterpret_cast<const unsigned char*>(capture.data());
    const std::size_t n = capture.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b == '\n') {
            ++row;
            col = 0;
            ++i;
            continue;
        }
        if (b == 0x1B) {
            // CSI ... final; only SGR changes the pen. Anything else is skipped.
            if (i + 1 < n && p[i + 1] == '[') {
                std::size_t j = i + 2;
                while (j < n && p[j] >= 0x20 && p[j] <= 0x3F) ++j;
                if (j < n && p[j] == 'm')
                    applySgr(pen, capture.substr(i + 2, j - i - 2));
                // A sequence cut off by the end of the capture is dropped whole.
                i = j < n ? j + 1 : n;
            } else {
                i += 2;
            }
            continue;
        }
        if (b < 0x20 || b == 0x7F) {
            ++i;
            continue;
        }
        if (b < 0x80) {
            put(b);
            ++i;
            continue;
        }
        std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        // The mask keeps the lead byte's payload: E2 94 80 gives 2, then 0x94, then 0x2500. A
        // stray continuation byte counts as U+FFFD.
        char32_t cp = len == 1 ? 0xFFFD : b & (0x7F >> len);
        std::size_t k = 1;
        for (; k < len && i + k < n && (p[i + k] & 0xC0) == 0x80; ++k) cp = (cp << 6) | (p[i + k] & 0x3F);
        if (k < len) cp = 0xFFFD;
        // Only the bytes that belonged are passed, so a character cut short does not swallow the
        // one after it.
        i += k;
        const int w = cellWidth(cp);
        if (w == 0) continue;
        const int ch = unicodeToCp437(cp);
        put(ch > 0 ? static_cast<std::uint8_t>(ch) : '?');
        // The second cell of a wide character is a blank, which keeps later columns in line with
        // the terminal's.
        if (w == 2) put(0x20);
    }
}

}  // namespace lv
