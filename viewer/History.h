#pragma once
// The history ring: the positions the user has seen, across card files, for the back
// and forward commands. Fixed number of slots; a full ring drops its oldest entry,
// recording after a step back drops the entries ahead, stepping wraps at both ends.

#include <cstddef>
#include <cstdint>

#include "base/ErrorCodes.h"
#include "pc/PcFiles.h"

namespace lv {

// A position: a card, the scroll position in it, the selected link and the card
// file, named twice. name is the full path the file was opened by, which a step
// opens again, so that its links resolve as they did; path is its real path (links
// followed), which tells whether two positions lie in the same file.
struct HistEntry {
    std::uint16_t card = 0;  // 0-based
    std::int16_t col = 0;    // columns scrolled out at the left, as wide as a card line
    std::int16_t row = 0;    // lines scrolled out at the top
    std::uint8_t link = 0;   // selected link in the link table
    char name[kPathMax] = {};
    char path[kPathMax] = {};
};

// A slot of the ring: a position whose card file is one of the ring's files.
struct HistSlot {
    std::uint16_t card;
    std::int16_t col;
    std::int16_t row;
    std::uint8_t link;
    std::int16_t file;  // index in files
};

// A card file the slots name, its name and then its path in one heap block; null
// while unused. Each file is held once, however many slots name it.
struct HistFile {
    char* names;
    bool inUse;  // scratch of the search for a free one
};

// One heap block: this header, then `size` slots and `size` files (a slot names one
// file, so `size` is always enough); the files' names come from the heap as needed.
struct HistRing {
    std::int16_t size;
    std::int16_t cur;       // slot of the current entry
    std::int16_t first;     // slot of the oldest entry
    std::int16_t end;       // slot after the newest entry
    std::int16_t keepLink;  // 1: the next display keeps the position's link
    HistSlot* slots;
    HistFile* files;
};

// One block of `slots` entries from pcFiles().heapAlloc; null when memory is short or
// `slots` is below 1. Only `size` is set; histReset sets the rest.
HistRing* histCreate(std::int16_t slots);
// Gives the ring and its files' names back to the heap (the viewer keeps its ring
// to the end; tests free it).
void histDestroy(HistRing* ring);

// Empties the ring; slot 0 becomes card 0 of the file, which first is set to. 0, or
// errNoMemory when the file's names find no room (the ring is then empty).
Status histReset(HistRing& ring, const char* name, const char* path, HistEntry& first);
// Records a position unless it equals the current entry. 0, or errNoMemory when a
// file not named before finds no room for its names (nothing is recorded).
Status histRecord(HistRing& ring, const HistEntry& pos);
// Steps back (direction 0) or forward (1); returns the position to go to.
HistEntry histStep(HistRing& ring, const HistEntry& pos, int direction);

std::int16_t ringAdvance(std::int16_t& index, std::int16_t size);
std::int16_t ringRetreat(std::int16_t& index, std::int16_t size);

// Sets the position's numbers and its card file's name and path (each cut at
// kPathMax - 1 bytes, which no path the viewer loads reaches).
void posSet(HistEntry& pos, std::int16_t card, std::uint8_t link, std::int16_t col,
            std::int16_t row, const char* name, const char* path);

// Two positions are the same when card, link, scroll and real path agree exactly:
// file names differ by case on this file system, and one file may have two names.
bool histSame(const HistEntry& a, const HistEntry& b);

}  // namespace lv
