#pragma once
// Finding text in the cards of the loaded card file, as the cards show it (link
// texts as shown, hidden texts never), forward and backward, and the / ? F3 and
// Shift-F3 commands that ask for it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lv {

struct Viewer;
class SearchPattern;

// Where a search stands or what it found: a card, a line and a column of its text.
struct SearchPlace {
    std::uint16_t card = 0;
    std::int16_t line = 0;
    std::int16_t col = 0;
};

struct SearchMatch {
    SearchPlace at;
    std::int16_t length = 0;
};

struct SearchResult {
    std::optional<SearchMatch> match;
    bool tooComplex = false;  // an expression that took more steps than a line may cost
};

// The loaded card file (which must be open) searched from `from` round once: forward,
// the first match at or after it, through the last card and on from the first;
// backward, the last match before it, through the first card and on from the last.
// Cards that cannot be read are passed over, and those perCard (when given: the
// matches each card holds) says hold none.
SearchResult searchFile(Viewer& v, const SearchPattern& pattern, SearchPlace from, bool backward,
                        const std::vector<std::uint32_t>* perCard = nullptr);

// The matches of every card, and the number of a match among them (1 for the first).
struct SearchCount {
    std::uint32_t number = 0;
    std::uint32_t total = 0;
};

// The / and ? commands (again: F3 and Shift-F3): asks for the text in the prompt
// line (an empty one, or F3, repeats the last search; Up and Down recall earlier
// ones; Ctrl-R switches between text and regular expression) and searches from just
// after the current place (before it, backward): the last match while it is in view,
// else the first (last) line in view. A match found is remembered as the place of
// the next search; no match is told in the prompt line. Nothing when the user
// cancelled or nothing was found.
std::optional<SearchMatch> searchCommand(Viewer& v, bool again, bool backward);

// The last search's pattern (null before one) and the notice for its last match.
std::shared_ptr<const SearchPattern> searchPattern();
std::string searchNotice();

// Where to show a match: the scroll position (the match in view, clear of the last
// row, which the notice covers) for the card it is on; the current one when the match
// is on the current card and already in view.
void searchScroll(const Viewer& v, const SearchMatch& m, std::int16_t& col, std::int16_t& row);

// Forgets the last search and the prompt's history (tests, and every run of the viewer).
void searchReset();

}  // namespace lv
