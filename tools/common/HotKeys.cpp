/*
 * Translates between hot key names and scan codes through one table, built on first use and
 * searched from the front in both directions. Names are matched loosely on the way in and given
 * back in the table's spelling on the way out. A scan code without a name is written as 0xHH, a
 * form hotKeyScan also takes, so it reads back whatever hotKeyName writes.
 */
#include "tools/common/HotKeys.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "base/KeyCodes.h"
#include "tools/common/HexDigit.h"

namespace lv::tool {
namespace {

struct Named {
    std::string name;
    std::uint8_t scan;
};

const std::vector<Named>& names() {
    static const std::vector<Named> table = [] {
        std::vector<Named> t;
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            t.push_back({std::string("Alt-") + letter, asciiScan(letter)});
        }
        // Alt with a letter reports the letter key's own scan code, but Alt with a top-row digit
        // reports a different one, hence altScan here.
        for (char digit = '0'; digit <= '9'; ++digit) {
            t.push_back({std::string("Alt-") + digit, altScan(asciiScan(digit))});
        }
        constexpr struct {
            const char* prefix;
            std::uint16_t NamedKeyCodes::*code;
        } kFunction[] = {{"", &NamedKeyCodes::plain}, {"Shift-", &NamedKeyCodes::shift},
                         {"Ctrl-", &NamedKeyCodes::ctrl}, {"Alt-", &NamedKeyCodes::alt}};
        for (const auto& f : kFunction) {
            for (int n = 1; n <= 12; ++n) {
                // Needs f1 to f12 to be consecutive in NamedKey: n = 3 gives f1 + 2.
                const auto key = static_cast<NamedKey>(static_cast<int>(NamedKey::f1) + n - 1);
                t.push_back({std::string(f.prefix) + "F" + std::to_string(n),
                             keyScan(namedKeyCodes(key).*f.code)});
            }
        }
        t.push_back({"End", keyScan(namedKeyCodes(NamedKey::end).plain)});
        t.push_back({"Ins", keyScan(namedKeyCodes(NamedKey::ins).plain)});
        t.push_back({"Del", keyScan(namedKeyCodes(NamedKey::del).plain)});
        return t;
    }();
    return table;
}

// The '+' is accepted only where the table's name has '-', so "alt+c" matches "Alt-C". Equal sizes
// keep both indexes in range.
bool sameName(std::string_view written, std::string_view name) {
    if (written.size() != name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char w = written[i];
        if (name[i] == '-' && (w == '-' || w == '+')) continue;
        if (std::toupper(static_cast<unsigned char>(w)) !=
            std::toupper(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::uint8_t> hotKeyScan(std::string_view name) {
    // Exactly two digits are needed: "0x3B" gives 3 * 16 + 11 = 59, while "0x3" goes on to the
    // names and matches none.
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

bool hotKeyIsCommand(std::uint8_t scan) {
    for (const std::uint16_t key : {kKeyShiftTab, kKeyAltX, kKeyHome, kKeyUp, kKeyPgUp, kKeyLeft,
                                    kKeyRight, kKeyDown, kKeyPgDn}) {
        if (keyScan(key) == scan) return true;
    }
    return false;
}

}  // namespace lv::tool
