#pragma once
// Making a laid line fit the card's text area, as its Line::Fit asks: running
// text is wrapped at blanks, never inside a link nor between a link and the
// punctuation after it; a head line breaks between its fields; a menu entry
// gives up the blanks of its padding, then wraps its description under itself;
// preformatted text is kept as it is.

#include <cstddef>
#include <string_view>
#include <vector>

#include "tools/import/common/Document.h"
#include "tools/import/common/LayoutText.h"

namespace lv::import {

// The lines `line` becomes at `width` columns: itself alone when it fits or is
// kept. A word or link wider than the room stays whole on a line of its own.
std::vector<LaidLine> fitLine(LaidLine line, Line::Fit fit, int hang, std::size_t width);

// Where a word (UTF-8) wider than `room` columns is cut, in bytes, for a word
// that must be cut to fit at all: between its parts when there is a break in
// the later half (after a blank, '/', ',', '|' or '=', else before a '['),
// else after a '-', '_', '.' or ':', else at the room.
std::size_t wordCut(std::string_view word, std::size_t room);

}  // namespace lv::import
