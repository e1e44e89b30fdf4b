#pragma once
// Text split into its lines, each without its line end (LF, or CR LF).

#include <string_view>
#include <vector>

namespace lv::tool {

// The lines of text, views into it; a last line without a line end counts, an
// empty text has none.
std::vector<std::string_view> splitLines(std::string_view text);

}  // namespace lv::tool
