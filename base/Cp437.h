#pragma once
// Code page 437, the character set of the PC text screen, and its Unicode glyphs.

#include <cstdint>
#include <string>
#include <string_view>

namespace lv {

// The glyph a PC shows for a byte: box drawing, accents, and the pictures of
// the control bytes 01h-1Fh and 7Fh. 00h shows as a blank.
char32_t cp437ToUnicode(std::uint8_t ch);

// The same glyph as UTF-8.
std::string_view cp437Utf8(std::uint8_t ch);

// A printable ASCII character (20h-7Eh) standing in for the glyph, for
// terminals that do not speak UTF-8.
char cp437Ascii(std::uint8_t ch);

// The byte whose glyph is cp, or -1; beta, mu and the ohm sign count as the code
// page's sharp s, micro and omega. 00h is never returned: a blank is 20h.
int unicodeToCp437Exact(char32_t cp);

// The same, taking further shapes that merely resemble a glyph (for typed keys).
int unicodeToCp437(char32_t cp);

void appendUtf8(std::string& out, char32_t cp);

}  // namespace lv
