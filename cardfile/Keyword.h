#pragma once
// The keyword index: a search tree of keywords stored as Chains, each naming a card.
// Keywords compare byte by byte with a-z taken as A-Z.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/ErrorCodes.h"

namespace lv {

struct RecFile;

// The order of the keyword index: bytes unsigned, a-z taken as A-Z, a string that
// ends first sorts first. Negative, 0 or positive. The writer builds its trees by it.
int keywordCompare(std::string_view a, std::string_view b);

// The 0-based card of keyword in the open card file (its nodes are read into
// nodeBuf, kKeywordNodeMax bytes), errNotFound, or an error of reading a node (errDataMismatch for a node
// that is damaged or breaks the order of the tree).
std::int32_t keywordLookup(RecFile& file, std::uint8_t* nodeBuf, const char* keyword);

// Every keyword of the open card file's index, in its order (none without an index).
// 0, or an error of reading a node (errDataMismatch for one that is damaged, out of
// order or deeper than any real tree); out then holds the keywords before it.
Status keywordList(RecFile& file, std::vector<std::string>& out);

}  // namespace lv
