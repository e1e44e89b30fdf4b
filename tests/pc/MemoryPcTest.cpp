/*
 * Drives a simulated PC and reads its state back: teletype output, video pages and cursors,
 * scripted input, the CRT status port, a limited heap, and file calls against a real temporary
 * file. A test builds a fresh MemoryPc, sets up a cursor, script or fault, makes the calls, then
 * compares text, attributes or counters. The input script is used up in order and the port moves
 * on one step per read, so the order of calls matters in those tests.
 */
#include "pc/MemoryPc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace lv {
namespace {

TEST(MemoryPcTeletype, WritesAtCursorAndHandlesControlCharacters) {
    MemoryPc machine;
    machine.setCursorPos(10, 3);
    // Traced from column 10: abc fills 10 to 12, the backspace steps back to 12, X replaces c, the
    // return goes to column 0 for the >, and the line feed keeps column 1, which is where ! lands.
    // The bell moves nothing.
    for (char c : std::string("abc\bX\r>\n\a!")) machine.teletype(static_cast<std::uint8_t>(c));
    EXPECT_EQ(machine.rowText(3, 0, 14), ">         abX ");
    EXPECT_EQ(machine.rowText(4, 0, 3), " ! ");
    EXPECT_EQ(machine.cursorCol(), 2);
    EXPECT_EQ(machine.cursorRow(), 4);
    EXPECT_EQ(machine.bells(), 1u);
    EXPECT_EQ(machine.teletypeLog(), "abc\bX\r>\n\a!");
    EXPECT_EQ(machine.attrAt(10, 3), 0x07);   // the cell keeps its attribute
}

TEST(MemoryPcTeletype, BackspaceStopsAtTheLeftEdge) {
    MemoryPc machine;
    machine.setCursorPos(0, 5);
    machine.teletype('\b');
    EXPECT_EQ(machine.cursorCol(), 0);
    EXPECT_EQ(machine.cursorRow(), 5);
}

TEST(MemoryPcTeletype, WrapsAtColumn80AndScrollsAtTheBottom) {
    MemoryPc machine;
    machine.putText(0, 0, "top row", 0x1E);
    machine.putText(0, 24, "last row", 0x2A);
    // Column 79 of row 24 is the last cell. Writing it wraps to a row 25 that does not exist, so
    // the screen moves up one row and the cursor stays on row 24.
    machine.setCursorPos(79, 24);
    machine.teletype('Z');   // last cell: wraps and scrolls
    EXPECT_EQ(machine.rowTrimmed(23).substr(0, 8), "last row");
    EXPECT_EQ(machine.charAt(79, 23), 'Z');
    EXPECT_EQ(machine.rowTrimmed(24), "");
    EXPECT_EQ(machine.attrAt(0, 24), 0x2A);   // the attribute that stood under the cursor
    EXPECT_EQ(machine.cursorCol(), 0);
    EXPECT_EQ(machine.cursorRow(), 24);
    machine.teletype('\n');
    EXPECT_EQ(machine.rowTrimmed(22).substr(0, 8), "last row");
    EXPECT_EQ(machine.cursorRow(), 24);
}

TEST(MemoryPcTeletype, WritesTheDisplayedPageOfTheMode) {
    MemoryPc machine;
    machine.setVideoMode(7);
    machine.setVideoPage(0);
    machine.teletype('M');
    EXPECT_EQ(machine.segment(kMonoSegment)[0], 'M');
    EXPECT_EQ(machine.segment(kColourSegment)[0], ' ');
    machine.setVideoMode(3);
    machine.setVideoPage(2);
    machine.setCursorPos(1, 0);
    machine.teletype('C');
    // Colour pages of 80 x 25 lie 4096 bytes apart and a cell takes two bytes, so column 1 of page
    // 2 is at 8192 + 2.
    EXPECT_EQ(machine.segment(kColourSegment)[2 * 4096 + 2], 'C');
    EXPECT_EQ(machine.charAt(1, 0), 'C');
}

TEST(MemoryPcVideo, CursorsArePerPage) {
    MemoryPc machine;
    machine.setCursor(0, 5, 6);
    machine.setCursor(3, 7, 8);
    std::uint16_t col = 0, row = 0;
    machine.getCursor(0, col, row);
    EXPECT_EQ(col, 5);
    EXPECT_EQ(row, 6);
    machine.getCursor(3, col, row);
    EXPECT_EQ(col, 7);
    EXPECT_EQ(row, 8);
    EXPECT_EQ(machine.segment(0xA000), nullptr);
}

TEST(MemoryPcKeys, ScriptRunsInOrderThenThrows) {
    MemoryPc machine;
    machine.pushKeys({0x1C0D, 0x011B});
    std::uint16_t code = 0;
    ASSERT_TRUE(machine.keyWaiting(code));
    EXPECT_EQ(code, 0x1C0D);
    EXPECT_EQ(machine.keysLeft(), 2u);   // status leaves the key waiting
    EXPECT_EQ(machine.readKey(), 0x1C0D);
    EXPECT_EQ(machine.readKey(), 0x011B);
    // With the script empty, both keyWaiting and readKey throw, so a key loop under test ends
    // instead of spinning.
    EXPECT_THROW(machine.keyWaiting(code), KeysExhausted);
    try {
        machine.readKey();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "key script exhausted");
    }
}

