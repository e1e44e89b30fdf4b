/*
 * Converts screen attributes and frame styles between their stored byte and the words or numbers a
 * user writes. Both parsers also take plain numbers through configNumber, and both return nothing
 * for text they cannot read. Names are compared exactly, in lower case. The position of a name in
 * its table is its value, so reordering a table changes what the names mean.
 */
#include "tools/config/internal/ConfigNames.h"

#include <array>

namespace lv::tool {
namespace {

// CGA colour order: the attribute's low nibble is the foreground, bits 4-6 the
// background, bit 7 blink.
constexpr std::array<std::string_view, 16> kColourNames = {
    "black",    "blue",      "green",      "cyan",      "red",      "magenta",
    "brown",    "grey",      "darkgrey",   "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",  "white",
};
constexpr std::uint8_t kBlink = 0x80;
constexpr std::string_view kBlinkPrefix = "blink-";
constexpr std::string_view kOn = "-on-";

struct MonoName {
    std::string_view name;
    std::uint8_t attr;
};
// How the monochrome adapter reads these four.
constexpr MonoName kMonoNames[] = {
    {"normal", 0x07}, {"bright", 0x0F}, {"reverse", 0x70}, {"underline", 0x01},
};

constexpr std::array<std::string_view, 5> kFrameStyles = {
    "none", "single", "double", "blank", "plain",
};
// Styles 5 to 15 have no name and are written as numbers.
constexpr long kMaxFrameStyle = 15;

std::optional<int> colourIndex(std::string_view name) {
    // Also read: the American spelling, and light grey by its full name.
    if (name == "gray" || name == "lightgrey" || name == "lightgray") name = "grey";
    if (name == "darkgray") name = "darkgrey";
    for (std::size_t i = 0; i < kColourNames.size(); ++i)
        if (kColourNames[i] == name) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace

// Takes decimal or 0x digits after an optional '-': "0x1F" gives 1 * 16 + 15 = 31. The whole text
// must be digits, so "-", "0x" and "12a" give nothing. The limit of 8 counts digits after the sign
// and prefix.
std::optional<long> configNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Far beyond every field's range, and short enough never to overflow.
    if (text.empty() || text.size() > 8) return std::nullopt;
    long value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * base + digit;
    }
    return negative ? -value : value;
}

std::optional<std::uint8_t> attrParse(std::string_view text, bool mono) {
    // A number out of range fails here and is not tried as a name.
    if (const auto n = configNumber(text)) {
        if (*n < 0 || *n > 0xFF) return std::nullopt;
        return static_cast<std::uint8_t>(*n);
    }
    if (mono)
        for (const auto& m : kMonoNames)
            if (m.name == text) return m.attr;
    std::uint8_t attr = 0;
    if (text.substr(0, kBlinkPrefix.size()) == kBlinkPrefix) {
        attr = kBlink;
        text.remove_prefix(kBlinkPrefix.size());
    }
    const auto on = text.find(kOn);
    if (on == std::string_view::npos) return std::nullopt;
    const auto fg = colourIndex(text.substr(0, on));
    const auto bg = colourIndex(text.substr(on + kOn.size()));
    // The background has three bits; 8 or more would spill into the blink bit.
    // "blink-yellow-on-blue" gives 0x80 | 1 << 4 | 14 = 0x9E.
    if (!fg || !bg || *bg > 7) return std::nullopt;
    return static_cast<std::uint8_t>(attr | *bg << 4 | *fg);
}

// In mono, an attribute outside the four names falls through to a colour pair, which attrParse
// also reads in mono. 0x1E becomes "yellow-on-blue".
std::string attrName(std::uint8_t attr, bool mono) {
    if (mono)
        for (const auto& m : kMonoNames)
            if (m.attr == attr) return std::string(m.name);
    std::string name = (attr & kBlink) ? std::string(kBlinkPrefix) : std::string();
    name += kColourNames[attr & 0x0F];
    name += kOn;
    name += kColourNames[(attr >> 4) & 0x07];
    return name;
}

std::optional<std::uint8_t> frameStyleParse(std::string_view text) {
    for (std::size_t i = 0; i < kFrameStyles.size(); ++i)
        if (kFrameStyles[i] == text) return static_cast<std::uint8_t>(i);
    const auto n = configNumber(text);
    if (!n || *n < 0 || *n > kMaxFrameStyle) return std::nullopt;
    return static_cast<std::uint8_t>(*n);
}

std::string frameStyleName(std::uint8_t style) {
    if (style < kFrameStyles.size()) return std::string(kFrameStyles[style]);
    return std::to_string(style);
}

}  // namespace lv::tool
