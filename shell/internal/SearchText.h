#pragma once
// The text of the loaded card file's cards as the cards show it (link texts as
// shown, hidden texts never), line by line, for searching: decoded once for every
// search of the same file, as typed and folded to capitals.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

struct Viewer;
class SearchPattern;

// The lines of one card: line n is text[starts[n], starts[n + 1]).
struct CardLines {
    std::string_view text;
    const std::uint32_t* starts = nullptr;
    int count = 0;
    std::string_view line(int n) const { return text.substr(starts[n], starts[n + 1] - starts[n]); }
};

// The lines of card c of v's card file (which must be open), as pattern searches
// them (folded when it ignores case); none for a card that cannot be read. They
// stay valid until the next call.
CardLines searchLines(Viewer& v, std::uint16_t c, const SearchPattern& pattern);

// Forgets the text held (tests).
void searchLinesReset();

}  // namespace lv
