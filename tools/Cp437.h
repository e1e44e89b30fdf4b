#pragma once
// Code page 437 and UTF-8: sources are UTF-8, card files hold code page 437
// bytes, and what lvtool prints for a person is UTF-8 again.

#include <cstdint>
#include <string>
#include <string_view>

namespace lv::tool {

// The code page 437 byte of a Unicode character, or -1 when the code page has
// none. Byte 0 has no character (write it as an escape).
int cp437FromUnicode(char32_t ch);

// The character that code page 437 shows for a byte; U+0000 for byte 0.
char32_t cp437ToUnicode(std::uint8_t byte);

// One UTF-8 character of text at pos: its code point and length in bytes, or
// a length of 0 for a malformed sequence (overlong, surrogate, cut off, beyond
// U+10FFFF).
struct Utf8Char {
    char32_t ch = 0;
    std::size_t length = 0;
};
Utf8Char utf8Decode(std::string_view text, std::size_t pos);

void utf8Append(std::string& out, char32_t ch);

}  // namespace lv::tool
