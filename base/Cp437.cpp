/*
 * Translates character bytes of the PC screen to Unicode, UTF-8 or ASCII, and Unicode back to
 * bytes. Forward lookups index one table for bytes below 20h and another from 80h up; 7Fh is
 * handled apart and the remaining bytes stand for themselves. Reverse lookups scan the same
 * Unicode tables and then short alias lists, so both directions rest on one set of data. The UTF-8
 * forms are encoded once, on first use, and then served as views into that store.
 */
#include "base/Cp437.h"

#include <array>

namespace lv {

namespace {

constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Indexed by the byte minus 80h: byte E1h is entry 61h, U+00DF.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Stand-ins: the base letter of an accented one, + | - for box drawing, # for blocks.
constexpr char kAsciiLow[] = " oo*****oooMFdd*><|!PS_|^v><L-^v";
// Must keep the order of kHigh, as both are indexed alike: byte 90h takes entry 10h, here E for
// U+00C9.
constexpr char kAsciiHigh[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFOOdoone"
    "=+><||/~o..vn2# ";
// Each size counts the closing NUL, so a character dropped or added in either string stops the
// build.
static_assert(sizeof(kAsciiLow) == 33 && sizeof(kAsciiHigh) == 129);

// Look-alikes that other character sets use for the same glyph.
struct Alias {
    char32_t cp;
    std::uint8_t ch;
};
// What editors and keyboards produce for a glyph of the code page itself.
constexpr Alias kEquivalents[] = {
    {0x03B2, 0xE1},  // beta for sharp s
    {0x03BC, 0xE6},  // mu for micro
    {0x2126, 0xEA},  // ohm for omega
};
// Further shapes that only resemble a glyph: good enough for a typed key.
constexpr Alias kLookAlikes[] = {
    {0x2211, 0xE4},  // n-ary sum for sigma
    {0x2205, 0xED},  // empty set for phi
    {0x2208, 0xEE},  // element of for epsilon
    {0x00F0, 0xEB},  // eth for delta
    {0x2713, 0xFB},  // check mark for square root
    {0x25CF, 0x07},  // black circle for bullet
};

struct Utf8Table {
    // Four bytes are enough: every code point in the tables is below 10000h and so takes at most
    // three.
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<std::uint8_t, 256> len{};
    Utf8Table() {
        for (int i = 0; i < 256; ++i) {
            std::string s;
            appendUtf8(s, cp437ToUnicode(static_cast<std::uint8_t>(i)));
            len[i] = static_cast<std::uint8_t>(s.size());
            for (std::size_t k = 0; k < s.size(); ++k) bytes[i][k] = s[k];
        }
    }
};

// A function-local static is built on the first call and lives until the program exits, so the
// views cp437Utf8 hands out stay valid.
const Utf8Table& utf8Table() {
    static const Utf8Table table;
    return table;
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t ch) {
    if (ch < 0x20) return kLow[ch];
    if (ch == 0x7F) return 0x2302;
    if (ch < 0x80) return ch;
    return kHigh[ch - 0x80];
}

std::string_view cp437Utf8(std::uint8_t ch) {
    const Utf8Table& t = utf8Table();
    return {t.bytes[ch].data(), t.len[ch]};
}

char cp437Ascii(std::uint8_t ch) {
    if (ch < 0x20) return kAsciiLow[ch];
    if (ch == 0x7F) return '^';
    if (ch < 0x80) return static_cast<char>(ch);
    return kAsciiHigh[ch - 0x80];
}

int unicodeToCp437Exact(char32_t cp) {
    // U+007F is left out because byte 7Fh shows U+2302; like the control codes, it falls through
    // to -1.
    if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
    if (cp == 0x2302) return 0x7F;
    for (int i = 0; i < 128; ++i)
        if (kHigh[i] == cp) return 0x80 + i;
    // Starts at 1 because entry 0 is a blank, already answered as 20h above.
    for (int i = 1; i < 32; ++i)
        if (kLow[i] == cp) return i;
    for (const Alias& a : kEquivalents)
        if (a.cp == cp) return a.ch;
    return -1;
}

// The exact search goes first, so a resemblance is tried only for a code point without a byte of
// its own.
int unicodeToCp437(char32_t cp) {
    const int exact = unicodeToCp437Exact(cp);
    if (exact >= 0) return exact;
    for (const Alias& a : kLookAlikes)
        if (a.cp == cp) return a.ch;
    return -1;
}

void appendUtf8(std::string& out, char32_t cp) {
    // Surrogates and values past the end of Unicode have no valid UTF-8 form; U+FFFD replaces them
    // and takes the three-byte branch.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 gives C3 A9: the top five bits, then the low six.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+2302 gives E2 8C 82.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace lv