TEST(MemoryPcPort, RetraceWaitsAreCountedOnlyWithInterruptsOff) {
    MemoryPc machine;
    // Bit 0 runs 1, 1, 0, 0, 0, 1, ...
    std::string bits;
    // Bit 0 rises from 0 to 1 at the sixth read. That is the start of a retrace, but it goes
    // uncounted because interrupts are on.
    for (int i = 0; i < 6; ++i) bits += static_cast<char>('0' + (machine.inPort(kCrtStatusPort) & 1));
    EXPECT_EQ(bits, "110001");
    EXPECT_EQ(machine.retraceWaits(), 0u);   // interrupts were on

    machine.resetCounters();
    // First wait out a retrace in progress, then turn interrupts off and wait for the bit to rise.
    // That rise is the one counted wait.
    while (machine.inPort(kCrtStatusPort) & 1) {
    }
    machine.disableInterrupts();
    while (!(machine.inPort(kCrtStatusPort) & 1)) {
    }
    EXPECT_FALSE(machine.interruptsEnabled());
    machine.enableInterrupts();
    EXPECT_EQ(machine.retraceWaits(), 1u);
    EXPECT_EQ(machine.interruptDisables(), 1u);
    EXPECT_EQ(machine.interruptEnables(), 1u);
    EXPECT_TRUE(machine.interruptsEnabled());
}

TEST(MemoryPcPort, WatchTellsGuardedFromUnguardedWrites) {
    MemoryPc machine;
    // Writes go through a plain pointer, so the machine notices them when a later call looks at
    // the screen. Here x is made with interrupts on, y without the bit having been seen to rise,
    // and z after a rise seen with interrupts off: two unguarded, one guarded.
    machine.watchScreenWrites(true);
    machine.page()[0] = 'x';   // interrupts on
    machine.disableInterrupts();
    // Bit 0 reads 1 at once: a retrace already under way, whose start was not seen.
    machine.inPort(kCrtStatusPort);
    machine.page()[2] = 'y';
    machine.enableInterrupts();
    while (machine.inPort(kCrtStatusPort) & 1) {
    }
    machine.disableInterrupts();
    while (!(machine.inPort(kCrtStatusPort) & 1)) {
    }
    machine.page()[4] = 'z';
    machine.enableInterrupts();
    EXPECT_EQ(machine.unguardedWrites(), 2u);
    EXPECT_EQ(machine.guardedWrites(), 1u);
    // No port read or interrupt call comes between this write and the end of the watch, so it is
    // not judged and the count stays at 2.
    machine.page()[6] = 'w';
    machine.watchScreenWrites(false);
    machine.inPort(kCrtStatusPort);
    EXPECT_EQ(machine.unguardedWrites(), 2u);
}

