#pragma once
// Text split into its lines, each without its line end (LF, or CR LF), and lines
// without the blanks around them.

#include <string_view>
#include <vector>

namespace lv::tool {

// The lines of text, views into it; a last line without a line end counts, an
// empty text has none.
std::vector<std::string_view> splitLines(std::string_view text);

// The sets of blanks trimmed takes off, as the texts read need: spaces alone (formatted
// manual pages), spaces and tabs (a line), and those with line ends (a text that may
// run over lines).
inline constexpr std::string_view kSpaces = " ";
inline constexpr std::string_view kBlanks = " \t";
inline constexpr std::string_view kBlanksAndLineEnds = " \t\n";

// text without the blanks it begins and ends with; empty when it holds nothing else.
std::string_view trimmed(std::string_view text, std::string_view blanks);

}  // namespace lv::tool
