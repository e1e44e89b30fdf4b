/*
 * Exercises a record stream from opening to closing: header decoding, positioned reads and writes,
 * seeks, and the code each failure gives. The fixture prepares a closed stream with one-byte
 * records and a file whose bytes count upwards, so a byte read back shows the position it came
 * from. Tests then open that file in read, update or create mode and follow how the stream's
 * position and open flag change. The fixture's machine counts open files and calls and makes a
 * chosen platform call fail, which shows what state a fault leaves behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "cardfile/ByteOrder.h"
#include "cardfile/RecFile.h"
#include "support/pc/MemoryPcFixture.h"
#include "support/pc/TempFiles.h"

namespace lv {
namespace {

class RecFileTest : public MemoryPcFixture {
protected:
    RecFileTest() {
        recInit(f, 1);
        f.startOffset = 1184;
        std::vector<std::uint8_t> bytes(300);
        std::iota(bytes.begin(), bytes.end(), 0);
        counting = test::writeBytes(bytes, dir.path(), "counting.bin");
    }
    // The destructor body runs before the members are destroyed, so the file is closed while its
    // temporary directory still exists.
    ~RecFileTest() override { recClose(f); }

    test::TempDir dir;
    std::string counting;  // 300 bytes, byte i holds i % 256
    RecFile f;
};

TEST_F(RecFileTest, InitLeavesAClosedStreamWithoutAName) {
    EXPECT_EQ(f.handle, -1);
    EXPECT_EQ(f.isOpen, 0);
    EXPECT_STREQ(f.path, "");
    EXPECT_EQ(f.recSize, 1);
    EXPECT_EQ(f.startOffset, 1184);
}

// Bytes 20 to 27 keep the 0xAA filling, which is why reserved2[0] is expected to hold it.
TEST_F(RecFileTest, OpenReadsAndDecodesTheFileHeader) {
    std::vector<std::uint8_t> bytes(40, 0xAA);
    putI32(&bytes[0], 1184);
    putI32(&bytes[4], 40);
    putI32(&bytes[8], -2);
    putI32(&bytes[12], 0x01020304);
    putI32(&bytes[16], 0x7FFFFFFF);
    putU16(&bytes[28], 200);
    putU16(&bytes[30], 0x8010);
    const std::string name = test::writeBytes(bytes, dir.path(), "header.bin");

    ASSERT_EQ(recOpenHeader(f, name.c_str(), recModeRead), errOk);
    EXPECT_EQ(f.isOpen, 1);
    EXPECT_STREQ(f.path, name.c_str());
    EXPECT_EQ(f.header.areaStart, 1184);
    EXPECT_EQ(f.header.fileLength, 40);
    EXPECT_EQ(f.header.cardIndexRoot, -2);
    EXPECT_EQ(f.header.reserved1, 0x01020304);
    EXPECT_EQ(f.header.keywordRoot, 0x7FFFFFFF);
    EXPECT_EQ(f.header.reserved2[0], 0xAA);
    EXPECT_EQ(f.header.version, 200);
    EXPECT_EQ(f.header.flags, 0x8010);

    // Encoding must give back all 32 header bytes, the reserved ones included; the last 8 of the
    // 40 bytes lie outside the header.
    std::uint8_t back[32];
    fileHeaderEncode(f.header, back);
    EXPECT_EQ(std::memcmp(back, bytes.data(), 32), 0);
}

// Opening closes the file already held before it tries the new one, so the count of open files
// falls from 1 to 0 and a later transfer cannot reach the old file.
TEST_F(RecFileTest, AFailedOpenLeavesTheStreamClosedEvenIfAnotherFileWasOpen) {
    ASSERT_EQ(recOpen(f, counting.c_str(), recModeRead), errOk);
    EXPECT_EQ(machine.openFiles(), 1u);
    EXPECT_EQ(recOpen(f, dir.file("missing.lvc").c_str(), recModeRead), errOpen);
    EXPECT_EQ(f.isOpen, 0);
    EXPECT_EQ(machine.openFiles(), 0u);
    char buf[4];
    EXPECT_EQ(recTransfer(f, RecDirection::read, buf, 4, 0), errNotOpen);
}

// The length is checked before the platform is asked, hence no open call is counted.
TEST_F(RecFileTest, ANameThatDoesNotFitThePathIsNotOpened) {
    const std::string longName = dir.path() + "/" + std::string(kPathMax, 'x');
    EXPECT_EQ(recOpen(f, longName.c_str(), recModeRead), errOpen);
    EXPECT_EQ(f.isOpen, 0);
    EXPECT_EQ(machine.fileCalls(FileOp::open), 0u);
}

// Position -1 means "go on from here": 4 bytes read at 10 leave the stream at 14, so the next read
// begins with byte 14.
TEST_F(RecFileTest, TransferAtTheCurrentPositionContinuesWhereTheLastLeftOff) {
    ASSERT_EQ(recOpen(f, counting.c_str(), recModeRead), errOk);
    std::uint8_t buf[4];
    ASSERT_EQ(recTransfer(f, RecDirection::read, buf, 4, 10), 4);
    ASSERT_EQ(recTransfer(f, RecDirection::read, buf, 4, -1), 4);
    EXPECT_EQ(buf[0], 14);
    EXPECT_EQ(recSeek(f, 100, SeekOrigin::start), 100);
    ASSERT_EQ(recTransfer(f, RecDirection::read, buf, 4, -1), 4);
    EXPECT_EQ(buf[3], 103);
    EXPECT_EQ(recSeek(f, -1, SeekOrigin::end), 299);
    EXPECT_EQ(recSeek(f, 0, SeekOrigin::current), 299);
}

// From 290 only 300 - 290 = 10 bytes remain, and the last of them is byte 299, which holds 43.
TEST_F(RecFileTest, ReadingNearTheEndGivesTheBytesThereAreAndIsNoError) {
    ASSERT_EQ(recOpen(f, counting.c_str(), recModeRead), errOk);
    std::uint8_t buf[256];
    EXPECT_EQ(recTransfer(f, RecDirection::read, buf, 256, 290), 10);
    EXPECT_EQ(buf[9], 299 % 256);
    EXPECT_EQ(recTransfer(f, RecDirection::read, buf, 256, 300), 0);
    EXPECT_EQ(recTransfer(f, RecDirection::read, buf, 256, 5000), 0);
}

TEST_F(RecFileTest, ANeverOpenedStreamIsRefusedWithoutTouchingTheBuffer) {
    std::uint8_t buf[8];
    std::memset(buf, 0x5A, sizeof buf);
    EXPECT_EQ(recTransfer(f, RecDirection::read, buf, 8, -1), errNotOpen);
    EXPECT_EQ(recSeek(f, 0, SeekOrigin::end), errNotOpen);
    for (std::uint8_t b : buf) EXPECT_EQ(b, 0x5A);
    EXPECT_EQ(recClose(f), errOk);
    EXPECT_EQ(recCloseHeader(f), errOk);
}

// Record 3 of 4 bytes begins at byte 12. The transfer takes its count in records but returns
// bytes, 2 * 4 = 8, and the position moves on to record 5.
TEST_F(RecFileTest, PositionsAndCountsAreInRecords) {
    recInit(f, 4);
    ASSERT_EQ(recOpen(f, counting.c_str(), recModeRead), errOk);
    std::uint8_t buf[8];
    ASSERT_EQ(recTransfer(f, RecDirection::read, buf, 2, 3), 8);
    EXPECT_EQ(buf[0], 12);
    EXPECT_EQ(recSeek(f, 0, SeekOrigin::current), 5);
}

// The version set beforehand survives, while the index root is cleared and both start and length
// come from startOffset. Neither opening nor closing writes the header, so the file stays empty.
TEST_F(RecFileTest, CreateModeEmptiesTheFileAndSetsTheHeaderUpInMemory) {
    f.header.version = 321;
    f.header.cardIndexRoot = 77;
    ASSERT_EQ(recOpenHeader(f, counting.c_str(), recModeCreate), errOk);
    EXPECT_EQ(f.header.areaStart, 1184);
    EXPECT_EQ(f.header.fileLength, 1184);
    EXPECT_EQ(f.header.cardIndexRoot, 0);
    EXPECT_EQ(f.header.version, 321);
    ASSERT_EQ(recCloseHeader(f), errOk);
    EXPECT_TRUE(test::readBytes(counting).empty());
}

// Only bytes 50 and 51 are replaced: byte 52 still holds 52 and the size stays 300.
TEST_F(RecFileTest, UpdateModeWritesAnExistingFileAndCreatesNone) {
    ASSERT_EQ(recOpen(f, counting.c_str(), recModeUpdate), errOk);
    std::uint8_t word[] = {'L', 'V'};
    EXPECT_EQ(recTransfer(f, RecDirection::write, word, 2, 50), 2);
    ASSERT_EQ(recClose(f), errOk);
    const auto bytes = test::readBytes(counting);
    ASSERT_EQ(bytes.size(), 300u);
    EXPECT_EQ(bytes[50], 'L');
    EXPECT_EQ(bytes[52], 52);

    const std::string missing = dir.file("missing.bin");
    EXPECT_EQ(recOpen(f, missing.c_str(), recModeUpdate), errOpen);
    EXPECT_TRUE(test::readBytes(missing).empty());
}

// Each fault is armed just before the call that must meet it. A failed read or seek leaves the
// stream open.
TEST_F(RecFileTest, PlatformFaultsGiveTheirCodes) {
    ASSERT_EQ(recOpen(f, counting.c_str(), recModeRead), errOk);
    std::uint8_t buf[4];
    machine.failNextRead();
    EXPECT_EQ(recTransfer(f, RecDirection::read, buf, 4, 0), errReadWrite);
    machine.failNextSeek();
    EXPECT_EQ(recTransfer(f, RecDirection::read, buf, 4, 0), errSeek);
    machine.failNextSeek();
    EXPECT_EQ(recSeek(f, 0, SeekOrigin::end), errSeek);
    // Only -1 stands for the current position; another negative position such as -5 is a seek
    // error.
    EXPECT_EQ(recTransfer(f, RecDirection::read, buf, 4, -5), errSeek);
    EXPECT_EQ(f.isOpen, 1);

    // A failed close keeps the stream open, so the close can be tried again. An open that cannot
    // close the old file first gives up with errClose and leaves that file usable.
    machine.failNextClose();
    EXPECT_EQ(recClose(f), errClose);
    EXPECT_EQ(f.isOpen, 1);
    machine.failNextClose();
    EXPECT_EQ(recOpen(f, counting.c_str(), recModeRead), errClose);
    EXPECT_EQ(f.isOpen, 1);
    EXPECT_EQ(recTransfer(f, RecDirection::read, buf, 4, 0), 4);  // still the first file
    ASSERT_EQ(recClose(f), errOk);

    machine.failNextOpen();
    EXPECT_EQ(recOpenHeader(f, counting.c_str(), recModeRead), errOpen);
    // Here the open itself succeeds and reading the header fails, so the code is errReadWrite and
    // not errOpen.
    machine.failNextRead();
    EXPECT_EQ(recOpenHeader(f, counting.c_str(), recModeRead), errReadWrite);
}

}  // namespace
}  // namespace lv
