#pragma once
// A line of card text written out in the source's own notation: visible
// characters as UTF-8 with the markup characters escaped, links as
// [shown](target). dump shows card text this way; decompile writes it.

#include <functional>
#include <string>
#include <vector>

#include "tools/inspect/CardText.h"

namespace lv::tool {

// The text inside a link's parentheses.
using TargetText = std::function<std::string(const TextPiece& link)>;

// What follows link n of the line (a hot key), or nothing.
using AfterLink = std::function<std::string(std::size_t n)>;

// forSource: also what a source line needs to read back the same (a leading
// '@' doubled, a trailing blank escaped).
std::string renderLine(const std::vector<TextPiece>& line, const TargetText& target, bool forSource,
                       const AfterLink& after = {});

// Plain code page 437 text (a title, a keyword) as UTF-8, with '\' escaped;
// special: further characters to escape.
std::string renderPlain(const std::string& cp437, const char* special = "");

// renderPlain between quote characters, the quote escaped inside: how messages
// name a title, a keyword or a hidden text read from a card file.
std::string renderQuoted(const std::string& cp437, char quote = '"');

}  // namespace lv::tool
