#pragma once
// The card source reader: UTF-8 lines of directives and text into a
// CardFileDraft, every problem reported at its line and column. Limits that
// only the encoded file shows (record sizes) are checked by the build.

#include <string_view>

#include "tools/common/Diagnostics.h"
#include "tools/source/SourceModel.h"

namespace lv::tool {

// defaultTitle is the window title when the source gives none (the build passes
// the source's file name without its folder and extension). The result is
// complete only when diag holds no errors afterwards.
ParsedSource parseSource(std::string_view text, std::string_view defaultTitle, Diagnostics& diag);

// A keyword the viewer can pick up from the screen: letters, digits and '_'.
bool isScreenWord(std::string_view keyword);

}  // namespace lv::tool
