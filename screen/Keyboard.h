#pragma once
// Keystrokes as 16-bit codes: scan code * 256 + character code.

#include <cstdint>

namespace lv {

constexpr std::uint16_t kKeyEnter = 0x1C0D;
constexpr std::uint16_t kKeyEsc = 0x011B;
constexpr std::uint16_t kKeyTab = 0x0F09;
constexpr std::uint16_t kKeyShiftTab = 0x0F00;
constexpr std::uint16_t kKeyBackspace = 0x0E08;
constexpr std::uint16_t kKeyAltX = 0x2D00;

// Waits for the next keystroke; upper nonzero turns a to z in the low byte into A to Z.
std::uint16_t keyWait(std::int16_t upper);

}  // namespace lv
