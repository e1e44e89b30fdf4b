/*
 * Turns a PC attribute byte into terminal text by two routes: a full look built after a reset, and
 * the bare difference between two colour attributes. Both colour routes decode the byte into the
 * same pen first, so they agree on its look, while sgrParams reads monochrome attributes in a
 * branch of its own.
 */
#include "terminal/Sgr.h"

namespace lv {

namespace {

// The SGR parameters of a colour attribute (no leading reset) as the
// terminal is left by them: foreground, background, and blink or bold.
struct ColourPen {
    int fg;       // SGR code, 30-37 or 90-97
    int bg;       // 40-47
    bool bold;    // 8 colours: the bright half of the foreground
    bool blink;
};

ColourPen colourPen(std::uint8_t attr, ColourDepth depth) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    ColourPen p{};
    if (depth == ColourDepth::sixteen) {
        // Attribute 1Ch has foreground 12 and background 1: with sixteen colours it becomes 91 and
        // 44, with eight it becomes 31, 44 and bold.
        p.fg = (fg < 8 ? 30 : 90) + kColourOrderSwap[fg & 7];
    } else {
        p.fg = 30 + kColourOrderSwap[fg & 7];
        p.bold = fg >= 8;
    }
    p.bg = 40 + kColourOrderSwap[bg];
    p.blink = (attr & 0x80) != 0;
    return p;
}

}  // namespace

bool monoHidden(std::uint8_t attr) { return (attr & 0x77) == 0; }

std::string sgrParams(std::uint8_t attr, ColourDepth depth) {
    if (attr == kNormalAttr) return {};
    std::string s;
    auto param = [&](int n) {
        if (!s.empty()) s += ';';
        appendNumber(s, n);
    };
    if (depth == ColourDepth::mono) {
        // The monochrome adapter's reading of an attribute.
        const int f = attr & 0x07;
        const int bg = (attr >> 4) & 0x07;
        // Reverse video wins over intensity here: 78h gives only 7, while 09h gives 1;4.
        if (bg == 7 && f == 0) {
            param(7);
        } else if (!monoHidden(attr)) {
            if (attr & 0x08) param(1);
            if (bg == 0 && f == 1) param(4);
        }
    } else {
        const ColourPen p = colourPen(attr, depth);
        if (p.bold) param(1);
        param(p.fg);
        param(p.bg);
    }
    if (attr & 0x80) param(5);
    return s;
}

std::string sgrFor(std::uint8_t attr, ColourDepth depth) {
    if (attr == kNormalAttr) return "\x1b[m";
    const std::string params = sgrParams(attr, depth);
    return params.empty() ? "\x1b[0m" : "\x1b[0;" + params + "m";
}

std::string sgrChange(std::uint8_t from, std::uint8_t to, ColourDepth depth) {
    const ColourPen a = colourPen(from, depth);
    const ColourPen b = colourPen(to, depth);
    std::string s = "\x1b[";
    auto param = [&](int n) {
        if (s.size() > 2) s += ';';
        appendNumber(s, n);
    };
    // The two attributes must differ: with nothing to change the result is ESC [ m, which a
    // terminal takes as a full reset.
    if (a.bold && !b.bold) param(22);
    if (a.blink && !b.blink) param(25);
    if (b.bold && !a.bold) param(1);
    if (b.blink && !a.blink) param(5);
    if (a.fg != b.fg) param(b.fg);
    if (a.bg != b.bg) param(b.bg);
    s += 'm';
    return s;
}

void appendNumber(std::string& out, int n) {
    char buf[12];
    int len = 0;
    // Digits come out lowest first and are then copied backwards; testing at the end lets 0 still
    // yield one digit.
    do {
        buf[len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (len > 0) out += buf[--len];
}

}  // namespace lv
