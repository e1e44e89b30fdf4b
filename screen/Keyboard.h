#pragma once
// Keystrokes as 16-bit codes: scan code * 256 + character code.

#include <cstdint>

#include "pc/PcInput.h"

namespace lv {

// The keys the viewer acts on; letters as they arrive upper-cased.
constexpr std::uint16_t kKeyEsc = 0x011B;
constexpr std::uint16_t kKeyBackspace = 0x0E08;
constexpr std::uint16_t kKeyShiftTab = 0x0F00;
constexpr std::uint16_t kKeyTab = 0x0F09;
constexpr std::uint16_t kKeyQ = 0x1051;
constexpr std::uint16_t kKeyE = 0x1245;
constexpr std::uint16_t kKeyP = 0x1950;
constexpr std::uint16_t kKeyEnter = 0x1C0D;
constexpr std::uint16_t kKeyH = 0x2348;
constexpr std::uint16_t kKeyAltX = 0x2D00;
constexpr std::uint16_t kKeyN = 0x314E;
constexpr std::uint16_t kKeySpace = 0x3920;
constexpr std::uint16_t kKeyHome = 0x4700;
constexpr std::uint16_t kKeyUp = 0x4800;
constexpr std::uint16_t kKeyPad8 = 0x4838;   // keypad keys with Num Lock on
constexpr std::uint16_t kKeyPgUp = 0x4900;
constexpr std::uint16_t kKeyPad9 = 0x4939;
constexpr std::uint16_t kKeyLeft = 0x4B00;
constexpr std::uint16_t kKeyPad4 = 0x4B34;
constexpr std::uint16_t kKeyRight = 0x4D00;
constexpr std::uint16_t kKeyPad6 = 0x4D36;
constexpr std::uint16_t kKeyDown = 0x5000;
constexpr std::uint16_t kKeyPad2 = 0x5032;
constexpr std::uint16_t kKeyPgDn = 0x5100;
constexpr std::uint16_t kKeyPad3 = 0x5133;
// Keys beyond the viewer's first table.
constexpr std::uint16_t kKeyI = 0x1749;
constexpr std::uint16_t kKeySlash = 0x352F;
constexpr std::uint16_t kKeyF1 = 0x3B00;
constexpr std::uint16_t kKeyF3 = 0x3D00;
constexpr std::uint16_t kKeyShiftF3 = 0x5600;
constexpr std::uint16_t kKeyEnd = 0x4F00;
constexpr std::uint16_t kKeyQuestion = 0x353F;
constexpr std::uint16_t kKeyLess = 0x333C;       // <
constexpr std::uint16_t kKeyGreater = 0x343E;    // >
constexpr std::uint16_t kKeyBracketOpen = 0x1A5B;
constexpr std::uint16_t kKeyBracketClose = 0x1B5D;
constexpr std::uint16_t kKeyCtrlR = 0x1312;
// Letters whose case matters (less's g and G), as typed.
constexpr std::uint16_t kKeySmallG = 0x2267;
constexpr std::uint16_t kKeyCapitalG = 0x2247;
// Letters that act in either case, upper-cased.
constexpr std::uint16_t kKeyD = 0x2044;
constexpr std::uint16_t kKeyL = 0x264C;
constexpr std::uint16_t kKeyT = 0x1454;
constexpr std::uint16_t kKeyU = 0x1655;

// a to z in the low byte as A to Z.
std::uint16_t keyUpperCase(std::uint16_t code);

// Waits for the next keystroke; upper nonzero turns a to z in the low byte into A to Z.
// Mouse reports and resizes that come first are passed over.
std::uint16_t keyWait(std::int16_t upper);

// A keystroke, a mouse report or a change of the display's size (then key is 0).
struct Input {
    std::uint16_t key = 0;
    bool isMouse = false;
    bool resized = false;
    MouseEvent mouse;
};

// Waits for the next keystroke (upper-cased as by keyWait), mouse report or resize.
Input inputWait(std::int16_t upper);

}  // namespace lv
