/*
 * Checks the viewer's life before a card is loaded: reset brings any memory to a known empty
 * state, and allocation then takes five tables and the history ring in a fixed order. Allocation
 * is driven into failure by a byte limit and by a count of successes, to show that it stops at
 * once and keeps what it already has.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "cardfile/CardIndex.h"
#include "support/pc/MemoryPcFixture.h"
#include "viewer/History.h"
#include "viewer/Viewer.h"

namespace lv {
namespace {

class ViewerTest : public MemoryPcFixture {
protected:
    ViewerTest() : v(std::make_unique<Viewer>()) {}

    std::unique_ptr<Viewer> v;
};

// Bytes in order of allocation: kwBuf, lines, links, bar, cardData. The byte limit test sums the
// first four, so the order matters.
constexpr std::size_t kTableBytes[] = {1024, 256 * 2, 128 * 8, 160, 4096};

TEST_F(ViewerTest, ResetClearsEverythingAndCentresTheWindow) {
    // Start from garbage, so that a field the reset misses shows up instead of passing as zero.
    std::memset(static_cast<void*>(v.get()), 0xA5, sizeof(Viewer));
    viewerReset(*v);
    EXPECT_EQ(v->winX, -3);
    EXPECT_EQ(v->winY, -3);
    EXPECT_EQ(v->cardWinOpen, 0);
    EXPECT_EQ(v->cardWin, nullptr);
    EXPECT_STREQ(v->path, "");
    EXPECT_EQ(v->hist, nullptr);
    EXPECT_EQ(v->kwBuf, nullptr);
    for (const Vstr* t : {&v->cardData, &v->links, &v->lines, &v->bar}) {
        EXPECT_FALSE(vstrValid(*t));
        EXPECT_EQ(t->data, nullptr);
        EXPECT_EQ(t->count, 0);
    }
    EXPECT_EQ(v->scrollX, 0);
    EXPECT_EQ(v->barLinks, 0);
    EXPECT_EQ(v->treeBytes, 0);
    EXPECT_EQ(v->hdr.cardCount, 0);
    EXPECT_EQ(v->pos.card, 0);
    EXPECT_STREQ(v->pos.path, "");
    EXPECT_EQ(v->file.handle, -1);
    EXPECT_EQ(v->file.isOpen, 0);
    EXPECT_EQ(v->file.recSize, 1);
    EXPECT_EQ(v->file.startOffset, 1184);
    EXPECT_EQ(cardOffset(v->cardIndex, 0), errOutOfBounds);
}

TEST_F(ViewerTest, AllocTakesTheFixedTablesAndTheRing) {
    viewerReset(*v);
    ASSERT_EQ(viewerAlloc(*v, 25), errOk);
    ASSERT_NE(v->kwBuf, nullptr);
    struct Want {
        const Vstr* table;
        std::uint16_t capacity, elemSize;
    };
    for (const Want& w : {Want{&v->lines, 256, 2}, Want{&v->links, 128, 8}, Want{&v->bar, 160, 1},
                          Want{&v->cardData, 4096, 1}}) {
        EXPECT_TRUE(vstrValid(*w.table));
        EXPECT_EQ(w.table->capacity, w.capacity);
        EXPECT_EQ(w.table->elemSize, w.elemSize);
        EXPECT_EQ(w.table->growBy, 0);
        EXPECT_EQ(w.table->count, 0);
    }
    ASSERT_NE(v->hist, nullptr);
    EXPECT_EQ(v->hist->size, 25);
    std::size_t tables = 0;
    for (std::size_t b : kTableBytes) tables += b;
    EXPECT_EQ(machine.heapBlocks(), 6u);
    // A lower bound, 6816 bytes of tables and 460 for a ring of 25, as the ring may take more.
    EXPECT_GE(machine.heapInUse(), tables + 25 * 18 + 10);
}

TEST_F(ViewerTest, AHeapWithout4096BytesMoreFailsAtTheCardArray) {
    viewerReset(*v);
    std::size_t before = 0;
    for (std::size_t i = 0; i < 4; ++i) before += kTableBytes[i];
    // The first four tables take 2720 bytes, which leaves 4095 for the card array, one too few.
    machine.heapLimit(machine.heapInUse() + before + 4095);
    EXPECT_EQ(viewerAlloc(*v, 25), errNoMemory);
    EXPECT_NE(v->kwBuf, nullptr);
    EXPECT_TRUE(vstrValid(v->lines));
    EXPECT_TRUE(vstrValid(v->links));
    EXPECT_TRUE(vstrValid(v->bar));
    EXPECT_FALSE(vstrValid(v->cardData));
    EXPECT_EQ(v->hist, nullptr);
}

TEST_F(ViewerTest, AllocStopsAtTheFirstAllocationThatFails) {
    // The value is the number of allocations that succeed first: with 2, kwBuf and lines are held,
    // links fails and two blocks remain.
    for (unsigned failing = 0; failing < 6; ++failing) {
        // A fresh heap each round makes the block count start at zero.
        MemoryPc heap;
        installPc(heap);
        viewerReset(*v);
        heap.failAllocAfter(failing);
        EXPECT_EQ(viewerAlloc(*v, 25), errNoMemory) << failing;
        EXPECT_EQ(v->kwBuf != nullptr, failing > 0);
        EXPECT_EQ(vstrValid(v->lines), failing > 1);
        EXPECT_EQ(vstrValid(v->links), failing > 2);
        EXPECT_EQ(vstrValid(v->bar), failing > 3);
        EXPECT_EQ(vstrValid(v->cardData), failing > 4);
        EXPECT_EQ(v->hist, nullptr);
        EXPECT_EQ(heap.heapBlocks(), failing);  // nothing given back
        // The local heap dies at the end of this round, so the fixture's machine must be installed
        // again before that.
        installPc(machine);
    }
}

TEST_F(ViewerTest, TheOneViewerStartsCentred) {
    viewerReset(viewer);
    EXPECT_EQ(viewer.winX, -3);
    EXPECT_EQ(viewer.cardWinOpen, 0);
}

}  // namespace
}  // namespace lv
