#pragma once
// A card text as the user sees it, line by line: the characters of plain text and
// of links, without the link marks, their targets and their hidden texts.

#include <cstdint>
#include <string>

#include "codec/Decoder.h"

namespace lv {

// After a link start from d: reads the link's target (two symbols, low
// byte first) and its hidden text up to its terminator (a symbol of 128 or more).
// The target, or -1 when the text ends first.
std::int32_t readLinkHead(Decoder& d);

// Reads the next line from d (started over an encoded text) into line,
// replacing what it held. 10 when the line ended with a line end, -1 when the text
// ended with it (the last line, possibly empty).
std::int16_t readShownLine(Decoder& d, std::string& line);

}  // namespace lv
