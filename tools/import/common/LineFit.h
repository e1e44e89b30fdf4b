#pragma once
// Making a laid line fit the card's text area, as its Line::Fit asks: running
// text is wrapped at blanks, never inside a link nor between a link and the
// punctuation after it; a head line breaks between its fields; a menu entry
// gives up the blanks of its padding, then wraps its description under itself;
// preformatted text is kept as it is.

#include <cstddef>
#include <vector>

#include "tools/import/common/Document.h"
#include "tools/import/common/LayoutText.h"

namespace lv::import {

// The lines `line` becomes at `width` columns: itself alone when it fits or is
// kept. A word or link wider than the room stays whole on a line of its own.
std::vector<LaidLine> fitLine(LaidLine line, Line::Fit fit, int hang, std::size_t width);

}  // namespace lv::import
