#pragma once
// The configuration block: every setting of the viewer, kept in the program's own
// initialised data behind a signature so that `lvtool config` can find it in the
// program file and rewrite it. The viewer reads it in place and keeps its current
// settings there while it runs; nothing is ever written back to the file.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "setup/StartRequest.h"

namespace lv {

static_assert(std::endian::native == std::endian::little,
              "the configuration block is laid out little-endian in the program file");

constexpr std::size_t kConfigSignatureSize = 7;  // "%(@#@)" and a zero byte
constexpr std::size_t kConfigProductSize = 12;   // "Lanternview" and a zero byte
constexpr std::size_t kColourSetSize = 7;

// What start-up makes of displaySelect (any other value: automatic) and historySize.
constexpr std::int16_t kDisplayAuto = 1;
constexpr std::int16_t kDisplayMono = 2;
constexpr std::int16_t kDisplayColour = 3;
constexpr std::int16_t kHistoryMin = 2;
constexpr std::int16_t kHistoryMax = 1500;
constexpr std::int16_t kHistoryDefault = 25;  // for a stored size outside the range
// What the viewer's screen is (the screen field; any other value: automatic): the
// terminal's size for files with the fill mark, else 80 x 25; always 80 x 25; always
// the terminal's size, every card window as large as it.
constexpr std::uint8_t kScreenAuto = 0;
constexpr std::uint8_t kScreenClassic = 1;
constexpr std::uint8_t kScreenTerminal = 2;
// The same type as the window system's ColourSet, so the sets are passed as they lie.
using ConfigColours = std::array<std::uint8_t, kColourSetSize>;
static_assert(sizeof(ConfigColours) == kColourSetSize && alignof(ConfigColours) == 1);

// Packed: read the integer fields by value, never through a reference or pointer.
#pragma pack(push, 1)
struct ConfigBlock {
    char signature[kConfigSignatureSize];
    char product[kConfigProductSize];
    ConfigColours colours;   // card window on a colour display
    std::uint16_t winFlags;  // bits 0-3 frame style, bit 8 save-under
    ConfigColours monoColours;
    std::uint16_t monoWinFlags;
    std::int16_t displaySelect;  // 2 monochrome, 3 colour, else by video mode
    std::uint16_t reserved39;
    std::uint16_t snow;  // low byte non-zero: synchronise with the retrace
    std::uint16_t reserved43;
    std::uint16_t reserved45;
    std::uint16_t reserved47;
    std::int16_t historySize;
    StoredStartRequest start;
    std::uint8_t screen;  // kScreenAuto and its kin; 0 in a block written before the setting
    std::uint8_t reserved216;
};
#pragma pack(pop)

static_assert(sizeof(ConfigBlock) == 217);
static_assert(offsetof(ConfigBlock, signature) == 0);
static_assert(offsetof(ConfigBlock, product) == 7);
static_assert(offsetof(ConfigBlock, colours) == 19);
static_assert(offsetof(ConfigBlock, winFlags) == 26);
static_assert(offsetof(ConfigBlock, monoColours) == 28);
static_assert(offsetof(ConfigBlock, monoWinFlags) == 35);
static_assert(offsetof(ConfigBlock, displaySelect) == 37);
static_assert(offsetof(ConfigBlock, reserved39) == 39);
static_assert(offsetof(ConfigBlock, snow) == 41);
static_assert(offsetof(ConfigBlock, reserved43) == 43);
static_assert(offsetof(ConfigBlock, reserved45) == 45);
static_assert(offsetof(ConfigBlock, reserved47) == 47);
static_assert(offsetof(ConfigBlock, historySize) == 49);
static_assert(offsetof(ConfigBlock, start) == 51);
static_assert(offsetof(ConfigBlock, start.file) == 55);
static_assert(offsetof(ConfigBlock, start.keyword) == 135);
static_assert(offsetof(ConfigBlock, screen) == 215);

// The one block, exactly as it lies in the program file.
extern ConfigBlock config;

// Tests: put back the values the program file holds.
void configReset();

}  // namespace lv
