#pragma once
// The start request's settings for lvtool config: start= with its items, and its
// four fields one by one. Each Apply leaves the request as it was when it
// returns false.

#include <cstddef>
#include <string>
#include <string_view>

#include "setup/StartRequest.h"

namespace lv::tool {

// ITEM[,ITEM...] with the items word, keyword:WORD, card:N, last and file:NAME.
// Sets flags, card and keyword from them (keyword cleared without keyword:), and
// with file: the file; without it the stored file name is kept.
bool startApply(StoredStartRequest& r, std::string_view value, std::string& error);

// 0..7: 1 keyword given, 2 word under the cursor, 4 load the file.
bool startFlagsApply(StoredStartRequest& r, std::string_view value, std::string& error);

// A card number from 1, 0 (the first card), last (-1) or keep (-2).
bool startCardApply(StoredStartRequest& r, std::string_view value, std::string& error);

// A text field of `size` bytes: at most size - 1 characters, the rest zeros.
bool startTextApply(char* field, std::size_t size, std::string_view value, std::string_view what,
                    std::string& error);

std::string startFlagsNote(std::uint16_t flags);
std::string startCardName(std::int16_t card);
std::string startCardNote(std::int16_t card);

// The text up to its zero, read no further than the field; bytes outside
// printable ASCII shown as \xNN, which note then says.
std::string startTextShow(const char* field, std::size_t size, std::string& note);

}  // namespace lv::tool