TEST(MemoryPcHeap, LimitCountsBytesInUseAndFreesLeaks) {
    MemoryPc machine;
    // The limit is on the sum of live blocks: 60 + 41 = 101 is refused, while 60 + 40 = 100 fits
    // exactly. A fresh block is filled with 0xCD, so code that counts on zeroed memory shows
    // itself.
    machine.heapLimit(100);
    void* a = machine.heapAlloc(60);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(a)[59], 0xCD);
    EXPECT_EQ(machine.heapAlloc(41), nullptr);
    void* b = machine.heapAlloc(40);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(machine.heapInUse(), 100u);
    machine.heapFree(a);
    EXPECT_EQ(machine.heapInUse(), 40u);
    EXPECT_EQ(machine.heapBlocks(), 1u);
    // A second free of the same pointer throws, while freeing null is accepted.
    EXPECT_THROW(machine.heapFree(a), std::logic_error);
    machine.heapFree(nullptr);
    // b is left for the destructor; the sanitizer build checks it is freed.
}

TEST(MemoryPcHeap, FailAllocAfterFailsExactlyOneCall) {
    MemoryPc machine;
    machine.failAllocAfter(2);
    void* a = machine.heapAlloc(1);
    void* b = machine.heapAlloc(1);
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(machine.heapAlloc(1), nullptr);
    EXPECT_NE(machine.heapAlloc(1), nullptr);
    // The failed third call is counted as well.
    EXPECT_EQ(machine.heapAllocs(), 4u);
}

class MemoryPcFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep the directories of tests running in parallel apart.
        dir = std::filesystem::temp_directory_path() /
              ("lv-memorypc-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        path = (dir / "data.bin").string();
        // The temporary stream closes at the end of this statement, so the ten bytes are written
        // out before a test opens the file.
        std::ofstream(path, std::ios::binary) << "0123456789";
    }
    // Runs before the machine member is destroyed, so a file left open is removed while its
    // descriptor is still live, which POSIX allows.
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string path;
    MemoryPc machine;
};

TEST_F(MemoryPcFiles, FailsTheChosenReadOnceAndCountsCalls) {
    int fd = machine.fileOpen(path.c_str(), OpenMode::readOnly);
    ASSERT_GE(fd, 0);
    char buf[4];
    machine.failReadAfter(1);
    EXPECT_EQ(machine.fileRead(fd, buf, 2), 2);
    EXPECT_EQ(machine.fileRead(fd, buf, 2), -1);
    EXPECT_EQ(machine.fileRead(fd, buf, 2), 2);   // a failed read moves nothing
    EXPECT_EQ(std::string(buf, 2), "23");
    EXPECT_EQ(machine.fileCalls(FileOp::read), 3u);
    EXPECT_TRUE(machine.fileClose(fd));
    EXPECT_EQ(machine.openFiles(), 0u);
}

TEST_F(MemoryPcFiles, EachOperationCanFail) {
    machine.failNextOpen();
    EXPECT_EQ(machine.fileOpen(path.c_str(), OpenMode::readOnly), -1);
    int fd = machine.fileOpen(path.c_str(), OpenMode::readOnly);
    ASSERT_GE(fd, 0);
    machine.failNextSeek();
    EXPECT_EQ(machine.fileSeek(fd, 4, SeekOrigin::start), -1);
    // Three bytes before the end of the 10-byte file is position 7; the forced failure applied to
    // one seek.
    EXPECT_EQ(machine.fileSeek(fd, -3, SeekOrigin::end), 7);
    char out[2] = {'a', 'b'};
    machine.failNext(FileOp::write);
    EXPECT_EQ(machine.fileWrite(fd, out, 2), -1);
    char name[kPathMax];
    machine.failNext(FileOp::fullPath);
    EXPECT_FALSE(machine.fullPath("x", name, sizeof name));
    EXPECT_TRUE(machine.fullPath("x", name, sizeof name));
    machine.failNextClose();
    EXPECT_FALSE(machine.fileClose(fd));
    EXPECT_EQ(machine.openFiles(), 1u);   // still open, as after a failed close
    EXPECT_TRUE(machine.fileClose(fd));
}

