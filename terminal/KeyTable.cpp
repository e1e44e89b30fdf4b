#include "terminal/internal/KeyTable.h"

namespace lv {

namespace {
constexpr auto csi = SeqIntro::csi;
constexpr auto ss3 = SeqIntro::ss3;
constexpr auto bra = SeqIntro::csiBra;
using K = NamedKey;
constexpr std::uint8_t kNotLinux = kvAll & ~kvLinux;
constexpr std::uint8_t kNotPutty = kvAll & ~kvPutty;
}  // namespace

const KeySequence kKeySequences[] = {
    // Cursor keys: CSI in normal mode, SS3 in application mode; modifiers as CSI 1;5A.
    {csi, 0, 'A', K::up, 0, kvAll},
    {csi, 0, 'B', K::down, 0, kvAll},
    {csi, 0, 'C', K::right, 0, kvAll},
    {csi, 0, 'D', K::left, 0, kvAll},
    {ss3, 0, 'A', K::up, 0, kNotPutty},
    {ss3, 0, 'B', K::down, 0, kNotPutty},
    {ss3, 0, 'C', K::right, 0, kNotPutty},
    {ss3, 0, 'D', K::left, 0, kNotPutty},
    // PuTTY sends SS3 for Ctrl with a cursor key.
    {ss3, 0, 'A', K::up, kmCtrl, kvPutty},
    {ss3, 0, 'B', K::down, kmCtrl, kvPutty},
    {ss3, 0, 'C', K::right, kmCtrl, kvPutty},
    {ss3, 0, 'D', K::left, kmCtrl, kvPutty},
    // rxvt: Shift with CSI a-d, Ctrl with SS3 a-d.
    {csi, 0, 'a', K::up, kmShift, kvAll},
    {csi, 0, 'b', K::down, kmShift, kvAll},
    {csi, 0, 'c', K::right, kmShift, kvAll},
    {csi, 0, 'd', K::left, kmShift, kvAll},
    {ss3, 0, 'a', K::up, kmCtrl, kvAll},
    {ss3, 0, 'b', K::down, kmCtrl, kvAll},
    {ss3, 0, 'c', K::right, kmCtrl, kvAll},
    {ss3, 0, 'd', K::left, kmCtrl, kvAll},

    // Home and End: xterm CSI H/F or SS3 H/F; tmux, Linux, PuTTY CSI 1~/4~; rxvt CSI 7~/8~.
    {csi, 0, 'H', K::home, 0, kvAll},
    {ss3, 0, 'H', K::home, 0, kvAll},
    {csi, 0, 'F', K::end, 0, kvAll},
    {ss3, 0, 'F', K::end, 0, kvAll},
    {csi, 1, '~', K::home, 0, kvAll},
    {csi, 7, '~', K::home, 0, kvAll},
    {csi, 4, '~', K::end, 0, kvAll},
    {csi, 8, '~', K::end, 0, kvAll},
    {csi, 2, '~', K::ins, 0, kvAll},
    {csi, 3, '~', K::del, 0, kvAll},
    {csi, 5, '~', K::pgUp, 0, kvAll},
    {csi, 6, '~', K::pgDn, 0, kvAll},
    {csi, 0, 'E', K::centre, 0, kvAll},
    {ss3, 0, 'E', K::centre, 0, kvAll},
    {csi, 0, 'G', K::centre, 0, kvAll},
    {csi, 0, 'Z', K::shiftTab, 0, kvAll},

    // F1-F4: SS3 P-S (CSI 1;2P with modifiers), CSI 11~-14~ (rxvt, PuTTY),
    // CSI [A-[E for F1-F5 (Linux console).
    {ss3, 0, 'P', K::f1, 0, kvAll},
    {ss3, 0, 'Q', K::f2, 0, kvAll},
    {ss3, 0, 'R', K::f3, 0, kvAll},
    {ss3, 0, 'S', K::f4, 0, kvAll},
    {csi, 0, 'P', K::f1, 0, kvAll},
    {csi, 0, 'Q', K::f2, 0, kvAll},
    {csi, 0, 'R', K::f3, 0, kvAll},
    {csi, 0, 'S', K::f4, 0, kvAll},
    {csi, 11, '~', K::f1, 0, kvAll},
    {csi, 12, '~', K::f2, 0, kvAll},
    {csi, 13, '~', K::f3, 0, kvAll},
    {csi, 14, '~', K::f4, 0, kvAll},
    {csi, 15, '~', K::f5, 0, kvAll},
    {csi, 17, '~', K::f6, 0, kvAll},
    {csi, 18, '~', K::f7, 0, kvAll},
    {csi, 19, '~', K::f8, 0, kvAll},
    {csi, 20, '~', K::f9, 0, kvAll},
    {csi, 21, '~', K::f10, 0, kvAll},
    {csi, 23, '~', K::f11, 0, kvAll},
    {csi, 24, '~', K::f12, 0, kvAll},
    {bra, 0, 'A', K::f1, 0, kvAll},
    {bra, 0, 'B', K::f2, 0, kvAll},
    {bra, 0, 'C', K::f3, 0, kvAll},
    {bra, 0, 'D', K::f4, 0, kvAll},
    {bra, 0, 'E', K::f5, 0, kvAll},
    // F13-F20: Shift-F1 to Shift-F8 on the Linux console; Shift-F3 to Shift-F10
    // where Shift-F1 and Shift-F2 already give F11 and F12 (rxvt, PuTTY, VT220).
    {csi, 25, '~', K::f1, kmShift, kvLinux},
    {csi, 26, '~', K::f2, kmShift, kvLinux},
    {csi, 28, '~', K::f3, kmShift, kvLinux},
    {csi, 29, '~', K::f4, kmShift, kvLinux},
    {csi, 31, '~', K::f5, kmShift, kvLinux},
    {csi, 32, '~', K::f6, kmShift, kvLinux},
    {csi, 33, '~', K::f7, kmShift, kvLinux},
    {csi, 34, '~', K::f8, kmShift, kvLinux},
    {csi, 25, '~', K::f3, kmShift, kNotLinux},
    {csi, 26, '~', K::f4, kmShift, kNotLinux},
    {csi, 28, '~', K::f5, kmShift, kNotLinux},
    {csi, 29, '~', K::f6, kmShift, kNotLinux},
    {csi, 31, '~', K::f7, kmShift, kNotLinux},
    {csi, 32, '~', K::f8, kmShift, kNotLinux},
    {csi, 33, '~', K::f9, kmShift, kNotLinux},
    {csi, 34, '~', K::f10, kmShift, kNotLinux},

    // The keypad in application mode.
    {ss3, 0, 'p', K::kp0, 0, kvAll},
    {ss3, 0, 'q', K::kp1, 0, kvAll},
    {ss3, 0, 'r', K::kp2, 0, kvAll},
    {ss3, 0, 's', K::kp3, 0, kvAll},
    {ss3, 0, 't', K::kp4, 0, kvAll},
    {ss3, 0, 'u', K::kp5, 0, kvAll},
    {ss3, 0, 'v', K::kp6, 0, kvAll},
    {ss3, 0, 'w', K::kp7, 0, kvAll},
    {ss3, 0, 'x', K::kp8, 0, kvAll},
    {ss3, 0, 'y', K::kp9, 0, kvAll},
    {ss3, 0, 'n', K::kpDot, 0, kvAll},
    {ss3, 0, 'M', K::kpEnter, 0, kvAll},
    {ss3, 0, 'k', K::kpPlus, 0, kvAll},
    {ss3, 0, 'm', K::kpMinus, 0, kvAll},
    {ss3, 0, 'j', K::kpStar, 0, kvAll},
    {ss3, 0, 'o', K::kpSlash, 0, kvAll},
    {ss3, 0, 'X', K::kpEquals, 0, kvAll},
    {ss3, 0, 'l', K::kpComma, 0, kvAll},
};
const std::size_t kKeySequenceCount = sizeof(kKeySequences) / sizeof(kKeySequences[0]);

}  // namespace lv
