#pragma once
// The index prompt: the keywords of the loaded card file, narrowed while the user
// types, one of them chosen with the arrow keys, completed with Tab.

#include <string>
#include <string_view>
#include <vector>

namespace lv {

struct Viewer;

// The keywords that hold typed, a-z taken as A-Z as keywords compare, best first:
// those that begin with it, then those where each typed word begins a word of the
// keyword ("sort" finds "numeric sort", "sort num" too), then those that hold each
// typed word anywhere; each group in the order given. Indexes into keywords; every
// keyword when typed is empty.
void indexNarrow(const std::vector<std::string>& keywords, std::string_view typed,
                 std::vector<int>& out);

// What Tab makes of typed: the longest beginning shared by every keyword that begins
// with typed (spelt as the first of them), or typed itself when none does.
std::string indexComplete(const std::vector<std::string>& keywords, std::string_view typed);

// Runs the prompt over the card window. True with the chosen keyword in keyword
// (and, when it was chosen across the help library, its card file in file, else
// file empty); false when the user cancelled or nothing can be listed (which it
// says). Ctrl-L, named on the prompt's line, switches between the keywords of the
// file and everything the help library holds on the words typed (shell/Apropos).
bool indexPrompt(Viewer& v, std::string& keyword, std::string& file);

}  // namespace lv
