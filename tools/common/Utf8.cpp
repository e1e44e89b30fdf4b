/*
 * Decodes a single UTF-8 character strictly, returning length 0 for whatever is not well formed.
 */
#include "tools/common/Utf8.h"

namespace lv::tool {

Utf8Char utf8Decode(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return {};
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t len;
    char32_t ch;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, ch = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, ch = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, ch = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte, or F8 and above, cannot start a character.
        return {};
    }
    if (text.size() - pos < len) return {};
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) return {};
        // C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
        ch = ch << 6 | (b & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return {};
    return {ch, len};
}

}  // namespace lv::tool
