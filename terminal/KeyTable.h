#pragma once
// What terminals send for the keys that have no single character, and the PC
// key codes (scan code * 256 + character) those keys stand for. Plain data.

#include <cstddef>
#include <cstdint>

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

enum class NamedKey : std::uint8_t {
    up, down, left, right, home, end, pgUp, pgDn, ins, del, centre, shiftTab,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    kp0, kp1, kp2, kp3, kp4, kp5, kp6, kp7, kp8, kp9,
    kpDot, kpEnter, kpPlus, kpMinus, kpStar, kpSlash, kpEquals, kpComma,
    count
};

// PC codes of a key alone and with Shift, Ctrl or Alt; 0 where the PC has none.
struct NamedKeyCodes {
    std::uint16_t plain, shift, ctrl, alt;
};
extern const NamedKeyCodes kNamedKeyCodes[static_cast<std::size_t>(NamedKey::count)];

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

// US keyboard scan codes of the printable ASCII characters 20h-7Eh (index ch - 20h).
extern const std::uint8_t kAsciiScan[95];

}  // namespace lv
