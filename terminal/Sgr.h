#pragma once
// The look of a PC attribute byte (colours, intensity, blink) as SGR sequences,
// for terminals of 16, 8 or no colours.

#include <cstdint>
#include <string>

namespace lv {

enum class ColourDepth : std::uint8_t { mono, eight, sixteen };

// CGA numbers the eight base colours in another order than SGR 30-37 (blue is 1 in
// one, 4 in the other; brown 6 against yellow 3). The swap is its own inverse, so
// this table turns either order into the other.
constexpr int kColourOrderSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// 07h: the terminal's own colours (SGR reset).
constexpr std::uint8_t kNormalAttr = 0x07;

// On a monochrome adapter: no foreground and no background, the cell shows nothing.
bool monoHidden(std::uint8_t attr);

// The SGR parameters that give the terminal's own colours the look of attr ("1;31;44"),
// empty for kNormalAttr and for a monochrome attribute that shows nothing.
std::string sgrParams(std::uint8_t attr, ColourDepth depth);

// The SGR sequence that sets the look of attr from any state: a reset, then sgrParams.
std::string sgrFor(std::uint8_t attr, ColourDepth depth);

// The shortest change from the look of one colour attribute to another's
// (neither 07h, which is the terminal's own colours and needs a reset).
std::string sgrChange(std::uint8_t from, std::uint8_t to, ColourDepth depth);

// n (0 or more) in decimal.
void appendNumber(std::string& out, int n);

}  // namespace lv
