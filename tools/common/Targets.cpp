/*
 * Looks link commands up by code or by exact name in kLinkCommandNames, the first match winning,
 * and escapes hidden text for a source.
 */
#include "tools/common/Targets.h"

#include "base/LinkCommand.h"

namespace lv::tool {

std::optional<std::string> commandName(std::int16_t code) {
    for (const auto& c : kLinkCommandNames) {
        if (c.code == code) return std::string(c.name);
    }
    return std::nullopt;
}

std::optional<std::int16_t> commandCode(std::string_view name) {
    for (const auto& c : kLinkCommandNames) {
        if (name == c.name) return c.code;
    }
    return std::nullopt;
}

std::string escapeTarget(const std::string& hidden) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : hidden) {
        // Unsigned, because a plain char may be negative from 0x80 up and would then index outside
        // kHex; byte 0xE9 becomes \xE9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E) {
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
            continue;
        }
        if (c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace lv::tool
