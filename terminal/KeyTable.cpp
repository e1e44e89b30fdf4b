#include "terminal/KeyTable.h"

namespace lv {

namespace {
constexpr auto csi = SeqIntro::csi;
constexpr auto ss3 = SeqIntro::ss3;
constexpr auto bra = SeqIntro::csiBra;
using K = NamedKey;
constexpr std::uint8_t kNotLinux = kvAll & ~kvLinux;
constexpr std::uint8_t kNotPutty = kvAll & ~kvPutty;
}  // namespace

const NamedKeyCodes kNamedKeyCodes[static_cast<std::size_t>(NamedKey::count)] = {
    {0x4800, 0x4800, 0x8D00, 0x9800},  // up
    {0x5000, 0x5000, 0x9100, 0xA000},  // down
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // right
    {0x4700, 0x4700, 0x7700, 0x9700},  // home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // end
    {0x4900, 0x4900, 0x8400, 0x9900},  // pgUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // pgDn
    {0x5200, 0x5200, 0x9200, 0xA200},  // ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // del
    {0x4C00, 0x4C00, 0x8F00, 0x0000},  // centre (keypad 5 without Num Lock)
    {0x0F00, 0x0F00, 0x9400, 0xA500},  // shiftTab
    {0x3B00, 0x5400, 0x5E00, 0x6800},  // f1
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},  // f10
    {0x8500, 0x8700, 0x8900, 0x8B00},  // f11
    {0x8600, 0x8800, 0x8A00, 0x8C00},  // f12
    // Keypad digits as with Num Lock on; with Ctrl the PC gives the cursor key's code.
    {0x5230, 0x5230, 0x9200, 0x0000},  // kp0
    {0x4F31, 0x4F31, 0x7500, 0x0000},
    {0x5032, 0x5032, 0x9100, 0x0000},
    {0x5133, 0x5133, 0x7600, 0x0000},
    {0x4B34, 0x4B34, 0x7300, 0x0000},
    {0x4C35, 0x4C35, 0x8F00, 0x0000},
    {0x4D36, 0x4D36, 0x7400, 0x0000},
    {0x4737, 0x4737, 0x7700, 0x0000},
    {0x4838, 0x4838, 0x8D00, 0x0000},
    {0x4939, 0x4939, 0x8400, 0x0000},  // kp9
    {0x532E, 0x532E, 0x9300, 0x0000},  // kpDot
    {0x1C0D, 0x1C0D, 0x1C0A, 0xA600},  // kpEnter
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00},  // kpPlus
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},  // kpMinus
    {0x372A, 0x372A, 0x9600, 0x3700},  // kpStar
    {0x352F, 0x352F, 0x9500, 0xA400},  // kpSlash
    {0x0D3D, 0x0D3D, 0x0000, 0x8300},  // kpEquals
    {0x332C, 0x332C, 0x0000, 0x3300},  // kpComma
};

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

const std::uint8_t kAsciiScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 - 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A - G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H - O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P - W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a - g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h - o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p - w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

}  // namespace lv
