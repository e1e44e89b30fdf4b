#pragma once
// What a terminal can do, by the TERM name it goes by: whether it places the
// cursor, how many colours it draws, whether erasing fills with the current
// background, and which family's key sequences it sends. One table of names
// holds all of it (TerminalProfile.cpp), as tmux keeps its terminal features.

#include <cstdint>
#include <string_view>

#include "terminal/KeyKinds.h"
#include "terminal/Sgr.h"

namespace lv {

struct TerminalProfile {
    bool addressable = true;   // can place the cursor: not a plain teletype or "dumb"
    ColourDepth colours = ColourDepth::eight;
    bool backgroundErase = false;   // erased cells take the current background colour
    KeyVariant keys = kvXterm;
};

// The profile of the terminal TERM names. Inside tmux (inTmux) tmux is the
// terminal: its keys, its 16 colours and more, its background erase, whatever
// the outer TERM; only a TERM that cannot place the cursor stays so.
TerminalProfile terminalProfile(std::string_view term, bool inTmux);

}  // namespace lv
