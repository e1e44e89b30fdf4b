#pragma once
// Checks of a card source that need all of it: the window size against the
// screen, keywords unique as the lookup compares them, cards no link reaches,
// default links beyond a card's links.

#include "tools/common/Diagnostics.h"
#include "tools/source/SourceModel.h"

namespace lv::tool {

void sourceCheckWhole(const ParsedSource& source, Diagnostics& diag);

}  // namespace lv::tool
