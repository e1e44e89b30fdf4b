#pragma once
// What the hidden text of a link says: the card file it leads to, and the card
// number or keyword in it; the characters of a word the viewer looks up.

#include <cstddef>
#include <cstdint>
#include <string>

namespace lv {

// Size of the buffers of a link's hidden text and its parts: 79 characters and
// a zero.
constexpr std::size_t kLinkTextSize = 80;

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

// 1 for A-Z, a-z, 0-9 and "_", else 0.
int isWordChar(int ch);

}  // namespace lv
