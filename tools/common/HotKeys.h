#pragma once
// Hot keys of the button bar: keys whose character code is 0, stored as their
// keyboard scan codes, named as a user reads them (Alt-C, F1, Shift-F3).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lv::tool {

// The scan code of a hot key name (case ignored, '-' or '+' between the parts),
// or of a raw scan code written 0xHH. Nothing for an unknown name.
std::optional<std::uint8_t> hotKeyScan(std::string_view name);

// The name of a scan code, or 0xHH for one that has no name.
std::string hotKeyName(std::uint8_t scan);

// Keys the viewer acts on itself (Shift-Tab, Alt-X, arrows, Home, PgUp, PgDn):
// a bar link never receives them.
bool hotKeyIsCommand(std::uint8_t scan);

}  // namespace lv::tool
