/*
 * Checks the two-level card index: a root page of leaf offsets and a single leaf page of card
 * offsets held in memory. Card n is entry n % 64 of leaf n / 64, and a page holds at most 64
 * four-byte offsets, so 4096 cards is the limit. Each test builds an image, may damage or extend
 * it, and then calls open(), which writes it to disk and reads the root page. The count of file
 * reads shows when a leaf was fetched.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cardfile/ByteOrder.h"
#include "cardfile/CardIndex.h"
#include "cardfile/Chain.h"
#include "cardfile/Writer.h"
#include "support/pc/MemoryPcFixture.h"
#include "support/pc/TempFiles.h"

namespace lv {
namespace {

using Bytes = std::vector<std::uint8_t>;

class CardIndexTest : public MemoryPcFixture {
protected:
    CardIndexTest() { recInit(f, 1); }
    ~CardIndexTest() override { recClose(f); }

    // A written file of n one-byte cards, opened, with its root page read.
    void build(std::size_t cards) {
        CardFileParts parts;
        for (std::size_t i = 0; i < cards; ++i) parts.cards.push_back({static_cast<std::uint8_t>(i)});
        layout = cardFileWrite(parts);
    }
    // Writes the image as it stands now, so changes to layout have to come before this call. Only
    // the root page is read here; the first lookup fetches a leaf.
    void open() {
        recClose(f);
        const std::string name = test::writeBytes(layout.image, dir.path(), "index.lvc");
        ASSERT_EQ(recOpen(f, name.c_str(), recModeRead), errOk);
        indexReset(index, f);
        ASSERT_EQ(indexPageRead(index.root, layout.indexRoot), errOk);
    }
    // Appends a record as a chain and returns its offset.
    std::int32_t append(const Bytes& record) {
        return chainWrite(layout.image, record.data(), record.size());
    }
    unsigned reads() const { return machine.fileCalls(FileOp::read); }

    test::TempDir dir;
    CardFileLayout layout;
    RecFile f;
    CardIndex index;
};

TEST_F(CardIndexTest, ResetLeavesBothPagesEmptyAndNoLeafHeld) {
    indexReset(index, f);
    EXPECT_EQ(index.root.count, 0);
    EXPECT_EQ(index.root.file, &f);
    EXPECT_EQ(index.leaf.count, 0);
    // Leaf numbers start at 0, so -1 matches none of them and the first lookup has to read its
    // page.
    EXPECT_EQ(index.leaf.pageNo, -1);
    EXPECT_EQ(index.leaf.file, &f);
    EXPECT_EQ(cardOffset(index, 0), errOutOfBounds);

    IndexPage page;
    indexPageInit(page, f);
    EXPECT_EQ(page.pageNo, 0);
    EXPECT_EQ(page.count, 0);
}

TEST_F(CardIndexTest, EveryOneOf4096CardsIsFoundWithOneLeafReadPerBlock) {
    build(4096);
    open();
    EXPECT_EQ(index.root.count, 64);
    const unsigned before = reads();
    unsigned leafReads = 0;
    for (std::uint16_t card = 0; card < 4096; ++card) {
        const unsigned at = reads();
        ASSERT_EQ(cardOffset(index, card), layout.cardOffsets[card]) << card;
        // The read count moves only when the card's leaf is not the one held, which in ascending
        // order happens at cards 0, 64, 128 and so on.
        if (reads() != at) {
            ++leafReads;
            EXPECT_EQ(card % 64, 0) << "leaf page read inside a block at card " << card;
        }
    }
    EXPECT_EQ(leafReads, 64u);
    // A full leaf page is 256 bytes in two blocks, one after the other: one
    // positioned read takes both.
    EXPECT_EQ(reads() - before, 64u);
}

TEST_F(CardIndexTest, CrossingABlockBoundaryReadsTheOtherLeafPage) {
    build(200);
    open();
    ASSERT_EQ(cardOffset(index, 63), layout.cardOffsets[63]);
    unsigned at = reads();
    ASSERT_EQ(cardOffset(index, 64), layout.cardOffsets[64]);
    EXPECT_GT(reads(), at);
    EXPECT_EQ(index.leaf.pageNo, 1);
    // Reading leaf 1 replaced leaf 0, so going back to card 63 costs another read.
    at = reads();
    ASSERT_EQ(cardOffset(index, 63), layout.cardOffsets[63]);
    EXPECT_GT(reads(), at);
    EXPECT_EQ(index.leaf.pageNo, 0);
}

TEST_F(CardIndexTest, CardsBeyondTheIndexAreOutOfBounds) {
    // 138 cards fill two leaves and put 10 entries in the third, so 137 is the last card. Cards
    // 138 and 191 fall in leaf 2 past its count, 192 needs a leaf the root does not list, and 4096
    // would need leaf 64, beyond what a root page can hold.
    build(64 * 2 + 10);
    open();
    EXPECT_EQ(index.root.count, 3);
    EXPECT_EQ(cardOffset(index, 137), layout.cardOffsets[137]);
    const std::uint16_t cards[] = {138, 191, 192, 4095, 4096, 65535};
    for (std::uint16_t card : cards) {
        EXPECT_EQ(cardOffset(index, card), errOutOfBounds) << card;
    }
    EXPECT_EQ(indexPageEntry(index.root, 3), errOutOfBounds);
    EXPECT_EQ(indexPageEntry(index.root, 2), layout.leafOffsets[2]);
}

TEST_F(CardIndexTest, AnEmptyRootPageFindsNothing) {
    build(10);
    // A record of no bytes is a valid page with a count of 0, so open() succeeds and the lookup is
    // what fails.
    layout.indexRoot = append({});
    open();
    EXPECT_EQ(index.root.count, 0);
    EXPECT_EQ(cardOffset(index, 0), errOutOfBounds);
}

TEST_F(CardIndexTest, AFailedLeafReadIsRetriedNextTime) {
    build(200);
    layout.image[static_cast<std::size_t>(layout.leafOffsets[1]) + 1] = 0x00;  // sync byte
    open();
    ASSERT_EQ(cardOffset(index, 5), layout.cardOffsets[5]);
    unsigned at = reads();
    EXPECT_EQ(cardOffset(index, 70), errSync);
    // After a failed read no leaf counts as held. That makes the second lookup of card 70 go to
    // the file again, and card 5 too, although its leaf was in memory before.
    EXPECT_EQ(index.leaf.pageNo, -1);
    EXPECT_GT(reads(), at);
    at = reads();
    EXPECT_EQ(cardOffset(index, 70), errSync);
    EXPECT_GT(reads(), at);
    EXPECT_EQ(index.root.count, 4);
    EXPECT_EQ(cardOffset(index, 5), layout.cardOffsets[5]);  // page 0 read again

    machine.failNextRead();
    EXPECT_EQ(cardOffset(index, 130), errReadWrite);
    EXPECT_EQ(cardOffset(index, 130), layout.cardOffsets[130]);
}

TEST_F(CardIndexTest, APageThatIsNotWholeEntriesOrTooLongIsRefused) {
    build(10);
    // Ten bytes are two and a half entries, 260 bytes are 65 entries, one too many, and 256 bytes
    // are exactly the 64 a page holds.
    const std::int32_t odd = append(Bytes(10, 1));
    const std::int32_t tooLong = append(Bytes(260, 1));
    const std::int32_t full = append(Bytes(256, 2));
    open();
    const std::int32_t first = index.root.entries[0];
    EXPECT_EQ(indexPageRead(index.root, odd), errDataMismatch);
    EXPECT_EQ(indexPageRead(index.root, tooLong), errDataMismatch);
    // A refused page leaves the earlier contents in place: the one leaf offset that ten cards
    // need.
    EXPECT_EQ(index.root.count, 1);
    EXPECT_EQ(index.root.entries[0], first);
    ASSERT_EQ(indexPageRead(index.root, full), errOk);
    EXPECT_EQ(index.root.count, 64);
    EXPECT_EQ(index.root.entries[63], 0x02020202);
}

}  // namespace
}  // namespace lv
