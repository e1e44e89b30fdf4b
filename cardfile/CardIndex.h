#pragma once
// The card index: a root page of leaf page offsets and leaf pages of card offsets,
// 64 entries each; one leaf page is held in memory at a time.

#include <cstdint>

#include "cardfile/Format.h"
#include "cardfile/RecFile.h"

namespace lv {

struct IndexPage {
    std::uint16_t count;                                // entries read
    std::int16_t pageNo;                                // leaf page held, -1 for none
    RecFile* file;                                      // the stream it is read from
    std::int32_t entries[format::kIndexPageEntries];
};

struct CardIndex {
    IndexPage root;
    IndexPage leaf;
};

// Both pages empty and bound to the stream, no leaf page held.
void indexReset(CardIndex& index, RecFile& f);
// count 0, pageNo 0, bound to the stream.
void indexPageInit(IndexPage& page, RecFile& f);
// Reads the page Chain at offset. 0, or an error with the page unchanged:
// errDataMismatch when its length is not whole entries or above 64 entries.
Status indexPageRead(IndexPage& page, std::int32_t offset);
// The entry at slot, errOutOfBounds, or errSeek for a negative offset (a damaged page).
std::int32_t indexPageEntry(const IndexPage& page, std::uint16_t slot);
// The Chain offset of card (0-based), reading its leaf page when another is held.
std::int32_t cardOffset(CardIndex& index, std::uint16_t card);

}  // namespace lv
