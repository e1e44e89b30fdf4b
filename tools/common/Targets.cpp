#include "tools/common/Targets.h"

namespace lv::tool {

namespace {

struct Command {
    const char* name;
    std::int16_t code;
};
constexpr Command kCommands[] = {{"stay", -1}, {"first", -2}, {"back", -3}, {"forward", -4},
                                 {"quit", -6}, {"prev", -7},  {"next", -8}};

}  // namespace

std::optional<std::string> commandName(std::int16_t code) {
    for (const auto& c : kCommands) {
        if (c.code == code) return c.name;
    }
    return std::nullopt;
}

std::optional<std::int16_t> commandCode(std::string_view name) {
    for (const auto& c : kCommands) {
        if (name == c.name) return c.code;
    }
    return std::nullopt;
}

std::string escapeTarget(const std::string& hidden) {
    std::string out;
    for (char c : hidden) {
        if (c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace lv::tool
