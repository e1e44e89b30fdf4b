#pragma once
// The keyword index of a card file walked whole: every node read and taken
// apart with bounds, the order of the tree checked as the lookup relies on it,
// and every keyword looked up again with the viewer's own lookup.

#include "tools/inspect/Scan.h"

namespace lv {
struct Viewer;
}

namespace lv::tool {

enum class KeywordCheck {
    lookUpEach,  // every node's blocks listed, every keyword found again with the lookup
    walkOnly,    // the keywords alone
};

// v holds the open card file and a keyword node buffer.
void scanKeywords(Viewer& v, CardFileScan& out, KeywordCheck check);

}  // namespace lv::tool
