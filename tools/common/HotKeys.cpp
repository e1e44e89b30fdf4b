/*
 * Translates between hot key names and scan codes through one table, searched from the start in
 * both directions. A code without a name is written as 0xHH, which the name lookup reads back, so
 * every code survives the round trip. Which keys the viewer keeps for itself is a separate fixed
 * list, independent of the table.
 */
#include "tools/common/HotKeys.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "tools/common/HexDigit.h"

namespace lv::tool {
namespace {

struct Named {
    std::string name;
    std::uint8_t scan;
};

// Built on the first call and shared by both lookups. No scan code occurs twice in it, so a code
// has at most one name.
const std::vector<Named>& names() {
    static const std::vector<Named> table = [] {
        std::vector<Named> t;
        // Scan codes of the letter keys, A to Z.
        constexpr std::uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,
                                               0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31,
                                               0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16,
                                               0x2F, 0x11, 0x2D, 0x15, 0x2C};
        for (int i = 0; i < 26; ++i) {
            t.push_back({std::string("Alt-") + static_cast<char>('A' + i), kLetters[i]});
        }
        // Alt with the digit row gives 78h (Alt-1) to 81h (Alt-0).
        for (int d = 0; d <= 9; ++d) {
            // Alt-1 is 0x77 + 1 = 0x78 and Alt-9 is 0x80; Alt-0 comes after them at 0x81, not
            // before.
            t.push_back({"Alt-" + std::to_string(d),
                         static_cast<std::uint8_t>(d == 0 ? 0x81 : 0x77 + d)});
        }
        // F11 and F12 need a base of their own, as their codes do not follow on from F10.
        const struct {
            const char* prefix;
            std::uint8_t f1;   // F1 to F10
            std::uint8_t f11;  // F11, F12
        } kFunction[] = {{"", 0x3B, 0x85}, {"Shift-", 0x54, 0x87},
                         {"Ctrl-", 0x5E, 0x89}, {"Alt-", 0x68, 0x8B}};
        for (const auto& f : kFunction) {
            for (int n = 1; n <= 12; ++n) {
                // Shift-F3 is 0x54 + 3 - 1 = 0x56; Alt-F12 is 0x8B + 12 - 11 = 0x8C.
                const int scan = n <= 10 ? f.f1 + n - 1 : f.f11 + n - 11;
                t.push_back({std::string(f.prefix) + "F" + std::to_string(n),
                             static_cast<std::uint8_t>(scan)});
            }
        }
        t.push_back({"End", 0x4F});
        t.push_back({"Ins", 0x52});
        t.push_back({"Del", 0x53});
        return t;
    }();
    return table;
}

bool sameName(std::string_view written, std::string_view name) {
    if (written.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char w = written[i];
        // A '-' in the table's name also accepts '+', so "alt+c" matches "Alt-C".
        if (name[i] == '-' && (w == '-' || w == '+')) continue;
        // toupper is undefined for negative values, which a plain char above 0x7F may have.
        if (std::toupper(static_cast<unsigned char>(w)) !=
            std::toupper(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::uint8_t> hotKeyScan(std::string_view name) {
    // Exactly two digits are needed: "0x3B" gives 3 * 16 + 11 = 59, the code of F1. A bad digit
    // gives nothing, without a try at the names.
    if (name.size() == 4 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        const int hi = hexDigitValue(name[2]);
        const int lo = hexDigitValue(name[3]);
        if (hi >= 0 && lo >= 0) return static_cast<std::uint8_t>(hi * 16 + lo);
        return std::nullopt;
    }
    for (const auto& n : names()) {
        if (sameName(name, n.name)) return n.scan;
    }
    return std::nullopt;
}

std::string hotKeyName(std::uint8_t scan) {
    for (const auto& n : names()) {
        if (n.scan == scan) return n.name;
    }
    char raw[8];
    std::snprintf(raw, sizeof raw, "0x%02X", scan);
    return raw;
}

// A command key may still have a name: Alt-X is in the table, yet counts as a command here.
bool hotKeyIsCommand(std::uint8_t scan) {
    switch (scan) {
    case 0x0F:  // Shift-Tab
    case 0x2D:  // Alt-X
    case 0x47:  // Home
    case 0x48:  // Up
    case 0x49:  // PgUp
    case 0x4B:  // Left
    case 0x4D:  // Right
    case 0x50:  // Down
    case 0x51:  // PgDn
        return true;
    default:
        return false;
    }
}

}  // namespace lv::tool
