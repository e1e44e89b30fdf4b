#pragma once
// What terminals send for the keys that have no single character, and the PC keys
// (base/KeyCodes.h) those sequences stand for. Plain data.

#include <cstddef>
#include <cstdint>

#include "base/KeyCodes.h"

namespace lv {

// Terminal families whose key sequences disagree somewhere.
enum KeyVariant : std::uint8_t {
    kvXterm = 1,
    kvTmux = 2,
    kvLinux = 4,
    kvRxvt = 8,
    kvPutty = 16,
    kvAll = 31,
};

enum KeyMod : std::uint8_t { kmShift = 1, kmAlt = 2, kmCtrl = 4 };

// How a sequence begins after ESC.
enum class SeqIntro : std::uint8_t {
    csi,      // ESC [ params final
    ss3,      // ESC O final
    csiBra,   // ESC [ [ final (the Linux console's F1-F5)
};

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
