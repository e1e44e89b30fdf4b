#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/ErrorCodes.h"
#include "pc/MemoryPc.h"
#include "viewer/History.h"

namespace lv {
namespace {

class HistoryTest : public ::testing::Test {
protected:
    // The machine has to be installed before histCreate, which takes its block from it.
    void SetUp() override { installPc(machine); }
    // The index test creates no ring, so histDestroy is given a null there.
    void TearDown() override { histDestroy(ring); }

    void make(std::int16_t slots, const char* path = "/docs/help.lvc") {
        ring = histCreate(slots);
        ASSERT_NE(ring, nullptr);
        HistEntry first;
        ASSERT_EQ(histReset(*ring, path, path, first), errOk);
    }
    // A position in the file of that path, opened by name (the path unless given).
    static HistEntry at(int card, const std::string& path = "/docs/help.lvc", const std::string& name = "") {
        HistEntry e;
        posSet(e, static_cast<std::int16_t>(card), 1, 2, 3, (name.empty() ? path : name).c_str(), path.c_str());
        return e;
    }
    // The position of the current slot.
    HistEntry current() { return forward(back(HistEntry{})); }
    // Cards of the live entries, oldest first.
    std::vector<int> live() const {
        std::vector<int> cards;
        for (std::int16_t i = ring->first; i != ring->end; ringAdvance(i, ring->size))
            cards.push_back(ring->slots[i].card);
        return cards;
    }
    HistEntry back(const HistEntry& from) { return histStep(*ring, from, 0); }
    HistEntry forward(const HistEntry& from) { return histStep(*ring, from, 1); }

