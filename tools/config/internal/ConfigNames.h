#pragma once
// The words lvtool config reads and writes for attribute bytes and frame styles:
// hexadecimal or decimal numbers, colour names such as white-on-blue, and the
// monochrome adapter's normal, bright, reverse and underline.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lv::tool {

// A whole number written in decimal or as 0x followed by hexadecimal digits,
// optionally with a leading '-'; nothing else (no blanks, no '+', no suffix).
std::optional<long> configNumber(std::string_view text);

// 0x.. or 0..255, FG-on-BG with FG one of the sixteen colour names and BG one of
// the first eight, optionally preceded by "blink-"; with mono also normal,
// bright, reverse and underline.
std::optional<std::uint8_t> attrParse(std::string_view text, bool mono);

// The name attrParse reads back to the same byte: the monochrome word where one
// fits (mono only), otherwise FG-on-BG.
std::string attrName(std::uint8_t attr, bool mono);

// none, single, double, blank, plain (single-line corners, '-' and '|' edges), or
// a number 0..15 (5..15 are drawn as single).
std::optional<std::uint8_t> frameStyleParse(std::string_view text);
std::string frameStyleName(std::uint8_t style);

}  // namespace lv::tool
