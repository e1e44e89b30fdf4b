#pragma once
// Keystrokes as 16-bit codes (base/KeyCodes.h): waiting for them, upper-casing them.

#include <cstdint>

#include "base/KeyCodes.h"
#include "pc/PcInput.h"

namespace lv {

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
