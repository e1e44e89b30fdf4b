/*
 * Checks the primitives that copy, swap, fill and write screen cells, and the cursor and teletype
 * calls beside them. vidInit reads the mode and page from the machine into the shared video state,
 * and vidCell turns a column and row into a pointer from there. video.snowCheck chooses between
 * direct writes and writes that wait for the retrace. The VideoBothWays tests run under both
 * settings and expect the same screen, while the protocol test counts waits, interrupt switches
 * and guarded writes.
 */
#include "screen/Video.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/screen/ScreenFixture.h"

namespace lv {
namespace {

class VideoTest : public ScreenFixture {};

TEST_F(VideoTest, InitFindsThePageOfTheMode) {
    struct Case {
        std::uint8_t mode, page;
        std::uint16_t segment;
        int offset;
    };
    // Pages of 80 x 25 lie 0x1000 bytes apart, so page 7 starts at 0x7000. With 160 bytes to a
    // row, cell 3, 2 is 326 bytes into its page.
    for (Case c : {Case{7, 0, kMonoSegment, 0}, Case{3, 1, kColourSegment, 0x1000},
                   Case{3, 0, kColourSegment, 0}, Case{2, 7, kColourSegment, 0x7000}}) {
        machine.setVideoMode(c.mode);
        machine.setVideoPage(c.page);
        EXPECT_EQ(vidInit(), c.mode);
        EXPECT_EQ(video.page, c.page);
        EXPECT_EQ(video.screenBase, machine.segment(c.segment) + c.offset);
        EXPECT_EQ(vidCell(3, 2), video.screenBase + 2 * 160 + 3 * 2);
    }
}

TEST_F(VideoTest, CursorNamesTheDisplayedPage) {
    machine.setVideoPage(2);
    // vidInit picks up the displayed page, so it has to run after setVideoPage. The cursor calls
    // then work on page 2 and leave the position stored for page 0 alone.
    vidInit();
    machine.setCursor(0, 1, 1);
    machine.setCursor(2, 40, 12);
    std::uint16_t col = 0, row = 0;
    vidGetCursor(col, row);
    EXPECT_EQ(col, 40);
    EXPECT_EQ(row, 12);
    vidSetCursor(0x105, 0x207);   // low bytes only
    std::uint16_t c = 0, r = 0;
    machine.getCursor(2, c, r);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(r, 7);
    machine.getCursor(0, c, r);
    EXPECT_EQ(c, 1);
}

// Runs a body once plainly and once retrace-synchronised.
class VideoBothWays : public VideoTest, public ::testing::WithParamInterface<int> {
protected:
    // The test parameter is the switch itself: 0 writes directly, 1 waits for the retrace.
    void SetUp() override { video.snowCheck = static_cast<std::uint8_t>(GetParam()); }
};

TEST_P(VideoBothWays, OverlappingCopiesDoNotSmear) {
    machine.putText(0, 0, "ABCDEFGHIJ", 0x11);
    for (int x = 0; x < 10; ++x) vidCell(x, 0)[1] = static_cast<std::uint8_t>(0x20 + x);
    // The destination comes first. A move to the left has to run from the low end and a move to
    // the right from the high end, or cells are overwritten before they are read. The last source
    // cell is not written, so J appears twice.
    vidCopy(vidCell(0, 0), vidCell(1, 0), 9);   // one cell left
    EXPECT_EQ(machine.rowText(0, 0, 10), "BCDEFGHIJJ");
    // Cell x was given attribute 0x20 + x, so 0x21 in cell 0 shows that the attribute moved along
    // with its character.
    EXPECT_EQ(machine.attrAt(0, 0), 0x21);
    EXPECT_EQ(machine.attrAt(8, 0), 0x29);

    machine.putText(0, 1, "ABCDEFGHIJ", 0x11);
    vidCopy(vidCell(1, 1), vidCell(0, 1), 9);   // one cell right
    EXPECT_EQ(machine.rowText(1, 0, 10), "AABCDEFGHI");

    // Whole rows overlap as well: a row moved down onto the next.
    machine.putText(0, 3, "row three", 0x33);
    machine.putText(0, 4, "row four", 0x44);
    // The count is in cells, so 160 means two rows: row 3 goes to row 4 and row 4 to row 5.
    // Copying from the low end would leave row three in both.
    vidCopy(vidCell(0, 4), vidCell(0, 3), 160);
    EXPECT_EQ(machine.rowTrimmed(4), "row three");
    EXPECT_EQ(machine.rowTrimmed(5), "row four");
}

TEST_P(VideoBothWays, CopyToABufferAndBackAndSwapTwiceChangeNothing) {
    machine.fillPattern(5);
    auto before = machine.snapshot();
    std::vector<std::uint8_t> buf(2 * 80);
    vidCopy(buf.data(), vidCell(0, 7), 80);
    vidFill(vidCell(0, 7), 'x', 0x12, 80);
    vidCopy(vidCell(0, 7), buf.data(), 80);
    EXPECT_EQ(machine.snapshot(), before);

    std::vector<std::uint8_t> other(2 * 30, 0x5A);
    auto otherBefore = other;
    vidSwap(other.data(), vidCell(10, 3), 30);
    EXPECT_EQ(machine.charAt(10, 3), 0x5A);
    // Column 10 of row 3 starts at byte 3 * 160 + 20, and the swap must have brought that byte
    // into the buffer.
    EXPECT_EQ(other[0], before[3 * 160 + 20]);
    vidSwap(other.data(), vidCell(10, 3), 30);
    EXPECT_EQ(machine.snapshot(), before);
    EXPECT_EQ(other, otherBefore);
}

TEST_P(VideoBothWays, EachPrimitiveTouchesOnlyItsCellsAndBytes) {
    machine.fillPattern(1);
    auto before = machine.snapshot();
    // Lists the byte offsets that differ from the first snapshot. Filling again with the same
    // pattern number brings back the same screen, so one snapshot serves all the cases below.
    auto changed = [&](const std::vector<std::uint8_t>& now) {
        std::vector<int> at;
        for (std::size_t i = 0; i < now.size(); ++i)
            if (now[i] != before[i]) at.push_back(static_cast<int>(i));
        return at;
    };
    auto offset = [](int x, int y, int byte) { return y * 160 + x * 2 + byte; };

    vidFillColumn(vidCell(4, 5), 'C', 0x4E, 3);
    EXPECT_EQ(changed(machine.snapshot()),
              (std::vector<int>{offset(4, 5, 0), offset(4, 5, 1), offset(4, 6, 0), offset(4, 6, 1),
                                offset(4, 7, 0), offset(4, 7, 1)}));

    machine.fillPattern(1);
    vidPutChars(vidCell(2, 0), "xyz", 3);
    EXPECT_EQ(changed(machine.snapshot()),
              (std::vector<int>{offset(2, 0, 0), offset(3, 0, 0), offset(4, 0, 0)}));

    machine.fillPattern(1);
    // The third argument picks the byte of the cell: 0 the character, a nonzero value such as 5
    // the attribute. The other byte must stay as it was.
    vidFillByte(vidCell(2, 0), 0x00, 0, 2);
    EXPECT_EQ(changed(machine.snapshot()), (std::vector<int>{offset(2, 0, 0), offset(3, 0, 0)}));

    machine.fillPattern(1);
    vidFillByte(vidCell(2, 0), 0x00, 5, 2);
    EXPECT_EQ(changed(machine.snapshot()), (std::vector<int>{offset(2, 0, 1), offset(3, 0, 1)}));

    machine.fillPattern(1);
    vidPutText(vidCell(0, 9), "a\0b", 0x70, 3);   // exactly count, zero byte included
    // The length is passed because a string built from the bare literal would end at the zero
    // byte.
    EXPECT_EQ(machine.rowText(9, 0, 3), std::string("a\0b", 3));
    EXPECT_EQ(machine.attrAt(2, 9), 0x70);
    EXPECT_EQ(changed(machine.snapshot()).size(), 6u);

    machine.fillPattern(1);
    vidFill(vidCell(78, 0), '#', 0x07, 4);   // along the row: wraps onto the next
    EXPECT_EQ(machine.rowText(0, 78, 2), "##");
    EXPECT_EQ(machine.rowText(1, 0, 2), "##");
}

TEST_P(VideoBothWays, CountZeroTouchesNothing) {
    machine.fillPattern(2);
    auto before = machine.snapshot();
    // Cleared after the setup, so that the zeros at the end speak for these calls alone. Even with
    // snowCheck on, a count of zero must not begin a wait.
    machine.resetCounters();
    std::vector<std::uint8_t> buf(8, 0xAA);
    vidSwap(buf.data(), vidCell(0, 0), 0);
    vidCopy(vidCell(0, 0), vidCell(1, 0), 0);
    vidCopy(vidCell(1, 0), vidCell(0, 0), 0);
    vidPutText(vidCell(0, 0), "x", 0x70, 0);
    vidPutChars(vidCell(0, 0), "x", 0);
    vidFill(vidCell(0, 0), 'x', 0x70, 0);
    vidFillByte(vidCell(0, 0), 'x', 1, 0);
    vidFillColumn(vidCell(0, 0), 'x', 0x70, 0);
    EXPECT_EQ(machine.snapshot(), before);
    EXPECT_EQ(buf, std::vector<std::uint8_t>(8, 0xAA));
    EXPECT_EQ(machine.portReads(), 0u);
    EXPECT_EQ(machine.interruptDisables(), 0u);
}

INSTANTIATE_TEST_SUITE_P(SnowCheck, VideoBothWays, ::testing::Values(0, 1));

// One retrace wait per cell written (two per swapped cell), each write made
// with interrupts off inside the retrace, interrupts on again after each.
TEST_F(VideoTest, EveryPrimitiveFollowsTheRetraceProtocol) {
    // A swap waits twice per cell because it writes both sides, but with a buffer only one of
    // those writes reaches the screen. For 12 cells that makes 24 waits with 12 guarded writes, or
    // 24 when both sides are on the screen.
    struct Case {
        const char* name;
        unsigned waitsPerCell;
        unsigned screenWritesPerCell;
        std::function<void(std::uint16_t)> run;
    };
    std::vector<std::uint8_t> buf(2 * 20, 0x01);
    const char* text = "abcdefghijklmnopqrst";
    const Case cases[] = {
        {"vidSwap with a buffer", 2, 1, [&](std::uint16_t n) { vidSwap(buf.data(), vidCell(3, 3), n); }},
        {"vidSwap on the screen", 2, 2, [&](std::uint16_t n) { vidSwap(vidCell(3, 10), vidCell(3, 3), n); }},
        {"vidCopy forward", 1, 1, [&](std::uint16_t n) { vidCopy(vidCell(3, 3), vidCell(4, 3), n); }},
        {"vidCopy backward", 1, 1, [&](std::uint16_t n) { vidCopy(vidCell(4, 3), vidCell(3, 3), n); }},
        {"vidCopy from buffer", 1, 1, [&](std::uint16_t n) { vidCopy(vidCell(3, 3), buf.data(), n); }},
        {"vidPutText", 1, 1, [&](std::uint16_t n) { vidPutText(vidCell(3, 3), text, 0xF0, n); }},
        {"vidPutChars", 1, 1, [&](std::uint16_t n) { vidPutChars(vidCell(3, 3), text, n); }},
        {"vidFill", 1, 1, [&](std::uint16_t n) { vidFill(vidCell(3, 3), 0x01, 0xF0, n); }},
        {"vidFillByte chars", 1, 1, [&](std::uint16_t n) { vidFillByte(vidCell(3, 3), 0x01, 0, n); }},
        {"vidFillByte attrs", 1, 1, [&](std::uint16_t n) { vidFillByte(vidCell(3, 3), 0xF0, 1, n); }},
        {"vidFillColumn", 1, 1, [&](std::uint16_t n) { vidFillColumn(vidCell(3, 3), 0x01, 0xF0, n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint16_t count = 12;
        // vidSwap changes the buffer, so it is refilled before both runs to give them the same
        // start.
        std::fill(buf.begin(), buf.end(), 0x01);
        video.snowCheck = 0;
        machine.fillPattern(3);
        machine.resetCounters();
        c.run(count);
        // The direct run supplies the expected bytes; the synchronised run below must end with the
        // same screen and buffer.
        auto plain = machine.snapshot();
        auto plainBuf = buf;
        EXPECT_EQ(machine.portReads(), 0u);
        EXPECT_EQ(machine.interruptDisables(), 0u);

        std::fill(buf.begin(), buf.end(), 0x01);
        video.snowCheck = 1;
        machine.fillPattern(3);
        machine.resetCounters();
        machine.watchScreenWrites(true);
        c.run(count);
        machine.inPort(kCrtStatusPort);   // lets the watch look at the last write
        machine.watchScreenWrites(false);
        EXPECT_EQ(machine.snapshot(), plain);
        EXPECT_EQ(buf, plainBuf);
        EXPECT_EQ(machine.retraceWaits(), count * c.waitsPerCell);
        EXPECT_EQ(machine.interruptDisables(), count * c.waitsPerCell);
        EXPECT_EQ(machine.interruptEnables(), count * c.waitsPerCell);
        EXPECT_TRUE(machine.interruptsEnabled());
        EXPECT_EQ(machine.unguardedWrites(), 0u);
        // Every screen cell of these fixtures changes, so each write is seen.
        EXPECT_EQ(machine.guardedWrites(), count * c.screenWritesPerCell);
    }
}

TEST_F(VideoTest, TeletypeWritesAtTheCursorOfTheDisplayedPage) {
    // Hi takes columns 5 and 6, then the return and line feed put the cursor at column 0 of row 3.
    machine.setCursorPos(5, 2);
    vidTeletype("Hi\r\n");
    EXPECT_EQ(machine.rowText(2, 5, 2), "Hi");
    EXPECT_EQ(machine.teletypeLog(), "Hi\r\n");
    EXPECT_EQ(machine.cursorCol(), 0);
    EXPECT_EQ(machine.cursorRow(), 3);
}

}  // namespace
}  // namespace lv
