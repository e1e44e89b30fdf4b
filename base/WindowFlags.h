#pragma once
// The flags a window is opened with, as the configuration block stores them for the
// card window: bits 0-3 the frame style, bit 8 save-under; the other bits are carried
// without effect.

#include <cstdint>

namespace lv {

constexpr std::uint16_t kFrameStyleMask = 0x000F;
constexpr std::uint16_t kSaveUnder = 0x0100;

}  // namespace lv
