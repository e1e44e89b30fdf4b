#pragma once
// PC key codes as the keyboard firmware gives them: scan code * 256 + character code,
// 0 in the low byte for a key without a character. The viewer acts on them, the
// terminal makes them from what it reads, and card files keep hot keys as scan codes.

#include <cstddef>
#include <cstdint>

namespace lv {

constexpr std::uint16_t keyCode(std::uint8_t scan, std::uint8_t ch = 0) {
    return static_cast<std::uint16_t>(scan << 8 | ch);
}

constexpr std::uint8_t keyScan(std::uint16_t code) { return static_cast<std::uint8_t>(code >> 8); }

// US keyboard scan codes of the printable ASCII characters 20h-7Eh (index ch - 20h).
inline constexpr std::uint8_t kAsciiScan[95] = {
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

// The scan code of the key that types ch, a printable ASCII character.
constexpr std::uint8_t asciiScan(char ch) { return kAsciiScan[static_cast<std::uint8_t>(ch) - 0x20]; }

// The key code of ch typed alone (or with Shift, as its character says).
constexpr std::uint16_t asciiKey(char ch) {
    return keyCode(asciiScan(ch), static_cast<std::uint8_t>(ch));
}

// The scan code a key has with Alt: the digit row (1 to =, 02h-0Dh) has codes of its
// own, 78h-83h; every other key keeps its own.
constexpr std::uint8_t altScan(std::uint8_t scan) {
    return scan >= 0x02 && scan <= 0x0D ? static_cast<std::uint8_t>(scan + 0x76) : scan;
}

// Keys outside the ASCII table.
constexpr std::uint8_t kScanEsc = 0x01;
constexpr std::uint8_t kScanBackspace = 0x0E;
constexpr std::uint8_t kScanTab = 0x0F;
constexpr std::uint8_t kScanEnter = 0x1C;

// The keys the viewer acts on; letters as they arrive upper-cased.
constexpr std::uint16_t kKeyEsc = keyCode(kScanEsc, 0x1B);
constexpr std::uint16_t kKeyBackspace = keyCode(kScanBackspace, 0x08);
constexpr std::uint16_t kKeyShiftTab = keyCode(kScanTab);
constexpr std::uint16_t kKeyTab = keyCode(kScanTab, 0x09);
constexpr std::uint16_t kKeyAltTab = 0xA500;
constexpr std::uint16_t kKeyQ = asciiKey('Q');
constexpr std::uint16_t kKeyE = asciiKey('E');
constexpr std::uint16_t kKeyP = asciiKey('P');
constexpr std::uint16_t kKeyEnter = keyCode(kScanEnter, 0x0D);
constexpr std::uint16_t kKeyH = asciiKey('H');
constexpr std::uint16_t kKeyAltX = keyCode(asciiScan('X'));
constexpr std::uint16_t kKeyN = asciiKey('N');
constexpr std::uint16_t kKeySpace = asciiKey(' ');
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
constexpr std::uint16_t kKeyI = asciiKey('I');
constexpr std::uint16_t kKeySlash = asciiKey('/');
constexpr std::uint16_t kKeyF1 = 0x3B00;
constexpr std::uint16_t kKeyF3 = 0x3D00;
constexpr std::uint16_t kKeyShiftF3 = 0x5600;
constexpr std::uint16_t kKeyEnd = 0x4F00;
constexpr std::uint16_t kKeyQuestion = asciiKey('?');
constexpr std::uint16_t kKeyLess = asciiKey('<');
constexpr std::uint16_t kKeyGreater = asciiKey('>');
constexpr std::uint16_t kKeyBracketOpen = asciiKey('[');
constexpr std::uint16_t kKeyBracketClose = asciiKey(']');
constexpr std::uint16_t kKeyCtrlR = keyCode(asciiScan('R'), 0x12);
// Letters whose case matters (less's g and G), as typed.
constexpr std::uint16_t kKeySmallG = asciiKey('g');
constexpr std::uint16_t kKeyCapitalG = asciiKey('G');
// Letters that act in either case, upper-cased.
constexpr std::uint16_t kKeyD = asciiKey('D');
constexpr std::uint16_t kKeyL = asciiKey('L');
constexpr std::uint16_t kKeyT = asciiKey('T');
constexpr std::uint16_t kKeyU = asciiKey('U');

// The keys that have no character of their own, or another one on the keypad.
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

inline const NamedKeyCodes& namedKeyCodes(NamedKey key) {
    return kNamedKeyCodes[static_cast<std::size_t>(key)];
}

}  // namespace lv
