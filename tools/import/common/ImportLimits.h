#pragma once
// What an import refuses or cuts before it spends memory and time on it: no
// card file could hold more, and one long line must not lose a whole manual.

#include <cstddef>
#include <string>

#include "cardfile/Format.h"

namespace lv::import {

// The lines all the cards of one card file hold between them.
constexpr std::size_t kManualLinesMax = format::kMaxCards * format::kLinesMax;

// A line (or a word that cannot be broken) of more bytes is cut there. A card
// holds 4096 bytes encoded; a line of this many bytes of the rarest characters
// still fits, with room for the rest of its card.
constexpr std::size_t kLineBytesMax = 1024;

// Cuts text to kLineBytesMax bytes (at a character's start) and puts
// " [... N more characters]" in place of the rest; true when it did.
bool cutLong(std::string& text);

// Cuts every line of a text of several lines so; how many it cut.
std::size_t cutLongLines(std::string& text);

// Cuts every run of characters without a blank so; how many it cut.
std::size_t cutLongWords(std::string& text);

// "3 lines longer than 1024 bytes cut"
std::string cutWarning(std::size_t cut);

}  // namespace lv::import
