#pragma once
// The hidden text of a link, split into card file name and card number or keyword;
// the word under a screen position.

#include <cstddef>
#include <cstdint>
#include <string>

namespace lv {

struct Viewer;

// Size of the buffers of this file: 79 characters and a zero.
constexpr std::size_t kLinkTextSize = 80;

// The hidden text of link `link` of the link table (a button-bar link's from the
// bar text), cut to 79 characters; empty for an index outside the table. out holds
// kLinkTextSize bytes. Returns out.
char* linkText(Viewer& v, char* out, std::int16_t link);

// "name", "name,N=number", "name,K=keyword" or "name,keyword". name and keyword hold
// kLinkTextSize bytes each; number is 1 unless "N=" gives one. Returns 4 (file and
// card number) or 5 (file and keyword).
std::int16_t parseLinkText(char* name, char* keyword, std::int16_t& number, const char* text);

// The hidden text of a link into card file `file` (named without its extension)
// at keyword (code page 437; empty: its first card): "file,K=keyword", with
// ".lvc" after a name that holds a dot, which the viewer would take for an
// extension. Without the keyword when it is not printable ASCII or the text would
// not fit; empty when the name itself cannot be a link's.
std::string otherFileLinkText(const std::string& file, const std::string& keyword);

// The word at or just before absolute screen cell (x, y), read from the row as
// the terminal shows it (screen memory, and beside it the cells of a wider
// terminal); empty when there is none or the position lies off the screen. At
// most 79 characters. out holds kLinkTextSize bytes. Returns out.
char* screenWord(std::int16_t x, std::int16_t y, char* out);

// 1 for A-Z, a-z, 0-9 and "_", else 0.
int isWordChar(int ch);

}  // namespace lv
