#pragma once
// Where the reader is, in a card window that fills the screen: the card's title
// (with a split node's "(part K of N)") and the lines in view, on the frame's
// bottom line beside the card number, where no card text stands.

#include <string>

namespace lv {

struct Viewer;

// "TITLE  lines A-B of N  P%" ("TITLE  N lines" when the whole card is in view).
std::string bearingsText(const Viewer& v);

// Draws the bearings right-aligned on the card window's bottom frame line. Nothing
// for a window that does not fill the screen or has no frame; what does not fit
// beside the card number is left out, the title first.
void drawBearings(Viewer& v);

}  // namespace lv
