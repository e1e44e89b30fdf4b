#pragma once
// The one record of the running viewer: the loaded card file and its tables, the
// current card's tables, the card window and its placement, position and history.

#include <cstdint>

#include "base/ErrorCodes.h"
#include "cardfile/CardIndex.h"
#include "cardfile/Format.h"
#include "cardfile/RecFile.h"
#include "cardfile/Vstr.h"
#include "pc/PcFiles.h"
#include "pc/TextMode.h"
#include "viewer/FileLoad.h"
#include "viewer/History.h"

namespace lv {

struct Window;

struct Viewer {
    Window* cardWin;               // valid only while cardWinOpen is 1
    CardFileHeader hdr;            // header of the loaded card file
    std::int16_t winX;             // card window's left edge, -3 centred
    std::int16_t winY;             // card window's top edge, -3 centred
    std::int16_t cardWidth;        // current card: columns
    std::int16_t cardLines;        // current card: lines
    std::int16_t offX;             // interior column where the card text starts
    std::int16_t offY;             // interior row where the card text starts
    std::int16_t scrollX;          // columns scrolled out at the left
    std::int16_t scrollY;          // lines scrolled out at the top
    std::int16_t skipX;            // columns of the text not shown at the left
    std::int16_t skipY;            // lines of the text not shown at the top
    std::int16_t barRows;          // 2 with a button bar, else 0
    std::int16_t barLinks;         // button-bar links at the head of links
    std::uint16_t cardDefaultLink; // u8 value, among the card's own links
    std::int16_t cardWinOpen;      // 1 while the card window is open
    std::uint8_t fill;             // 1: the card window fills the screen, its text area
                                   // the interior below the bar, whatever the header says
    CellSize laidOutOn;            // the display the card window was last laid out for
    char name[kPathMax];           // full path the loaded card file was opened by
    char path[kPathMax];           // its real path, links followed
    RecFile file;                  // the card file stream
    HistRing* hist;
    HistEntry pos;                 // the current position
    CardIndex cardIndex;
    std::uint8_t* kwBuf;           // format::kKeywordNodeMax bytes: one keyword node
    std::uint8_t tree[format::kTreeMaxBytes];  // decoding tree of the loaded file
    std::uint16_t treeBytes;       // bytes of tree in use
    Vstr cardData;                 // 4096 bytes: current card's encoded text
    char cardTitle[format::kTitleSize];  // current card's title, zero-terminated (cut to 79)
    Vstr links;                    // 128 LinkEntry of 8 bytes: bar links, then card links
    Vstr lines;                    // 256 u16: line table of the current card
    Vstr bar;                      // 160 bytes: button-bar record
};

extern Viewer viewer;

// Everything zero, the window centred, the card file stream closed.
void viewerReset(Viewer& v);

// The fixed tables and the history ring, from the heap. 0, or errNoMemory at the
// first allocation that fails (nothing is given back).
Status viewerAlloc(Viewer& v, std::int16_t histSlots);

}  // namespace lv
