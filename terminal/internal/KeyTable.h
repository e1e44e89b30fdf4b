#pragma once
// What terminals send for the keys that have no single character, and the PC keys
// (base/KeyCodes.h) those sequences stand for. Plain data.

#include <cstddef>
#include <cstdint>

#include "base/KeyCodes.h"
#include "terminal/KeyKinds.h"

namespace lv {

// One sequence: intro, first parameter (0: none given, which also matches 1),
// final byte, the key and the modifiers the sequence itself implies. A second
// parameter, where given, adds xterm-style modifiers (1 + Shift 1, Alt 2, Ctrl 4).
struct KeySequence {
    SeqIntro intro;
    std::uint16_t param;
    char final;
    NamedKey key;
    std::uint8_t mods;
    std::uint8_t variants;
};
extern const KeySequence kKeySequences[];
extern const std::size_t kKeySequenceCount;

}  // namespace lv
