#pragma once
// The history ring: the positions the user has seen, across card files, for the back
// and forward commands. Fixed number of slots; a full ring drops its oldest entry,
// recording after a step back drops the entries ahead, stepping wraps at both ends.

#include <cstddef>
#include <cstdint>

#include "pc/Pc.h"

namespace lv {

// An entry names its card file by the full path it was loaded from, so a step back
// reopens exactly that file whatever folder it is in; entries live in memory only.
struct HistEntry {
    std::uint16_t card = 0;  // 0-based
    std::int16_t col = 0;    // columns scrolled out at the left, as wide as a card line
    std::int16_t row = 0;    // lines scrolled out at the top
    std::uint8_t link = 0;   // selected link in the link table
    char path[kPathMax] = {};  // full path of the card file
};

// One heap block: this header, then `size` slots (`slots` points into the block).
struct HistRing {
    std::int16_t size;
    std::int16_t cur;       // slot of the current entry
    std::int16_t first;     // slot of the oldest entry
    std::int16_t end;       // slot after the newest entry
    std::int16_t keepLink;  // 1: the next display keeps the position's link
    HistEntry* slots;
};

// One block of `slots` entries from pc().heapAlloc; null when memory is short or
// `slots` is below 1. Only `size` is set; histReset sets the rest.
HistRing* histCreate(std::int16_t slots);
// Gives the block back to the heap (the viewer keeps its ring to the end; tests free it).
void histDestroy(HistRing* ring);

// Empties the ring; slot 0 becomes card 0 of the file at path. Returns slot 0.
HistEntry histReset(HistRing& ring, const char* path);
// Records a position unless it equals the current entry.
void histRecord(HistRing& ring, const HistEntry& pos);
// Steps back (direction 0) or forward (1); returns the position to go to.
HistEntry histStep(HistRing& ring, const HistEntry& pos, int direction);

std::int16_t ringAdvance(std::int16_t& index, std::int16_t size);
std::int16_t ringRetreat(std::int16_t& index, std::int16_t size);

// Sets the position's numbers and its card file's path (cut at kPathMax - 1 bytes,
// which no path the viewer loads reaches).
void posSet(HistEntry& pos, std::int16_t card, std::uint8_t link, std::int16_t col,
            std::int16_t row, const char* path);

// Two positions are the same when card, link, scroll and path agree exactly: file
// names differ by case on this file system.
bool histSame(const HistEntry& a, const HistEntry& b);

}  // namespace lv
