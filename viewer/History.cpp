/*
 * Keeps visited positions in a circular array, moving indices rather than entries. histReset must
 * run before the first histRecord or histStep, since it fills slot 0 and sets the indices. Entries
 * run from first up to the slot before end, and first equal to end means there is nothing to step
 * to, so a ring of n slots offers at most n - 1 positions once recording has begun.
 */
#include "viewer/History.h"

#include <cstring>
#include <new>

#include "pc/Pc.h"

namespace lv {

namespace {

// Bytes after the zero keep their old contents, which is harmless because histSame compares paths
// with strcmp.
void setPath(HistEntry& pos, const char* path) {
    const std::size_t n = strnlen(path, sizeof pos.path - 1);
    std::memcpy(pos.path, path, n);
    pos.path[n] = '\0';
}

}  // namespace

std::int16_t ringAdvance(std::int16_t& index, std::int16_t size) {
    index = static_cast<std::int16_t>(index + 1);
    if (index > size - 1) index = 0;
    return index;
}

std::int16_t ringRetreat(std::int16_t& index, std::int16_t size) {
    index = static_cast<std::int16_t>(index - 1);
    if (index < 0) index = static_cast<std::int16_t>(size - 1);
    return index;
}

HistRing* histCreate(std::int16_t slots) {
    if (slots < 1) return nullptr;
    // The slots start directly behind the header, so its size must keep them aligned.
    static_assert(sizeof(HistRing) % alignof(HistEntry) == 0);
    void* block = pc().heapAlloc(sizeof(HistRing) + static_cast<std::size_t>(slots) * sizeof(HistEntry));
    if (!block) return nullptr;
    auto* ring = new (block) HistRing{};
    ring->size = slots;
    ring->slots = new (static_cast<unsigned char*>(block) + sizeof(HistRing)) HistEntry[slots];
    return ring;
}

void histDestroy(HistRing* ring) {
    if (ring) pc().heapFree(ring);
}

bool histSame(const HistEntry& a, const HistEntry& b) {
    return a.card == b.card && a.link == b.link && a.col == b.col && a.row == b.row &&
           std::strcmp(a.path, b.path) == 0;
}

void posSet(HistEntry& pos, std::int16_t card, std::uint8_t link, std::int16_t col,
            std::int16_t row, const char* path) {
    pos.card = static_cast<std::uint16_t>(card);
    pos.link = link;
    pos.col = col;
    pos.row = row;
    setPath(pos, path);
}

HistEntry histReset(HistRing& ring, const char* path) {
    ring.keepLink = 0;
    ring.cur = ring.first = ring.end = 0;
    posSet(ring.slots[0], 0, 0, 0, 0, path);
    return ring.slots[0];
}

void histRecord(HistRing& ring, const HistEntry& pos) {
    // Showing the current entry again therefore leaves the entries ahead in place.
    if (histSame(pos, ring.slots[ring.cur])) return;
    ringAdvance(ring.cur, ring.size);
    ring.end = ring.cur;
    ringAdvance(ring.end, ring.size);
    // With 4 slots, the third record after a reset puts cur at 3 and end at 0, which meets first,
    // so first moves to 1 and slot 0 is given up.
    if (ring.end == ring.first) ringAdvance(ring.first, ring.size);
    ring.slots[ring.cur] = pos;
}

HistEntry histStep(HistRing& ring, const HistEntry& pos, int direction) {
    ring.keepLink = 1;
    if (ring.first == ring.end) return pos;
    if (direction == 0) {
        // From the oldest entry, going to end and then back one slot lands on the newest.
        if (ring.cur == ring.first) ring.cur = ring.end;
        ringRetreat(ring.cur, ring.size);
    } else {
        // ringAdvance changes its argument, so the step is tried on a copy and cur never rests on
        // end.
        std::int16_t next = ring.cur;
        if (ringAdvance(next, ring.size) == ring.end)
            ring.cur = ring.first;
        else
            ring.cur = next;
    }
    return ring.slots[ring.cur];
}

}  // namespace lv
