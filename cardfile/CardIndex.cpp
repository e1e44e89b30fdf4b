/*
 * Finds a card's offset in two steps: the root page gives the offset of a leaf page, and the leaf
 * gives the card's. The leaf stays in memory, so further cards of the same page need no read.
 * After indexReset the root must be read with indexPageRead, since cardOffset does not load it and
 * an empty root puts every card out of bounds.
 */
#include "cardfile/CardIndex.h"

#include "cardfile/ByteOrder.h"
#include "cardfile/Chain.h"

namespace lv {

using namespace format;

void indexPageInit(IndexPage& page, RecFile& f) {
    page.count = 0;
    page.pageNo = 0;
    page.file = &f;
}

void indexReset(CardIndex& index, RecFile& f) {
    indexPageInit(index.root, f);
    indexPageInit(index.leaf, f);
    // Matches no page number, so the first lookup reads a leaf.
    index.leaf.pageNo = -1;
}

Status indexPageRead(IndexPage& page, std::int32_t offset) {
    std::uint8_t bytes[kIndexPageBytes];
    std::uint16_t length = 0;
    const Status st = chainRead(*page.file, offset, bytes, sizeof bytes, length);
    if (st < 0) return st;
    if (length % 4 != 0) return errDataMismatch;
    page.count = static_cast<std::uint16_t>(length / 4);
    for (std::uint16_t i = 0; i < page.count; ++i) page.entries[i] = getI32(bytes + 4 * i);
    return errOk;
}

std::int32_t indexPageEntry(const IndexPage& page, std::uint16_t slot) {
    if (slot >= page.count) return errOutOfBounds;
    // A negative offset would pass for an error code; it is one no seek can reach.
    if (page.entries[slot] < 0) return errSeek;
    return page.entries[slot];
}

std::int32_t cardOffset(CardIndex& index, std::uint16_t card) {
    // Card 130 gives page 2 and slot 2 (2 * 64 + 2).
    const auto pageNo = static_cast<std::uint16_t>(card >> 6);
    const auto slot = static_cast<std::uint16_t>(card & (kIndexPageEntries - 1));
    if (index.leaf.pageNo != pageNo) {
        const std::int32_t at = indexPageEntry(index.root, pageNo);
        if (at < 0) return at;
        const Status st = indexPageRead(index.leaf, at);
        if (st < 0) {
            index.leaf.pageNo = -1;
            return st;
        }
        index.leaf.pageNo = static_cast<std::int16_t>(pageNo);
    }
    return indexPageEntry(index.leaf, slot);
}

}  // namespace lv
