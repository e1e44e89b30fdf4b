/*
 * Exercises a counted array of equal-sized elements in one heap block: creating, resizing,
 * resetting, inserting, deleting and freeing. A record carries a mark that operations check before
 * they touch its storage, and a growth step that decides whether the array is fixed (0) or may be
 * reallocated. The tests compare contents, count and capacity after each call, also where the call
 * is refused. The fixture keeps the records and frees them at the end, while its machine can make
 * allocations fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "cardfile/Vstr.h"
#include "support/pc/MemoryPcFixture.h"

namespace lv {
namespace {

class VstrTest : public MemoryPcFixture {
protected:
    // Also meets records a test has already freed; freeing those again does nothing and succeeds.
    ~VstrTest() override {
        for (Vstr* v : made_) vstrFree(*v);
    }

    // An array of 16-bit elements holding values.
    Vstr& make(std::uint16_t capacity, std::uint16_t growBy, const std::vector<std::int16_t>& values) {
        Vstr& v = fresh();
        // EXPECT is used because ASSERT returns without a value, which a function returning a
        // reference cannot do.
        EXPECT_EQ(vstrCreate(v, capacity, 2, growBy), errOk);
        if (!values.empty()) {
            EXPECT_EQ(vstrInsert(v, 0, values.data(), static_cast<std::int16_t>(values.size())), errOk);
        }
        return v;
    }

    // An empty record that the fixture frees at the end.
    Vstr& fresh() {
        Vstr& v = store_.emplace_back();
        made_.push_back(&v);
        return v;
    }

    // Copies count elements of 2 bytes, so it fits only arrays made with element size 2. The copy
    // is skipped for an empty array, whose data pointer may be null.
    static std::vector<std::int16_t> values(const Vstr& v) {
        std::vector<std::int16_t> out(v.count);
        if (v.count) std::memcpy(out.data(), v.data, v.count * 2u);
        return out;
    }

    // A deque does not move its elements when one is added at the end, so the references handed
    // out and the pointers in made_ stay valid.
    std::deque<Vstr> store_;
    std::vector<Vstr*> made_;
};

// 100 elements of 3 bytes take 300 bytes, and each of them must be zero.
TEST_F(VstrTest, CreateGivesZeroedStorageAndTheMark) {
    Vstr& v = fresh();
    ASSERT_EQ(vstrCreate(v, 100, 3, 0), errOk);
    EXPECT_TRUE(vstrValid(v));
    EXPECT_EQ(v.capacity, 100);
    EXPECT_EQ(v.count, 0);
    EXPECT_EQ(v.elemSize, 3);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(v.data[i], 0) << i;
}

// 4096 * 16 = 65536 is one byte too many, while 65535 * 1 just fits. The refused records stay
// without storage and mark, so they need no freeing.
TEST_F(VstrTest, CreateRefusesStorageAbove65535BytesOrADryHeap) {
    Vstr big{};
    EXPECT_EQ(vstrCreate(big, 4096, 16, 0), errNoMemory);
    EXPECT_EQ(big.data, nullptr);
    EXPECT_FALSE(vstrValid(big));

    Vstr& exact = fresh();
    EXPECT_EQ(vstrCreate(exact, 65535, 1, 0), errOk);

    machine.failAllocAfter(0);
    Vstr dry{};
    EXPECT_EQ(vstrCreate(dry, 10, 1, 0), errNoMemory);
    EXPECT_EQ(dry.data, nullptr);
    EXPECT_FALSE(vstrValid(dry));
}

// The mark is checked before anything else, so count, capacity and contents stay as they were.
TEST_F(VstrTest, EveryOperationRefusesARecordWithoutTheMark) {
    Vstr& v = make(10, 4, {1, 2, 3});
    v.magic[2] = 'X';
    const std::int16_t more[] = {9};
    EXPECT_EQ(vstrResize(v, 20), errVstrInvalid);
    EXPECT_EQ(vstrDelete(v, 0, 1), errVstrInvalid);
    EXPECT_EQ(vstrInsert(v, 0, more, 1), errVstrInvalid);
    EXPECT_EQ(vstrReset(v, 5, 2, 0), errVstrInvalid);
    EXPECT_EQ(vstrFree(v), errVstrInvalid);
    EXPECT_EQ(v.count, 3);
    EXPECT_EQ(v.capacity, 10);
    // With the mark put back the record works again, which shows that the refused calls left its
    // storage alone.
    v.magic[2] = ')';
    EXPECT_EQ(values(v), (std::vector<std::int16_t>{1, 2, 3}));

    // The zero byte is part of the mark.
    v.magic[4] = '!';
    EXPECT_EQ(vstrDelete(v, 0, 1), errVstrInvalid);
    // The mark must be whole when the test ends, or the fixture's vstrFree would refuse the record
    // and its block would stay allocated.
    v.magic[4] = '\0';
}

// Growth step 0 makes the array fixed. Shrinking is refused as well, with errNoMemory although the
// heap has room.
TEST_F(VstrTest, AFixedArrayIsNeverResized) {
    Vstr& v = make(10, 0, {1, 2, 3});
    EXPECT_EQ(vstrResize(v, 20), errNoMemory);
    EXPECT_EQ(vstrResize(v, 2), errNoMemory);
    EXPECT_EQ(v.capacity, 10);
    EXPECT_EQ(values(v), (std::vector<std::int16_t>{1, 2, 3}));
}

// Shrinking below the count also lowers the count: 5 elements cut to capacity 3 leave 1, 2, 3.
TEST_F(VstrTest, ResizeKeepsTheElementsThatFit) {
    Vstr& v = make(10, 4, {1, 2, 3, 4, 5});
    ASSERT_EQ(vstrResize(v, 40), errOk);
    EXPECT_EQ(v.capacity, 40);
    EXPECT_EQ(values(v), (std::vector<std::int16_t>{1, 2, 3, 4, 5}));
    ASSERT_EQ(vstrResize(v, 3), errOk);
    EXPECT_EQ(v.capacity, 3);
    EXPECT_EQ(values(v), (std::vector<std::int16_t>{1, 2, 3}));
}

// The old block must stay in place until the new one is there, so the data pointer is compared
// too.
TEST_F(VstrTest, AResizeThatCannotHaveItsStorageChangesNothing) {
    Vstr& v = make(10, 4, {1, 2, 3});
    std::uint8_t* before = v.data;
    machine.failAllocAfter(0);
    EXPECT_EQ(vstrResize(v, 40), errNoMemory);
    EXPECT_EQ(v.data, before);
    EXPECT_EQ(v.capacity, 10);
    EXPECT_EQ(values(v), (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(vstrResize(v, 40000), errNoMemory);  // 80000 bytes
    EXPECT_EQ(v.capacity, 10);
}

// With storage present, reset only empties the array and ignores the new capacity, element size
// and step. Without storage it works like vstrCreate, and the record needs no mark beforehand.
TEST_F(VstrTest, ResetEmptiesAnArrayWithStorageAndSetsUpOneWithout) {
    Vstr& v = make(10, 0, {1, 2, 3});
    EXPECT_EQ(vstrReset(v, 99, 7, 5), errOk);
    EXPECT_EQ(v.count, 0);
    EXPECT_EQ(v.capacity, 10);
    EXPECT_EQ(v.elemSize, 2);

    Vstr& blank = fresh();
    ASSERT_EQ(vstrReset(blank, 8, 4, 2), errOk);
    EXPECT_TRUE(vstrValid(blank));
    EXPECT_EQ(blank.capacity, 8);
    EXPECT_EQ(blank.elemSize, 4);
    EXPECT_EQ(blank.growBy, 2);
}

TEST_F(VstrTest, FreeGivesTheStorageBackAndKeepsTheMark) {
    Vstr& v = make(10, 4, {1, 2});
    const std::size_t blocks = machine.heapBlocks();
    EXPECT_EQ(vstrFree(v), errOk);
    EXPECT_EQ(machine.heapBlocks(), blocks - 1);
    EXPECT_EQ(v.data, nullptr);
    EXPECT_EQ(v.count, 0);
    EXPECT_EQ(v.capacity, 0);
    EXPECT_TRUE(vstrValid(v));
    EXPECT_EQ(vstrFree(v), errOk);  // nothing left to free

    // A record without storage has nothing to free, so a missing mark is no error here, unlike for
    // one that still holds a block.
    Vstr never{};
    EXPECT_EQ(vstrFree(never), errOk);
}

// A run reaching the end only lowers the count; a run inside moves the tail down, so deleting 2 at
// 1 brings 4 and 5 behind 1. A negative index, an index past the end or a count of 0 or less
// changes nothing and still returns errOk.
TEST_F(VstrTest, DeleteCutsMovesOrLeavesAlone) {
    struct Case {
        std::int16_t index, n;
        std::vector<std::int16_t> left;
    };
    const Case cases[] = {
        {2, 100, {1, 2}},
        {7, 1, {1, 2, 3, 4, 5}},
        {1, 2, {1, 4, 5}},
        {3, 2, {1, 2, 3}},  // reaches the end exactly: a cut
        {0, 5, {}},
        {-1, 2, {1, 2, 3, 4, 5}},
        {1, 0, {1, 2, 3, 4, 5}},
        {1, -3, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        Vstr& v = make(8, 0, {1, 2, 3, 4, 5});
        EXPECT_EQ(vstrDelete(v, c.index, c.n), errOk);
        EXPECT_EQ(values(v), c.left) << "delete " << c.n << " at " << c.index;
    }
}

TEST_F(VstrTest, InsertMovesTheTailUpOrAppends) {
    Vstr& v = make(10, 0, {1, 2, 3});
    const std::int16_t run[] = {7, 8};
    EXPECT_EQ(vstrInsert(v, 1, run, 2), errOk);
    EXPECT_EQ(values(v), (std::vector<std::int16_t>{1, 7, 8, 2, 3}));
    EXPECT_EQ(vstrInsert(v, 9, run, 1), errOk);  // beyond count: appended
    EXPECT_EQ(values(v), (std::vector<std::int16_t>{1, 7, 8, 2, 3, 7}));
    EXPECT_EQ(vstrInsert(v, -1, run, 1), errOutOfBounds);
    EXPECT_EQ(v.count, 6);
}

// The inserted run has priority over the tail: 5 new and 8 old elements make 13, so 6, 7 and 8
// drop off the end and the result is still errOk. Only a full array that is appended to gives
// errTruncated.
TEST_F(VstrTest, AFixedArrayCutsAnInsertionToItsCapacity) {
    Vstr& v = make(10, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    const std::int16_t run[] = {21, 22, 23, 24, 25};
    EXPECT_EQ(vstrInsert(v, 0, run, 5), errOk);
    EXPECT_EQ(values(v), (std::vector<std::int16_t>{21, 22, 23, 24, 25, 1, 2, 3, 4, 5}));

    Vstr& w = make(10, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(vstrInsert(w, 9, run, 5), errOk);  // taken as an append at 8, cut to 2
    EXPECT_EQ(values(w), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 21, 22}));
    EXPECT_EQ(vstrInsert(w, 10, run, 1), errTruncated);
}

// Entry i is filled with the byte i, so looking at its last byte, i * 8 + 7, shows whether the
// refused entry overwrote anything.
TEST_F(VstrTest, AppendingToAFullFixedArrayIsRefusedAndChangesNothing) {
    Vstr& table = fresh();
    ASSERT_EQ(vstrCreate(table, 128, 8, 0), errOk);
    std::uint8_t entry[8];
    for (int i = 0; i < 128; ++i) {
        std::memset(entry, i, sizeof entry);
        ASSERT_EQ(vstrInsert(table, static_cast<std::int16_t>(table.count), entry, 1), errOk);
    }
    std::memset(entry, 0xEE, sizeof entry);
    EXPECT_EQ(vstrInsert(table, 128, entry, 1), errTruncated);
    EXPECT_EQ(table.count, 128);
    for (int i = 0; i < 128; ++i) ASSERT_EQ(table.data[i * 8 + 7], i);
}

// Growth is the larger of step and shortfall. 9 + 3 = 12 elements lack 2 places, so the step of 16
// wins and gives 26; then 12 + 40 = 52 lack 26, which gives 52.
TEST_F(VstrTest, AGrowableArrayGrowsByAtLeastItsStep) {
    Vstr& v = make(10, 16, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    const std::int16_t run[] = {10, 11, 12};
    ASSERT_EQ(vstrInsert(v, 9, run, 3), errOk);
    EXPECT_EQ(v.capacity, 26);
    EXPECT_EQ(values(v), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    std::vector<std::int16_t> many(40, 5);
    ASSERT_EQ(vstrInsert(v, 0, many.data(), 40), errOk);  // shortfall 26 beats the step
    EXPECT_EQ(v.capacity, 52);
    EXPECT_EQ(v.count, 52);
}

// Unlike a fixed array, a growable one does not cut the run to fit: without new storage the
// insertion fails as a whole.
TEST_F(VstrTest, AGrowableArrayThatCannotGrowRefusesTheInsertion) {
    Vstr& v = make(2, 4, {1, 2});
    const std::int16_t run[] = {3};
    machine.failAllocAfter(0);
    EXPECT_EQ(vstrInsert(v, 2, run, 1), errNoMemory);
    EXPECT_EQ(values(v), (std::vector<std::int16_t>{1, 2}));
    EXPECT_EQ(v.capacity, 2);
}

}  // namespace
}  // namespace lv