    MemoryPc machine;
    HistRing* ring = nullptr;
};

TEST_F(HistoryTest, RingIndexWrapsAtBothEnds) {
    std::int16_t i = 4;
    EXPECT_EQ(ringAdvance(i, 5), 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(ringRetreat(i, 5), 4);
    EXPECT_EQ(i, 4);
    EXPECT_EQ(ringRetreat(i, 5), 3);
    EXPECT_EQ(ringAdvance(i, 5), 4);
}

TEST_F(HistoryTest, CreateTakesOneHeapBlockOrNothing) {
    ring = histCreate(25);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->size, 25);
    EXPECT_EQ(machine.heapBlocks(), 1u);
    for (std::int16_t s = 0; s < ring->size; ++s) ring->slots[s] = HistSlot{1, 2, 3, 4, s};  // all inside
    for (std::int16_t s = 0; s < ring->size; ++s) ring->files[s] = HistFile{};

    machine.failAllocAfter(0);
    EXPECT_EQ(histCreate(25), nullptr);
    EXPECT_EQ(histCreate(0), nullptr);
    EXPECT_EQ(histCreate(-5), nullptr);
    EXPECT_EQ(machine.heapBlocks(), 1u);
}

TEST_F(HistoryTest, ResetGivesFirstCardOfTheFile) {
    ring = histCreate(4);
    ASSERT_NE(ring, nullptr);
    ring->keepLink = 1;
    HistEntry first;
    ASSERT_EQ(histReset(*ring, "/docs/link.lvc", "/docs/Help.lvc", first), errOk);
    EXPECT_EQ(first.card, 0);
    EXPECT_EQ(first.col, 0);
    EXPECT_EQ(first.row, 0);
    EXPECT_EQ(first.link, 0);
    EXPECT_STREQ(first.name, "/docs/link.lvc");
    EXPECT_STREQ(first.path, "/docs/Help.lvc");
    EXPECT_EQ(ring->keepLink, 0);
    EXPECT_EQ(ring->first, ring->end);
}

TEST_F(HistoryTest, StepsWrapFromNewestToOldestAndBack) {
    make(25);
    const HistEntry p = at(7);
    histRecord(*ring, p);
    ring->keepLink = 0;

    HistEntry e = back(p);
    EXPECT_EQ(ring->keepLink, 1);
    EXPECT_EQ(e.card, 0);
    EXPECT_EQ(e.col, 0);
    EXPECT_EQ(e.link, 0);
    EXPECT_STREQ(e.path, "/docs/help.lvc");
    e = forward(e);
    EXPECT_EQ(e.card, 7);
    EXPECT_EQ(e.link, 1);
    EXPECT_EQ(forward(e).card, 0);
    EXPECT_EQ(back(e).card, 7);
}

TEST_F(HistoryTest, RecordingTheResetPositionLeavesNothingToStepTo) {
    make(25);
    HistEntry same;
    posSet(same, 0, 0, 0, 0, "/docs/help.lvc", "/docs/help.lvc");
    histRecord(*ring, same);
    EXPECT_EQ(ring->first, ring->end);

    const HistEntry here = at(9);
    const HistEntry e = back(here);
    EXPECT_EQ(e.card, 9);
    EXPECT_EQ(ring->keepLink, 1);
    EXPECT_EQ(forward(here).card, 9);
}

TEST_F(HistoryTest, RepeatedPositionIsStoredOnce) {
    make(25);
    histRecord(*ring, at(3, "/d/help.lvc"));
    histRecord(*ring, at(3, "/d/help.lvc"));
    EXPECT_EQ(live(), (std::vector<int>{0, 3}));

    // Every difference counts: names that differ in case are other files, and so are
    // files of one name in other folders.
    histRecord(*ring, at(3, "/d/HELP.lvc"));
    histRecord(*ring, at(3, "/e/HELP.lvc"));
    HistEntry e = at(3, "/e/HELP.lvc");
    e.col = 9;
    histRecord(*ring, e);
    EXPECT_EQ(live(), (std::vector<int>{0, 3, 3, 3, 3}));

    // Two names of one file (a symbolic link and its target) are the same file.
    e = at(3, "/e/HELP.lvc", "/e/linked.lvc");
    e.col = 9;
    histRecord(*ring, e);
    EXPECT_EQ(live(), (std::vector<int>{0, 3, 3, 3, 3}));
}

// A slot is a position and the number of its file, and each file's names are held
// once, however many slots name it, until no slot names it any more.
TEST_F(HistoryTest, EachFileIsHeldOnceForAllTheSlotsThatNameIt) {
    make(1500);
    EXPECT_LT(machine.heapInUse(), 1500u * 48) << "tens of bytes a slot";
    const std::size_t before = machine.heapInUse();
    const std::string far = "/" + std::string(3000, 'd') + "/help.lvc";
    for (int card = 1; card <= 1400; ++card) ASSERT_EQ(histRecord(*ring, at(card, far)), errOk);
    EXPECT_LE(machine.heapInUse() - before, 2 * (far.size() + 1));
    EXPECT_STREQ(back(current()).path, far.c_str());

    // In a ring of 3, files come and go: only those of live entries are held.
    histDestroy(ring);
    make(3);
    const std::size_t start = machine.heapBlocks();
    for (int card = 1; card <= 9; ++card) {
        ASSERT_EQ(histRecord(*ring, at(card, "/f/" + std::to_string(card) + ".lvc")), errOk);
        EXPECT_LE(machine.heapBlocks(), start + 1) << card;   // the ring, two files' names
    }
    HistEntry e = current();
    EXPECT_STREQ(e.path, "/f/9.lvc");
    EXPECT_STREQ((e = back(e)).path, "/f/8.lvc");
    EXPECT_STREQ(forward(e).name, "/f/9.lvc");
}

// A file not named before whose names find no room is not recorded; the ring is
// as it was, and files it holds are recorded still.
TEST_F(HistoryTest, AFileWithoutRoomForItsNamesIsNotRecorded) {
    make(25);
    ASSERT_EQ(histRecord(*ring, at(4)), errOk);
    machine.failAllocAfter(0);
    EXPECT_EQ(histRecord(*ring, at(5, "/other.lvc")), errNoMemory);
    EXPECT_EQ(live(), (std::vector<int>{0, 4}));
    EXPECT_EQ(histRecord(*ring, at(6)), errOk);
    EXPECT_EQ(live(), (std::vector<int>{0, 4, 6}));

    histDestroy(ring);
    ring = histCreate(4);
    ASSERT_NE(ring, nullptr);
    HistEntry first;
    machine.failAllocAfter(0);
    EXPECT_EQ(histReset(*ring, "/a.lvc", "/a.lvc", first), errNoMemory);
}

TEST_F(HistoryTest, FullRingDropsTheOldest) {
    make(3);
    for (int card : {1, 2, 3}) histRecord(*ring, at(card));  // W X Y
    EXPECT_EQ(live(), (std::vector<int>{2, 3}));
    HistEntry e = current();
    EXPECT_EQ((e = back(e)).card, 2);
    EXPECT_EQ((e = forward(e)).card, 3);
    EXPECT_EQ((e = forward(e)).card, 2);
    EXPECT_EQ((e = back(e)).card, 3);
}

TEST_F(HistoryTest, LongHistoryKeepsTheNewestAndStepsThroughThem) {
    make(25);
    for (int card = 1; card <= 30; ++card) histRecord(*ring, at(card));
    std::vector<int> expected;
    for (int card = 7; card <= 30; ++card) expected.push_back(card);
    EXPECT_EQ(live(), expected);

    HistEntry e = current();
    for (int i = 0; i < 7; ++i) e = back(e);
    EXPECT_EQ(e.card, 23);
    EXPECT_EQ(forward(e).card, 24);
}

TEST_F(HistoryTest, RecordingAfterStepsBackDropsWhatLayAhead) {
    make(25);
    for (int card : {1, 2, 3}) histRecord(*ring, at(card));  // reset entry W, then X Y Z
    HistEntry e = current();
    e = back(back(e));
    EXPECT_EQ(e.card, 1);
    histRecord(*ring, at(9));  // V
    EXPECT_EQ(live(), (std::vector<int>{0, 1, 9}));
    EXPECT_EQ(ring->slots[ring->cur].card, 9);
    EXPECT_EQ(forward(current()).card, 0);
}

// Paths here are long: they must be stored whole and compared in full.
TEST_F(HistoryTest, LongPathsStoreAndCompareWhole) {
    make(25);
    const std::string dir = "/" + std::string(3000, 'd') + "/";
    const std::string longPath = dir + std::string(250, 'n') + ".lvc";
    HistEntry a;
    posSet(a, 4, 0, 0, 0, longPath.c_str(), longPath.c_str());
    EXPECT_EQ(std::string(a.path), longPath);

    HistEntry b;
    const std::string other = dir + std::string(250, 'n') + ".lvd";
    posSet(b, 4, 0, 0, 0, other.c_str(), other.c_str());
    histRecord(*ring, a);
    histRecord(*ring, b);  // differs in its last letter only
    EXPECT_EQ(live(), (std::vector<int>{0, 4, 4}));

    const HistEntry e = back(b);
    EXPECT_EQ(std::string(e.name), longPath);
    EXPECT_EQ(std::string(e.path), longPath);
}

TEST_F(HistoryTest, OverlongPathIsCutInsideTheField) {
    HistEntry e;
    std::memset(e.name, 0x55, sizeof e.name);
    std::memset(e.path, 0x55, sizeof e.path);
    const std::string path(kPathMax + 100, 'x');
    posSet(e, 1, 0, 0, 0, path.c_str(), path.c_str());
    EXPECT_EQ(std::strlen(e.name), kPathMax - 1);
    EXPECT_EQ(std::strlen(e.path), kPathMax - 1);
    EXPECT_EQ(e.card, 1);
}

}  // namespace
}  // namespace lv
