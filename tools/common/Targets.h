#pragma once
// Link targets as the source writes them: #name, !command, =hidden text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lv::tool {

// The command name of a code (!first ...), or nothing for a code without one.
std::optional<std::string> commandName(std::int16_t code);

// The code of a command name, or nothing.
std::optional<std::int16_t> commandCode(std::string_view name);

// Hidden text written for a source: ')' and '\' escaped, a byte that is not
// printable ASCII as \xHH.
std::string escapeTarget(const std::string& hidden);

}  // namespace lv::tool