TEST_F(MemoryPcFiles, FailAlwaysHoldsUntilCleared) {
    machine.failAlways(FileOp::open);
    EXPECT_EQ(machine.fileOpen(path.c_str(), OpenMode::readOnly), -1);
    EXPECT_EQ(machine.fileOpen(path.c_str(), OpenMode::readOnly), -1);
    machine.clearFaults();
    int fd = machine.fileOpen(path.c_str(), OpenMode::readOnly);
    EXPECT_GE(fd, 0);
    // Left open: the destructor closes it.
}

}  // namespace
}  // namespace lv

namespace lv {
namespace {

TEST(MemoryPcScreenSize, AScreenOfAnotherSizeKeepsTheCellsBothHave) {
    MemoryPc m;
    m.putText(0, 0, "ab", 0x1F);
    // These are the last two cells of 80 x 25. On a wider screen they must still be found by
    // column and row, although their byte offset changes with the row length.
    m.putText(78, 24, "yz", 0x2E);
    m.setScreenSize({300, 100});
    EXPECT_EQ(m.screenSize(), (CellSize{300, 100}));
    EXPECT_EQ(m.snapshot().size(), std::size_t{300 * 100 * 2});
    EXPECT_EQ(m.rowText(0, 0, 2), "ab");
    EXPECT_EQ(m.attrAt(1, 0), 0x1F);
    EXPECT_EQ(m.rowText(24, 78, 2), "yz");
    EXPECT_EQ(m.attrAt(79, 24), 0x2E);
    EXPECT_EQ(m.charAt(299, 99), ' ');
    EXPECT_EQ(m.attrAt(299, 99), 0x07);
    // Pages lie their own size apart, all eight in the segment.
    m.setVideoPage(7);
    EXPECT_EQ(m.page() - m.segment(kColourSegment), static_cast<std::ptrdiff_t>(7 * pageBytes(300, 100)));
    m.setVideoPage(0);
    m.setScreenSize({20, 5});
    EXPECT_EQ(m.rowTrimmed(0), "ab");
    EXPECT_EQ(m.rowText(4).size(), std::size_t{20});
    // The teletype scrolls at the bottom of the screen it has.
    m.setCursorPos(19, 4);
    // The x goes into the last cell of the 20 x 5 screen, so the wrap scrolls it up to row 3.
    m.teletype('x');
    EXPECT_EQ(m.cursorRow(), 4);
    EXPECT_EQ(m.rowTrimmed(3), std::string(19, ' ') + "x");
}

TEST(MemoryPcScreenSize, AResizeInTheScriptWakesTheKeyboardOnce) {
    MemoryPc m;
    m.pushKeys({0x1E61});
    // When the resize is next in the script, keyWaiting returns false instead of throwing or
    // skipping ahead to the later key, which lets a waiting loop look at the size. Once
    // resizeWaiting has reported it, the second key can be seen.
    m.pushResize({50, 10});
    m.pushKeys({0x3062});
    std::uint16_t code = 0;
    ASSERT_TRUE(m.keyWaiting(code));
    EXPECT_EQ(m.readKey(), 0x1E61);
    MouseEvent ev;
    EXPECT_FALSE(m.mouseWaiting(ev));
    EXPECT_FALSE(m.keyWaiting(code)) << "the resize comes first";
    EXPECT_EQ(m.displaySize(), (CellSize{50, 10}));
    EXPECT_EQ(m.viewArea(), (CellArea{0, 0, 49, 9})) << "the 80 x 25 screen cut to the display";
    EXPECT_TRUE(m.resizeWaiting());
    EXPECT_FALSE(m.resizeWaiting());
    ASSERT_TRUE(m.keyWaiting(code));
    EXPECT_EQ(code, 0x3062);
}

}  // namespace
}  // namespace lv
