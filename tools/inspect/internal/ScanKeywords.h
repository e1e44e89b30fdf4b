#pragma once
// The keyword index of a card file walked whole: every node read and taken
// apart with bounds, the order of the tree checked as the lookup relies on it,
// and every keyword looked up again with the viewer's own lookup.

#include <cstdint>

#include "cardfile/RecFile.h"
#include "tools/inspect/Scan.h"

namespace lv::tool {

// Every node with its blocks into out.keywordNodes, every keyword into out.keywords,
// each found again with the lookup (nodeBuf: kKeywordNodeMax bytes for it). file is
// the open card file.
void scanKeywords(RecFile& file, std::uint8_t* nodeBuf, CardFileScan& out);

// The keywords alone, each given to seen in the order of the index; out gets the
// problems, and no warnings, nodes or keywords.
void walkKeywords(RecFile& file, CardFileScan& out, const KeywordSeen& seen);

}  // namespace lv::tool
