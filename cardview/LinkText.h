#pragma once
// The hidden text of a link of the card shown; the word under a screen position.

#include <cstdint>

#include "codec/HiddenText.h"

namespace lv {

struct Viewer;

// The hidden text of link `link` of the link table (a button-bar link's from the
// bar text), cut to 79 characters; empty for an index outside the table. out holds
// kLinkTextSize bytes. Returns out.
char* linkText(Viewer& v, char* out, std::int16_t link);

// The word at or just before absolute screen cell (x, y), read from the row as
// the terminal shows it (screen memory, and beside it the cells of a wider
// terminal); empty when there is none or the position lies off the screen. At
// most 79 characters. out holds kLinkTextSize bytes. Returns out.
char* screenWord(std::int16_t x, std::int16_t y, char* out);

}  // namespace lv
