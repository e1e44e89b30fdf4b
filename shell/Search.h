#pragma once
// Finding text in the cards of the loaded card file, as the cards show it (link
// texts as shown, hidden texts never), and the / and F3 commands that ask for it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace lv {

struct Viewer;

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

// Without a capital letter in text the search ignores case (a-z and the accented
// letters of code page 437 that have capitals).
bool searchFoldsCase(std::string_view text);

// The first match of text at or after `from` in the loaded card file (which must be
// open), through the last card and on from the first, up to `from` again. Cards that
// cannot be read are passed over. Nothing when text is empty or nowhere.
std::optional<SearchMatch> searchFile(Viewer& v, std::string_view text, SearchPlace from);

// The / command (again: F3): asks for the text in the prompt line (an empty one, or
// F3, repeats the last search) and searches from just after the current place: the
// last match while it is in view, else the first line in view. A match found is
// remembered as the place of the next search; no match is told in the prompt line.
// Nothing when the user cancelled or nothing was found.
std::optional<SearchMatch> searchCommand(Viewer& v, bool again);

// Where to show a match: the scroll position (the match in view) for the card it is
// on; the current one when the match is on the current card and already in view.
void searchScroll(const Viewer& v, const SearchMatch& m, std::int16_t& col, std::int16_t& row);

// Forgets the last search (tests, and every run of the viewer).
void searchReset();

}  // namespace lv
