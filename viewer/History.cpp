/*
 * Keeps visited positions in a ring of slots, where first is the oldest entry, end the slot after
 * the newest and cur the one on display. first equal to end means empty, so one slot stays unused
 * and a ring of 4 holds 3 entries. Slots refer to their card file by index, and fileFor finds or
 * frees a place for its names. histReset must follow histCreate before positions are recorded or
 * stepped through.
 */
#include "viewer/History.h"

#include <cstring>
#include <new>

#include "pc/PcFiles.h"

namespace lv {

namespace {

void copyCut(char (&dest)[kPathMax], const char* text) {
    const std::size_t n = strnlen(text, kPathMax - 1);
    std::memcpy(dest, text, n);
    dest[n] = '\0';
}

const char* fileName(const HistRing& ring, std::int16_t file) { return ring.files[file].names; }

const char* filePath(const HistRing& ring, std::int16_t file) {
    const char* names = ring.files[file].names;
    return names + std::strlen(names) + 1;
}

// The names are copied, so the result stays usable after the ring frees them. Casting card to
// signed loses nothing, as posSet casts it back: 40000 passes through as -25536.
HistEntry entryOf(const HistRing& ring, const HistSlot& s) {
    HistEntry e;
    posSet(e, static_cast<std::int16_t>(s.card), s.link, s.col, s.row, fileName(ring, s.file),
           filePath(ring, s.file));
    return e;
}

// The name is not compared, so the same position reached under another name counts as already
// recorded and the slot keeps the earlier name.
bool sameAsSlot(const HistRing& ring, const HistEntry& pos, const HistSlot& s) {
    return pos.card == s.card && pos.link == s.link && pos.col == s.col && pos.row == s.row &&
           std::strcmp(pos.path, filePath(ring, s.file)) == 0;
}

// The file of pos among the ring's, or a free one given its names. A file is free
// when no slot from first up to the one before keepTo names it: the slots from
// keepTo on are about to be overwritten or dropped. -1 when its names find no room.
std::int16_t fileFor(HistRing& ring, const HistEntry& pos, std::int16_t first, std::int16_t keepTo) {
    // Name and path must both match, so one real file opened under two names takes two places.
    for (std::int16_t f = 0; f < ring.size; ++f) {
        const char* names = ring.files[f].names;
        if (names && std::strcmp(names, pos.name) == 0 && std::strcmp(filePath(ring, f), pos.path) == 0)
            return f;
    }
    for (std::int16_t f = 0; f < ring.size; ++f) ring.files[f].inUse = false;
    // Runs no round when first equals keepTo, which leaves every file free.
    for (std::int16_t i = first; i != keepTo; ringAdvance(i, ring.size))
        ring.files[ring.slots[i].file].inUse = true;
    std::int16_t free = 0;
    while (ring.files[free].inUse) ++free;  // fewer slots are kept than there are files
    pcFiles().heapFree(ring.files[free].names);
    const std::size_t nameLen = std::strlen(pos.name);
    const std::size_t pathLen = std::strlen(pos.path);
    auto* names = static_cast<char*>(pcFiles().heapAlloc(nameLen + 1 + pathLen + 1));
    ring.files[free].names = names;
    if (!names) return -1;
    std::memcpy(names, pos.name, nameLen + 1);
    std::memcpy(names + nameLen + 1, pos.path, pathLen + 1);
    return free;
}

void freeNames(HistRing& ring) {
    for (std::int16_t f = 0; f < ring.size; ++f) {
        pcFiles().heapFree(ring.files[f].names);
        ring.files[f].names = nullptr;
    }
}

}  // namespace

// Changes the caller's index in place and also returns it, so callers that must not move the ring
// yet pass a copy. With size 4, 3 goes to 0.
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
    static_assert(sizeof(HistRing) % alignof(HistSlot) == 0);
    const auto n = static_cast<std::size_t>(slots);
    // Rounds the end of the slots up to the alignment of HistFile. With a 32-byte header, three
    // 10-byte slots and alignment 8, the slots end at 62 and the files start at 64.
    const std::size_t filesAt = (sizeof(HistRing) + n * sizeof(HistSlot) + alignof(HistFile) - 1) /
                                alignof(HistFile) * alignof(HistFile);
    void* block = pcFiles().heapAlloc(filesAt + n * sizeof(HistFile));
    if (!block) return nullptr;
    auto* ring = new (block) HistRing{};
    ring->size = slots;
    ring->slots = new (static_cast<unsigned char*>(block) + sizeof(HistRing)) HistSlot[n]{};
    // The zeroed names matter: histReset frees and fileFor tests them before any were stored.
    ring->files = new (static_cast<unsigned char*>(block) + filesAt) HistFile[n]{};
    return ring;
}

void histDestroy(HistRing* ring) {
    if (!ring) return;
    freeNames(*ring);
    pcFiles().heapFree(ring);
}

bool histSame(const HistEntry& a, const HistEntry& b) {
    return a.card == b.card && a.link == b.link && a.col == b.col && a.row == b.row &&
           std::strcmp(a.path, b.path) == 0;
}

void posSet(HistEntry& pos, std::int16_t card, std::uint8_t link, std::int16_t col,
            std::int16_t row, const char* name, const char* path) {
    pos.card = static_cast<std::uint16_t>(card);
    pos.link = link;
    pos.col = col;
    pos.row = row;
    copyCut(pos.name, name);
    copyCut(pos.path, path);
}

Status histReset(HistRing& ring, const char* name, const char* path, HistEntry& first) {
    ring.keepLink = 0;
    ring.cur = ring.first = ring.end = 0;
    // name and path must not point into the ring's own names, which are freed here before posSet
    // copies them.
    freeNames(ring);
    posSet(first, 0, 0, 0, 0, name, path);
    const std::int16_t file = fileFor(ring, first, 0, 0);
    if (file < 0) return errNoMemory;
    ring.slots[0] = HistSlot{0, 0, 0, 0, file};
    return errOk;
}

Status histRecord(HistRing& ring, const HistEntry& pos) {
    // Returns before end moves, so recording the current position again after a step back keeps
    // the entries ahead.
    if (sameAsSlot(ring, pos, ring.slots[ring.cur])) return errOk;
    std::int16_t cur = ring.cur;
    // Worked out on copies, since fileFor needs the new range first. With size 4, first 0 and cur
    // 2, cur becomes 3 and end wraps to 0; that meets first, which moves to 1.
    ringAdvance(cur, ring.size);
    std::int16_t end = cur;
    ringAdvance(end, ring.size);
    std::int16_t first = ring.first;
    if (end == first) ringAdvance(first, ring.size);  // the oldest entry is dropped
    const std::int16_t file = fileFor(ring, pos, first, cur);
    if (file < 0) return errNoMemory;
    ring.cur = cur;
    ring.end = end;
    ring.first = first;
    ring.slots[cur] = HistSlot{pos.card, pos.col, pos.row, pos.link, file};
    return errOk;
}

HistEntry histStep(HistRing& ring, const HistEntry& pos, int direction) {
    ring.keepLink = 1;
    if (ring.first == ring.end) return pos;
    if (direction == 0) {
        // Wraps from oldest to newest: with size 4, first 1 and end 0, cur goes from 1 to 0 and
        // then retreats to 3.
        if (ring.cur == ring.first) ring.cur = ring.end;
        ringRetreat(ring.cur, ring.size);
    } else {
        std::int16_t next = ring.cur;
        if (ringAdvance(next, ring.size) == ring.end)
            ring.cur = ring.first;
        else
            ring.cur = next;
    }
    return entryOf(ring, ring.slots[ring.cur]);
}

}  // namespace lv
