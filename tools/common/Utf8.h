#pragma once
// Reading UTF-8 source text one character at a time, with its length, so that
// columns in messages count characters.

#include <cstddef>
#include <string_view>

namespace lv::tool {

// One UTF-8 character of text at pos: its code point and length in bytes, or
// a length of 0 for a malformed sequence (overlong, surrogate, cut off, beyond
// U+10FFFF).
struct Utf8Char {
    char32_t ch = 0;
    std::size_t length = 0;
};
Utf8Char utf8Decode(std::string_view text, std::size_t pos);

}  // namespace lv::tool
