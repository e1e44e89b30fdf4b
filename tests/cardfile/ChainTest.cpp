/*
 * Checks how a record stored as a chain of linked blocks is read into a buffer, a byte vector or a
 * Vstr, and how its length is measured. Many tests place blocks by hand through Image, so that a
 * single length, link or sync byte can be wrong; others let chainWrite lay the record. open() then
 * puts the bytes in a temporary file, so they have to be final by that call. read() reads the
 * chain and, unless told otherwise, holds a second reader to the same result.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cardfile/ByteOrder.h"
#include "cardfile/Chain.h"
#include "cardfile/Format.h"
#include "cardfile/Writer.h"
#include "support/pc/MemoryPcFixture.h"
#include "support/pc/TempFiles.h"

namespace lv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file image with blocks placed by hand. Data bytes are fill + i, so every byte
// shows which block and place it came from.
struct Image {
    Bytes bytes = Bytes(16, 0xEE);  // offset 0 is never a chain

    // Pads the image with 0xEE up to the offset and hands the offset back, so a block can be
    // placed beyond the present end.
    std::int32_t at(std::size_t offset) {
        if (bytes.size() < offset) bytes.resize(offset, 0xEE);
        return static_cast<std::int32_t>(offset);
    }
    // A block starts with a length byte that counts the bytes after itself, then the sync byte and
    // the 32-bit offset of the next block, 0 at the end of the chain. Length 5 is therefore a head
    // without data, and length 255 takes 256 bytes of the file.
    void raw(std::size_t offset, std::uint8_t length, std::int32_t next) {
        if (bytes.size() < offset + length + 1) bytes.resize(offset + length + 1, 0xEE);
        bytes[offset] = length;
        bytes[offset + 1] = format::kSyncByte;
        putI32(&bytes[offset + 2], next);
    }
    // The first block also holds the record's 16-bit total in bytes 6 and 7, so its data starts at
    // byte 8 and length 7 means no data. The total is written as given and need not agree with the
    // blocks, which several tests make use of.
    void first(std::size_t offset, std::uint8_t length, std::int32_t next, std::uint16_t total,
               std::uint8_t fill) {
        raw(offset, length, next);
        putU16(&bytes[offset + 6], total);
        for (int i = 8; i <= length; ++i) bytes[offset + i] = static_cast<std::uint8_t>(fill + i - 8);
    }
    // Without a total the data starts at byte 6, so length 255 holds 250 data bytes here against
    // 248 in a first block.
    void later(std::size_t offset, std::uint8_t length, std::int32_t next, std::uint8_t fill) {
        raw(offset, length, next);
        for (int i = 6; i <= length; ++i) bytes[offset + i] = static_cast<std::uint8_t>(fill + i - 6);
    }
};

// Counts up from fill modulo 256, the same pattern Image writes. Blocks whose fills carry on from
// each other can so be compared with a single run.
Bytes run(std::size_t n, std::uint8_t fill) {
    Bytes out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(fill + i);
    return out;
}

class ChainTest : public MemoryPcFixture {
protected:
    ChainTest() { recInit(f, 1); }
    ~ChainTest() override {
        recClose(f);
        // vstrFree releases the element storage; the Vstr objects themselves go afterwards, when
        // owned_ is destroyed.
        for (Vstr* v : arrays_) vstrFree(*v);
    }

    void open(const Bytes& bytes) {
        recClose(f);
        const std::string name = test::writeBytes(bytes, dir.path(), "chain.bin");
        ASSERT_EQ(recOpen(f, name.c_str(), recModeRead), errOk);
    }
    // Reads the chain at offset into a buffer of destSize bytes. Into a buffer that
    // takes any record, chainReadRecord must read the same, or nothing on an error.
    Status read(std::int32_t offset, Bytes& out, std::size_t destSize = 65535) {
        out.assign(destSize, 0x11);
        // Starts at a value that would stand out in tests expecting a shorter record if chainRead
        // left the length unset.
        std::uint16_t length = 0xFFFF;
        const Status st = chainRead(f, offset, out.data(), destSize, length);
        lastLength = length;
        out.resize(std::min<std::size_t>(length, destSize));
        // The second reader goes to the file again, so a test that plants a fault on a certain
        // read has to clear compareRecord.
        if (destSize == format::kRecordMax && compareRecord) {
            Bytes record(3, 0x22);
            EXPECT_EQ(chainReadRecord(f, offset, record), st);
            EXPECT_EQ(record, st < 0 ? Bytes{} : out);
        }
        return st;
    }
    // Each Vstr has its own heap object, so the returned reference stays valid when a test asks
    // for more arrays. A growBy of 0 makes an array that cannot grow.
    Vstr& array(std::uint16_t capacity, std::uint16_t elemSize, std::uint16_t growBy) {
        Vstr* v = new Vstr{};
        owned_.emplace_back(v);
        arrays_.push_back(v);
        EXPECT_EQ(vstrCreate(*v, capacity, elemSize, growBy), errOk);
        return *v;
    }

    test::TempDir dir;
    RecFile f;
    // The length chainRead reported in the last read(); after a failure, the bytes stored before
    // it.
    std::uint16_t lastLength = 0;
    bool compareRecord = true;
    std::vector<std::unique_ptr<Vstr>> owned_;
    std::vector<Vstr*> arrays_;
};

TEST_F(ChainTest, OneBlockYieldsItsDataCutAtTheTotal) {
    Image img;
    img.first(img.at(100), 12, 0, 5, 0x40);
    open(img.bytes);
    Bytes out;
    ASSERT_EQ(read(100, out), errOk);
    EXPECT_EQ(out, run(5, 0x40));
    EXPECT_EQ(chainMeasure(f, 100), 5);
}

TEST_F(ChainTest, FullBlocksCarry248And250DataBytes) {
    Image img;
    img.first(img.at(100), 255, 400, 498, 0);
    img.later(img.at(400), 255, 0, 100);
    open(img.bytes);
    Bytes out;
    ASSERT_EQ(read(100, out), errOk);
    Bytes want = run(248, 0);
    const Bytes second = run(250, 100);
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(out, want);
}

TEST_F(ChainTest, TheTotalCutsTheLastBlock) {
    Image img;
    img.first(img.at(100), 255, 400, 300, 0);
    img.later(img.at(400), 255, 0, 100);
    open(img.bytes);
    Bytes out;
    ASSERT_EQ(read(100, out), errOk);
    ASSERT_EQ(out.size(), 300u);
    // The 300 bytes are 248 from the first block and 52 of the 250 in the second, so the last byte
    // is 100 + 51 = 151.
    EXPECT_EQ(out[247], 247);
    EXPECT_EQ(out[248], 100);
    EXPECT_EQ(out[299], 151);
}

TEST_F(ChainTest, AnEmptyRecordAndOffsetZeroReadAsNothing) {
    Image img;
    img.first(img.at(100), 7, 0, 0, 0);
    open(img.bytes);
    Bytes out;
    EXPECT_EQ(read(100, out), errOk);
    EXPECT_EQ(lastLength, 0);
    EXPECT_EQ(chainMeasure(f, 100), 0);
    // Offset 0 stands for no chain and reads as an empty record, not as an error.
    EXPECT_EQ(read(0, out), errOk);
    EXPECT_EQ(lastLength, 0);
}

TEST_F(ChainTest, ReadBlockGivesTheBytesAfterTheHeadAndTheNextOffset) {
    Image img;
    img.later(img.at(100), 30, 0x12345, 0);
    open(img.bytes);
    std::uint8_t block[format::kBlockMax];
    std::int32_t next = 0;
    // Length 30 less the sync byte and the four link bytes leaves 25.
    EXPECT_EQ(chainReadBlock(f, 100, next, block), 25);
    EXPECT_EQ(next, 0x12345);
}

TEST_F(ChainTest, AWrongSyncByteInALaterBlockKeepsWhatCameBefore) {
    Image img;
    img.first(img.at(100), 255, 400, 400, 0);
    img.later(img.at(400), 255, 0, 100);
    img.bytes[401] = 0xFC;
    open(img.bytes);
    Bytes out;
    EXPECT_EQ(read(100, out), errSync);
    EXPECT_EQ(lastLength, 248);
    EXPECT_EQ(out, run(248, 0));
}

TEST_F(ChainTest, ABlockRunningPastTheEndOfTheFileIsAReadError) {
    Image img;
    // Length 40 takes 41 bytes, from 100 to 140, so cutting the file to 140 bytes loses the last
    // one.
    img.first(img.at(100), 40, 0, 33, 0);
    img.bytes.resize(100 + 40);  // one byte short
    open(img.bytes);
    Bytes out;
    EXPECT_EQ(read(100, out), errReadWrite);
    EXPECT_EQ(read(static_cast<std::int32_t>(img.bytes.size()) - 1, out), errReadWrite);
    EXPECT_EQ(read(5000, out), errReadWrite);
    EXPECT_EQ(chainMeasure(f, 5000), errReadWrite);
}

TEST_F(ChainTest, ForwardingBlocksArePassedOverByBothReaders) {
    Image img;
    img.raw(img.at(100), 5, 200);
    // With a next offset, a block of length 7 only points on; with none it would be an empty
    // record. Its bytes 6 and 7 are 0xEE filler here, so taking them for a total would give 0xEEEE
    // instead of 13.
    img.raw(img.at(200), 7, 300);
    img.first(img.at(300), 20, 0, 13, 0x30);
    open(img.bytes);
    EXPECT_EQ(chainMeasure(f, 100), 13);
    Bytes out;
    ASSERT_EQ(read(100, out), errOk);
    EXPECT_EQ(out, run(13, 0x30));
}

TEST_F(ChainTest, ABlockTooSmallForItsHeadIsRefused) {
    struct Case {
        const char* what;
        std::uint8_t firstLength;
        std::int32_t firstNext;
        std::uint8_t laterLength;
    };
    // A length has to cover the sync byte and the link, 5 bytes, and 7 in a first block that ends
    // the chain, since that one must hold the total.
    const Case cases[] = {
        {"first block of 6 that ends the chain", 6, 0, 0},
        {"forwarding block of 4", 4, 300, 20},
        {"later block of 4", 20, 300, 4},
    };
    for (const Case& c : cases) {
        Image img;
        // first() writes bytes 6 and 7, so a shorter block is laid with length 7 and its length
        // byte is lowered afterwards.
        img.first(img.at(100), c.firstLength < 7 ? 7 : c.firstLength, c.firstNext, 40, 0);
        img.bytes[100] = c.firstLength;
        if (c.laterLength) img.later(img.at(300), c.laterLength, 0, 0);
        open(img.bytes);
        Bytes out;
        EXPECT_EQ(read(100, out), errDataMismatch) << c.what;
        // Measuring needs only the total in the first data block, so the bad later block is left
        // out here.
        if (c.firstLength < 7) {
            EXPECT_EQ(chainMeasure(f, 100), errDataMismatch) << c.what;
        }
    }
}

TEST_F(ChainTest, AChainThatLinksBackOnItselfIsRefused) {
    Image img;
    // The block at 400 could supply data for ever, while the ring at 700 and 800 never leads to a
    // total. Neither running out of data nor reaching the total ends these chains; the bound on
    // the number of blocks does.
    img.first(img.at(100), 255, 400, 65535, 0);
    img.later(img.at(400), 255, 400, 0);  // itself
    img.raw(img.at(700), 5, 800);
    img.raw(img.at(800), 5, 700);        // forwarding blocks in a ring
    open(img.bytes);
    Bytes out;
    EXPECT_EQ(read(100, out), errDataMismatch);
    EXPECT_EQ(chainMeasure(f, 700), errDataMismatch);
    EXPECT_EQ(read(700, out), errDataMismatch);
    EXPECT_LE(machine.fileCalls(FileOp::read), 3u * kChainMaxBlocks + 3u);
}

// The bound on blocks comes from the file's length, every block at least its head:
// a chain that links back on itself still ends, a valid one of small blocks is read.
TEST_F(ChainTest, TheBlockBoundFollowsTheFileLength) {
    Image img;
    const Bytes record = run(900, 7);
    std::size_t at = 100;
    // Length 8 holds one data byte in a first block and three in a later one, and takes 9 bytes of
    // the file. The 900 bytes so need 1 + 300 blocks, far more than full blocks would.
    img.first(img.at(at), 8, static_cast<std::int32_t>(at + 9), 900, 7);  // 1 data byte
    for (std::size_t done = 1; done < record.size(); done += 3) {
        at += 9;
        const bool last = done + 3 >= record.size();
        img.later(img.at(at), 8, last ? 0 : static_cast<std::int32_t>(at + 9),
                  static_cast<std::uint8_t>(7 + done));
    }
    const std::size_t ring = img.bytes.size() + 16;
    img.later(img.at(ring), 5, static_cast<std::int32_t>(ring), 0);
    // One data byte of the promised 100, then a link to an empty block that names itself.
    img.first(img.at(ring + 16), 8, static_cast<std::int32_t>(ring), 100, 0);
    open(img.bytes);
    // The image has no real file header, so the length that the bound is worked out from is set by
    // hand, after open().
    f.header.fileLength = static_cast<std::int32_t>(img.bytes.size());

    Bytes out;
    ASSERT_EQ(read(100, out), errOk);
    EXPECT_EQ(out, record);
    EXPECT_EQ(chainMeasure(f, 100), 900);
    const unsigned before = machine.fileCalls(FileOp::read);
    EXPECT_EQ(read(static_cast<std::int32_t>(ring + 16), out), errDataMismatch);
    // The smallest block is 6 bytes, its length byte and a head of 5, so a file cannot hold more
    // than its size / 6 blocks.
    EXPECT_LE(machine.fileCalls(FileOp::read) - before, img.bytes.size() / 6 + 2);
}

TEST_F(ChainTest, TheLongestRecordIsWithinTheBlockBound) {
    Bytes image(16, 0);
    // The largest total 16 bits can hold: 248 bytes and then 262 later blocks, 263 in all.
    const Bytes record = run(65535, 3);
    const std::int32_t at = chainWrite(image, record.data(), record.size());
    open(image);
    Bytes out;
    ASSERT_EQ(read(at, out), errOk);
    EXPECT_EQ(out, record);
}

TEST_F(ChainTest, WrittenChainsReadBackWhole) {
    Bytes image(16, 0);
    // 248 and 498 fill one and two blocks exactly; their neighbours leave a block one byte short
    // or start a new one with a single byte.
    const std::size_t lengths[] = {0, 1, 247, 248, 249, 498, 499, 4096, 5000};
    std::vector<std::int32_t> offsets;
    for (std::size_t n : lengths) {
        const Bytes record = run(n, static_cast<std::uint8_t>(n));
        offsets.push_back(chainWrite(image, record.data(), record.size()));
    }
    open(image);
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        Bytes out;
        ASSERT_EQ(read(offsets[i], out), errOk) << lengths[i];
        EXPECT_EQ(out, run(lengths[i], static_cast<std::uint8_t>(lengths[i]))) << lengths[i];
        EXPECT_EQ(chainMeasure(f, offsets[i]), static_cast<std::int32_t>(lengths[i]));
    }
}

// A card the viewer holds, as the writer lays it (17 blocks one after another):
// one positioned read, no seek, the same bytes as block by block.
TEST_F(ChainTest, AWrittenCardIsReadWithOnePositionedRead) {
    Bytes image(16, 0);
    const Bytes record = run(format::kCardDataMax, 9);
    const std::int32_t at = chainWrite(image, record.data(), record.size());
    image.resize(image.size() + 600, 0xEE);  // more file after it
    open(image);
    Vstr& card = array(format::kCardDataMax, 1, 0);
    // Counted from here, after open() and array(), so that the differences hold only the calls
    // made by chainReadVstr.
    const unsigned reads = machine.fileCalls(FileOp::read);
    const unsigned seeks = machine.fileCalls(FileOp::seek);
    ASSERT_EQ(chainReadVstr(f, at, card), errOk);
    EXPECT_EQ(machine.fileCalls(FileOp::read) - reads, 1u);
    EXPECT_EQ(machine.fileCalls(FileOp::seek) - seeks, 1u);  // counted within the read
    EXPECT_EQ(Bytes(card.data, card.data + card.count), record);
}

// Blocks out of order: one behind the first, one beyond what the first read took,
// one that starts inside it and runs past its end. Each is read from its own
// offset where the first read does not hold it whole.
TEST_F(ChainTest, BlocksOutsideTheFirstReadAreReadWhereTheyLie) {
    Image img;
    // The fills follow the record and not the file: 248 + 250 + 250 + 152 = 900, each fill being
    // the count so far modulo 256. The result is one unbroken run if the links are followed in
    // order.
    img.first(img.at(300), 255, 9000, 900, 0);        // 248 bytes
    img.later(img.at(9000), 255, 40, 248);           // 250: far beyond
    img.later(img.at(40), 255, 1100, 498 % 256);     // 250: behind the first
    img.later(img.at(1100), 255, 0, 748 % 256);      // 152 of 250: across 300 + 926
    open(img.bytes);
    Bytes out;
    // The destination size sets how much the first read takes. 926 is the 900 data bytes plus
    // heads of 8 and three times 6, so it ends at 1226, inside the block that runs from 1100 to
    // 1355.
    ASSERT_EQ(read(300, out, 900), errOk);        // the first read: chainSpan(900), 926 bytes
    EXPECT_EQ(out, run(900, 0));
    ASSERT_EQ(read(300, out, 1200), errOk);       // a first read that holds 1100 whole
    EXPECT_EQ(out, run(900, 0));
}

// Damage inside what one read took is found as it is block by block. The record
// of 1000 bytes lies in blocks at 0, 256, 512, 768 and 1024 from its start.
TEST_F(ChainTest, DamageWithinOneReadIsFoundBlockByBlock) {
    Bytes image(16, 0);
    const std::int32_t at = [&] {
        const Bytes record = run(1000, 1);
        return chainWrite(image, record.data(), record.size());
    }();
    const auto third = static_cast<std::size_t>(at) + 512;
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        Status expected;
        std::uint16_t length;  // bytes stored
    };
    // The stored length shows how far reading came before the damage: two whole blocks give 248 +
    // 250 = 498 bytes and three give 748.
    const Case cases[] = {
        {"sync byte of the third block", [&](Bytes& b) { b[third + 1] = 0; }, errSync, 498},
        {"third block's length below its head", [&](Bytes& b) { b[third] = 4; }, errDataMismatch,
         498},
        // It supplies the rest of the total over and over; the block bound ends it.
        {"third block names itself next",
         [&](Bytes& b) { putI32(&b[third + 2], static_cast<std::int32_t>(third)); },
         errDataMismatch, 1000},
        {"file cut inside the fourth block", [&](Bytes& b) { b.resize(third + 256 + 100); },
         errReadWrite, 748},
    };
    for (const Case& c : cases) {
        Bytes damaged = image;
        c.damage(damaged);
        open(damaged);
        // Set anew for each case, because the block bound depends on the length and one case
        // shortens the file.
        f.header.fileLength = static_cast<std::int32_t>(damaged.size());
        Bytes out;
        EXPECT_EQ(read(at, out), c.expected) << c.what;
        EXPECT_EQ(lastLength, c.length) << c.what;
    }
}

TEST_F(ChainTest, ARecordLargerThanItsDestinationStoresNothing) {
    Image img;
    img.first(img.at(100), 255, 0, 200, 0);
    open(img.bytes);
    // The destination is the 199 bytes from index 100, one less than the record needs. The filler
    // before, in and after it shows any write at all, and the 77 shows that length is set to 0.
    Bytes out(300, 0x11);
    std::uint16_t length = 77;
    EXPECT_EQ(chainRead(f, 100, out.data() + 100, 199, length), errDataMismatch);
    EXPECT_EQ(length, 0);
    for (std::uint8_t b : out) ASSERT_EQ(b, 0x11);
    EXPECT_EQ(chainRead(f, 100, out.data(), 200, length), errOk);
}

TEST_F(ChainTest, AChainThatEndsBeforeItsTotalIsRefused) {
    Image img;
    // The only block holds 248 of the promised 300 bytes and links to nothing. What was stored is
    // still reported along with the error.
    img.first(img.at(100), 255, 0, 300, 0);
    open(img.bytes);
    Bytes out;
    EXPECT_EQ(read(100, out), errDataMismatch);
    EXPECT_EQ(lastLength, 248);
}

TEST_F(ChainTest, ANegativeOffsetIsASeekError) {
    Image img;
    // The block holds 13 of 40 bytes, so the reader has to follow the link to -1.
    img.first(img.at(100), 20, -1, 40, 0);
    open(img.bytes);
    Bytes out;
    EXPECT_EQ(read(100, out), errSeek);
    EXPECT_EQ(read(-1, out), errSeek);
    EXPECT_EQ(chainMeasure(f, -1), errSeek);
}

TEST_F(ChainTest, ReadFaultsPassUp) {
    // The second block lies beyond what the read at the first one takes.
    Image img;
    img.first(img.at(100), 255, 9000, 300, 0);
    img.later(img.at(9000), 255, 0, 100);
    open(img.bytes);
    Bytes out;
    compareRecord = false;  // the fault counts chainRead's reads
    // Lets one read through and fails the next, which is the one for the second block; the 248
    // bytes of the first are kept.
    machine.failReadAfter(1);
    EXPECT_EQ(read(100, out), errReadWrite);
    EXPECT_EQ(lastLength, 248);
    machine.failNextSeek();
    EXPECT_EQ(chainMeasure(f, 100), errSeek);
    recClose(f);
    EXPECT_EQ(read(100, out), errNotOpen);
    EXPECT_EQ(chainMeasure(f, 100), errNotOpen);
}

TEST_F(ChainTest, ReadVstrFillsTheArray) {
    Image img;
    img.first(img.at(100), 255, 400, 300, 0);
    img.later(img.at(400), 255, 0, 100);
    open(img.bytes);
    Vstr& bytes = array(4096, 1, 0);
    ASSERT_EQ(chainReadVstr(f, 100, bytes), errOk);
    EXPECT_EQ(bytes.count, 300);
    EXPECT_EQ(bytes.data[299], 151);

    // The count is in elements, not bytes: 300 bytes are 150 elements of 2.
    Vstr& words = array(256, 2, 0);
    ASSERT_EQ(chainReadVstr(f, 100, words), errOk);
    EXPECT_EQ(words.count, 150);

    // 300 bytes are 75 elements of 4. The array grows from 10 to exactly that, where steps of 8
    // would have ended at 82.
    Vstr& growing = array(10, 4, 8);
    ASSERT_EQ(chainReadVstr(f, 100, growing), errOk);
    EXPECT_EQ(growing.capacity, 75);
    EXPECT_EQ(growing.count, 75);
}

TEST_F(ChainTest, ReadVstrRefusesWhatTheArrayCannotHold) {
    Image img;
    img.first(img.at(100), 255, 0, 9, 0);     // 9 bytes
    Bytes image = img.bytes;
    const Bytes card = run(5000, 0);
    const std::int32_t big = chainWrite(image, card.data(), card.size());
    open(image);

    Vstr& cards = array(4096, 1, 0);
    // A count of 17 shows that a refused record leaves the array's count alone.
    cards.count = 17;
    EXPECT_EQ(chainReadVstr(f, big, cards), errNoMemory);
    EXPECT_EQ(cards.count, 17);

    // Nine bytes are not a whole number of 2-byte elements.
    Vstr& words = array(256, 2, 0);
    EXPECT_EQ(chainReadVstr(f, 100, words), errDataMismatch);
    EXPECT_EQ(words.count, 0);

    Vstr& growing = array(10, 1, 8);
    // The very next allocation fails, so the array cannot grow and has to keep its old capacity.
    machine.failAllocAfter(0);
    EXPECT_EQ(chainReadVstr(f, big, growing), errNoMemory);
    EXPECT_EQ(growing.capacity, 10);

    Vstr unmarked{};
    EXPECT_EQ(chainReadVstr(f, 100, unmarked), errVstrInvalid);

    // The length is checked before the first block is read whole: a 5000-byte
    // card whose file ends inside its first block is too large, not a read error.
    Image cut;
    cut.first(cut.at(100), 255, 400, 5000, 0);
    cut.bytes.resize(100 + 60);
    open(cut.bytes);
    Vstr& cutCards = array(4096, 1, 0);
    EXPECT_EQ(chainReadVstr(f, 100, cutCards), errNoMemory);
    // The total lies in bytes 106 and 107, before the cut at 160, so measuring still works.
    EXPECT_EQ(chainMeasure(f, 100), 5000);
    // Room for 8192 bytes passes the length check, so reading goes on to the missing bytes and
    // fails there.
    Vstr& roomy = array(8192, 1, 0);
    EXPECT_EQ(chainReadVstr(f, 100, roomy), errReadWrite);
}

TEST_F(ChainTest, ReadVstrKeepsTheCountWhenTheChainBreaks) {
    Image img;
    img.first(img.at(100), 255, 400, 300, 0);
    img.later(img.at(400), 255, 0, 100);
    img.bytes[401] = 0;
    open(img.bytes);
    Vstr& bytes = array(4096, 1, 0);
    bytes.count = 3;
    EXPECT_EQ(chainReadVstr(f, 100, bytes), errSync);
    // The first block was sound, yet its 248 bytes are not counted. This differs from chainRead,
    // which reports what it stored before the error.
    EXPECT_EQ(bytes.count, 3);
}

}  // namespace
}  // namespace lv
