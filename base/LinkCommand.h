#pragma once
// Link targets: 0 and above are card numbers, below 0 commands. The codes are stored in
// card files and given by keys, so the viewer, lvtool build and the tools that read card
// files back all take them from here.

#include <cstdint>
#include <string_view>

namespace lv {

enum LinkCommand : std::int16_t {
    cmdNone = -1,            // the same card again ("stay")
    cmdFirstCard = -2,
    cmdHistoryBack = -3,
    cmdHistoryForward = -4,
    cmdNothing = -5,         // as cmdNone, but no name in card sources
    cmdQuit = -6,
    cmdPreviousCard = -7,
    cmdNextCard = -8,
    cmdOtherFile = -9,       // another card file, named by the link's hidden text
    cmdUnsupported = -11,    // what the key E gives; every code from -10 down is unsupported
};

struct LinkCommandName {
    LinkCommand code;
    std::string_view name;
};

// The names card sources give commands (!first ...). cmdNothing has none (a source writes
// !-5), cmdOtherFile is written =FILE, and the unsupported codes by number.
inline constexpr LinkCommandName kLinkCommandNames[] = {
    {cmdNone, "stay"},       {cmdFirstCard, "first"},   {cmdHistoryBack, "back"},
    {cmdHistoryForward, "forward"}, {cmdQuit, "quit"}, {cmdPreviousCard, "prev"},
    {cmdNextCard, "next"},
};

}  // namespace lv
