#pragma once
// Choosing a link with the keyboard or the mouse while a card is shown: highlight,
// cyclic and directional moves, scrolling, paging, hot keys of the button bar,
// clicks on links and the wheel.

#include <cstdint>

namespace lv {

struct Viewer;
struct TextMark;
struct SearchView;

// Results of keys that no link can give (link targets reach the navigation loop as
// link indexes): the viewer's own prompts and its help.
enum : std::int16_t {
    cmdSearch = -1001,            // /
    cmdSearchAgain = -1002,       // F3
    cmdIndexPrompt = -1003,       // I
    cmdHelp = -1004,              // F1
    cmdSearchBack = -1005,        // ?
    cmdSearchBackAgain = -1006,   // Shift-F3
    cmdLastCard = -1007,          // >
    cmdUpNode = -1008,            // u
    cmdNextNode = -1009,          // ]
    cmdPrevNode = -1010,          // [
    cmdDirectory = -1011,         // d
    // The display changed its size: the card is shown again to fit it.
    cmdResize = -1012,
};

// Set when PgUp at the top of a card asks for the previous card, which is then
// shown from its last page; the navigation loop clears it.
extern std::int16_t pgUpAtTop;

// Tests: pgUpAtTop back to 0.
void selectReset();

// Runs until a link or a command is chosen: a link index (0 or more), or a command
// code (-2 first card, -3 back, -4 forward, -6 quit, -7 previous card, -8 next
// card, -11 unsupported, or one of the keys above). view, when given, marks a
// search's matches in view as long as the card is shown, its notice until the first
// key. selected, when given, receives the selection at the end, so that a prompt can
// come back to it.
std::int16_t selectLink(Viewer& v, std::int16_t start, const SearchView* view = nullptr,
                        std::int16_t* selected = nullptr);

// 1 when link i is in the table and some part of it is in view, else 0.
int linkVisible(const Viewer& v, std::int16_t i);

// The visible link that covers the screen cell (col, row), or -1.
int linkAtCell(const Viewer& v, int col, int row);

// The first card link that shares a character with the run of text, or -1.
int linkOverText(const Viewer& v, const TextMark& mark);

// Gives the visible cells of link i the attribute; characters stay.
void linkPaint(Viewer& v, std::int16_t i, std::uint8_t attr);

}  // namespace lv
