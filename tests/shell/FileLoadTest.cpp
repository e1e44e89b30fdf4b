/*
 * Builds card files in memory, writes them to a temporary folder, loads them through cardFileLoad
 * and compares the Viewer, the console text and the number of open files with what was written.
 * sampleParts gives the content and cardFileWrite turns it into an image with the offsets of its
 * pieces, so a test can damage chosen bytes before write() puts the image on disk. A load gives 1
 * for the file asked for, 0 when it failed and the file before was loaded again, or an error code.
 * The rounds of a loop share one Viewer, so each starts from what the last one left.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cardfile/ByteOrder.h"
#include "cardfile/CardIndex.h"
#include "cardfile/Format.h"
#include "cardfile/Keyword.h"
#include "cardfile/Path.h"
#include "cardfile/Writer.h"
#include "shell/Errors.h"
#include "support/codec/TestCards.h"
#include "support/screen/ScreenFixture.h"
#include "viewer/FileLoad.h"
#include "viewer/Viewer.h"

namespace lv {
namespace {

using namespace format;
using Bytes = std::vector<std::uint8_t>;

// The bar and tree bytes start from the first letter of the title, so files such as "Good" and
// "Bad" differ there and a mix-up shows. The casts wrap: for "Sample help" the tree starts at 83 *
// 3 = 249 and reaches 0 at its eighth byte.
CardFileParts sampleParts(const std::string& title, std::size_t cards = 130) {
    CardFileParts p;
    p.title = title;
    p.fallbackLink = 1;
    p.outerWidth = 60;
    p.outerHeight = 20;
    p.textWidth = 50;
    p.textHeight = 15;
    for (std::size_t i = 0; i < cards; ++i) {
        // Low byte, then high byte of the card number: card 300 starts with 0x2C, 0x01, so cards
        // past 255 still differ.
        p.cards.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 'c'});
    }
    for (int i = 0; i < 20; ++i) p.bar.push_back(static_cast<std::uint8_t>(title[0] + i));
    for (int i = 0; i < 12; ++i) p.tree.push_back(static_cast<std::uint8_t>(title[0] * 3 + i));
    for (int i = 0; i < 40; ++i) {
        p.keywords.push_back({title + "word" + std::to_string(i), static_cast<std::uint16_t>(i)});
    }
    return p;
}

// Needed after bytes are added or cut, since a length field that is off by even one is refused
// with errNotLvc, which would hide the damage under test.
void fixLength(Bytes& image) {
    putI32(image.data() + kHdrFileLength, static_cast<std::int32_t>(image.size()));
}

// The second block of the chain at offset.
std::size_t secondBlock(const Bytes& image, std::int32_t offset) {
    // The next field is taken as an offset from the start of the image, not from the block. The
    // chain must have a second block, which is why the case that uses this first grows the file to
    // 4096 cards.
    return static_cast<std::size_t>(getI32(image.data() + offset + kBlkNext));
}

class FileLoadTest : public ScreenFixture {
protected:
    // The resets come before the allocation so that nothing carries over from an earlier test.
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    FileLoadTest() : v(std::make_unique<Viewer>()) {
        errorsReset();
        cardFileReset();
        viewerReset(*v);
        EXPECT_EQ(viewerAlloc(*v, 25), errOk);
    }
    // Closes what a test left open while the Viewer still exists; the members are destroyed only
    // after this body.
    ~FileLoadTest() override {
        recClose(v->file);
        errorsReset();
        cardFileReset();
    }

    std::string write(const Bytes& image, const std::string& name) {
        return test::writeBytes(image, dir.path(), name);
    }
    // The full path the viewer will show for name.
    std::string full(const std::string& name) {
        char out[kPathMax];
        EXPECT_EQ(fullPath(out, sizeof out, name.c_str(), kCardFileExt), errOk);
        return out;
    }
    // The exact text of one reported error. Tests compare it with everything logged since the
    // mark, so a second message or a missing one fails too.
    std::string report(Status code, const std::string& detail) {
        return std::string(errorMessage(code)) + ": " + detail + "\r\n";
    }
    Status load(const std::string& name, bool fallBack) {
        return cardFileLoad(*v, name.c_str(), fallBack, reportError);
    }
    // Built from a pair of pointers rather than a C string, because the bytes may hold zeros, as
    // the sample tree does.
    std::string bar() const { return {v->bar.data, v->bar.data + v->bar.count}; }
    std::string tree() const { return {v->tree, v->tree + v->treeBytes}; }

    // Checks that the Viewer holds the file written from parts and layout.
    void expectLoaded(const CardFileParts& parts, const CardFileLayout& layout,
                      const std::string& path) {
        EXPECT_STREQ(v->path, path.c_str());
        EXPECT_EQ(v->file.isOpen, 1);
        EXPECT_STREQ(v->hdr.title, parts.title.c_str());
        EXPECT_EQ(v->hdr.cardCount, static_cast<std::int16_t>(parts.cards.size()));
        EXPECT_EQ(bar(), std::string(parts.bar.begin(), parts.bar.end()));
        EXPECT_EQ(tree(), std::string(parts.tree.begin(), parts.tree.end()));
        for (std::size_t card = 0; card < parts.cards.size(); ++card) {
            // ASSERT stops at the first wrong card instead of printing one failure for each, but
            // it leaves only this helper: the calling test goes on.
            ASSERT_EQ(cardOffset(v->cardIndex, static_cast<std::uint16_t>(card)),
                      layout.cardOffsets[card]);
        }
        for (const WriterKeyword& w : parts.keywords) {
            // The lookup reads through v->file, so this also shows that the open file is the
            // expected one and not just that the header matches.
            ASSERT_EQ(keywordLookup(v->file, v->kwBuf, w.word.c_str()), w.card) << w.word;
        }
    }

    // Console output from here on.
    void markLog() { mark_ = machine.teletypeLog().size(); }
    // Without a call to markLog the mark is 0 and the whole log comes back.
    std::string logged() const { return machine.teletypeLog().substr(mark_); }

    test::TempDir dir;
    std::unique_ptr<Viewer> v;
    std::size_t mark_ = 0;
};

TEST_F(FileLoadTest, AWrittenFileLoadsWhole) {
    const CardFileParts parts = sampleParts("Sample help");
    const CardFileLayout layout = cardFileWrite(parts);
    const std::string path = write(layout.image, "sample.lvc");
    // A count left over on purpose, so that the check for 0 below proves the load clears it.
    v->lines.count = 5;

    ASSERT_EQ(load(dir.file("sample"), false), 1);  // the extension is added
    EXPECT_EQ(v->lines.count, 0);
    EXPECT_EQ(v->hdr.fallbackLink, 1);
    EXPECT_EQ(v->hdr.outerWidth, 60);
    EXPECT_EQ(v->hdr.outerHeight, 20);
    EXPECT_EQ(v->hdr.textWidth, 50);
    EXPECT_EQ(v->hdr.textHeight, 15);
    EXPECT_EQ(v->hdr.barOffset, layout.barOffset);
    EXPECT_EQ(v->barRows, 2);
    EXPECT_EQ(v->cardIndex.root.count, 3);
    expectLoaded(parts, layout, full(path));
    EXPECT_EQ(logged(), "");
    EXPECT_EQ(machine.openFiles(), 1u);

    // Reopening is given no name, so the Viewer must still know its file after the close. The
    // lookup then uses capitals for the stored "Sample helpword7", which shows that case is
    // ignored.
    ASSERT_EQ(cardFileClose(*v), errOk);
    EXPECT_EQ(machine.openFiles(), 0u);
    ASSERT_EQ(cardFileReopen(*v), errOk);
    EXPECT_EQ(keywordLookup(v->file, v->kwBuf, "SAMPLE HELPWORD7"), 7);
}

TEST_F(FileLoadTest, DamagedFilesAreRefusedWithTheirCode) {
    struct Case {
        const char* what;
        Status code;
        std::function<void(CardFileParts&)> parts;   // before writing
        std::function<void(CardFileLayout&)> bytes;  // after writing
        bool lengthFixed = true;                     // the length field follows the damage
    };
    // Writes an eight-byte block header at the given place: length, sync byte, a next offset of 0
    // to end the chain, and the total. The image grows if the header does not fit but is never
    // cut, and no data is written after it.
    auto blockAt = [](Bytes& image, std::size_t at, std::uint8_t length, std::uint16_t total) {
        image.resize(std::max(image.size(), at + 8));
        image[at] = length;
        image[at + 1] = kSyncByte;
        putI32(&image[at + 2], 0);
        putU16(&image[at + 6], total);
    };
    const Case cases[] = {
        {"length field one short",
         errNotLvc,
         {},
         [](CardFileLayout& l) {
             putI32(&l.image[kHdrFileLength], static_cast<std::int32_t>(l.image.size() - 1));
         },
         false},
        {"length field one over",
         errNotLvc,
         {},
         [](CardFileLayout& l) {
             putI32(&l.image[kHdrFileLength], static_cast<std::int32_t>(l.image.size() + 1));
         },
         false},
        {"length field one short and version 199",
         errNotLvc,
         {},
         [](CardFileLayout& l) {
             // Two faults at once: errNotLvc as the result shows that the length is judged before
             // the version.
             putI32(&l.image[kHdrFileLength], static_cast<std::int32_t>(l.image.size() - 1));
             putU16(&l.image[kHdrVersion], 199);
         },
         false},
        {"version 199",
         errWrongFormat,
         {},
         [](CardFileLayout& l) { putU16(&l.image[kHdrVersion], 199); }},
        {"flag bit 0",
         errWrongFormat,
         {},
         [](CardFileLayout& l) { putU16(&l.image[kHdrFlags], 0x0001); }},
        {"flag bit 3",
         errWrongFormat,
         {},
         [](CardFileLayout& l) { putU16(&l.image[kHdrFlags], 0x0008); }},
        {"title without its zero",
         errDataMismatch,
         {},
         [](CardFileLayout& l) {
             // Fills the whole title field, so no zero is left inside it.
             std::memset(&l.image[kCardHeaderOffset + kChTitle], 'T', kTitleSize);
         }},
        {"button bar of 161 bytes",
         errNoMemory,
         [](CardFileParts& p) { p.bar.assign(161, 'b'); },
         {}},
        {"button bar without its sync byte",
         errSync,
         {},
         [](CardFileLayout& l) {
             l.image[static_cast<std::size_t>(l.barOffset) + kBlkSync] = 0xFE;
         }},
        {"button bar running past the end",
         errReadWrite,
         {},
         [&](CardFileLayout& l) {
             // The block claims 40 bytes, but the image ends 20 bytes after the block starts. As
             // fixLength runs later, the file passes the length check and fails only when the bar
             // is read.
             const std::size_t at = l.image.size();
             blockAt(l.image, at, 40, 30);
             l.image.resize(at + 20);
             putI32(&l.image[kCardHeaderOffset + kChBarOffset], static_cast<std::int32_t>(at));
         }},
        {"tree of 1021 bytes",
         errDataMismatch,
         {},
         [](CardFileLayout& l) { putU16(&l.image[kTreeLengthOffset], 1021); }},
        {"tree cut short by the end of the file",
         errReadWrite,
         {},
         [&](CardFileLayout& l) {
             // The bar moves to bytes 134 to 141, inside the 170 that are kept, so it can still be
             // read and the error comes from the tree, whose claimed 100 bytes no longer fit.
             blockAt(l.image, 134, 7, 0);  // an empty bar in the unused bytes
             putI32(&l.image[kCardHeaderOffset + kChBarOffset], 134);
             putU16(&l.image[kTreeLengthOffset], 100);
             l.image.resize(170);
         }},
        {"root page not whole entries",
         errDataMismatch,
         {},
         [](CardFileLayout& l) {
             const Bytes odd(10, 1);
             putI32(&l.image[kHdrCardIndexRoot], chainWrite(l.image, odd.data(), odd.size()));
         }},
        {"root page sync byte wrong in its second block", errSync,
         [](CardFileParts& p) { p.cards.resize(4096, {1}); },
         [](CardFileLayout& l) { l.image[secondBlock(l.image, l.indexRoot) + kBlkSync] = 0; }},
    };
    for (const Case& c : cases) {
        CardFileParts parts = sampleParts("Broken");
        if (c.parts) c.parts(parts);
        CardFileLayout layout = cardFileWrite(parts);
        if (c.bytes) c.bytes(layout);
        // Has to follow the damage, which may change the size of the image. The cases about the
        // length itself skip it, or their fault would be undone.
        if (c.lengthFixed) fixLength(layout.image);
        const std::string path = write(layout.image, "broken.lvc");
        markLog();
        EXPECT_EQ(load(path, false), c.code) << c.what;
        EXPECT_EQ(logged(), report(c.code, full(path))) << c.what;
        // With no file to fall back to, a failed load must leave the Viewer empty. The tree and
        // root page cases have a readable bar, so a count kept from it would show here.
        EXPECT_STREQ(v->path, "") << c.what;
        EXPECT_EQ(v->file.isOpen, 0) << c.what;
        EXPECT_EQ(machine.openFiles(), 0u) << c.what;
        EXPECT_EQ(v->bar.count, 0) << c.what;
        EXPECT_EQ(v->cardIndex.root.count, 0) << c.what;
    }
}

TEST_F(FileLoadTest, HigherFlagBitsAndLaterVersionsLoad) {
    // Each of these values loads. They leave the low four bits clear, 0x0010 being bit 4 and
    // 0xFFF0 all the bits from 4 up, while bits 0 and 3 are refused in the test above.
    const std::uint16_t refused[] = {0x0010, 0x8000, 0xFFF0};
    for (std::uint16_t flags : refused) {
        CardFileLayout layout = cardFileWrite(sampleParts("Flags"));
        putU16(&layout.image[kHdrFlags], flags);
        putU16(&layout.image[kHdrVersion], 201);
        EXPECT_EQ(load(write(layout.image, "flags.lvc"), false), 1) << flags;
    }
}

TEST_F(FileLoadTest, TheButtonBarNeedsTwoBytesForItsRows) {
    // Covers both sides of the two-byte limit and the largest bar that loads: 160 bytes fit, and
    // 161 are refused with errNoMemory above. A bar of one byte is kept with its count but gets no
    // rows.
    for (std::size_t bytes : {0, 1, 2, 160}) {
        CardFileParts parts = sampleParts("Bar");
        parts.bar.assign(bytes, 'x');
        ASSERT_EQ(load(write(cardFileWrite(parts).image, "bar.lvc"), false), 1);
        EXPECT_EQ(v->bar.count, bytes);
        EXPECT_EQ(v->barRows, bytes >= 2 ? 2 : 0) << bytes;
    }
}

TEST_F(FileLoadTest, ALaterFileKeepsTheWindowSizeWhereItCan) {
    struct Case {
        std::int16_t width, height;  // of the window before
        std::int16_t outerWidth, outerHeight;
        std::int16_t wantWidth, wantHeight;
    };
    const Case cases[] = {
        {70, 20, 60, 15, 70, 20},
        {70, 20, 90, 15, 88, 20},
        {70, 2, 60, 15, 70, 11},  // 15 - frame - bar rows
        {70, -5, 60, 15, 70, 11},
    };
    // With keepSize set, the load starts from the text size already in v->hdr, which the loop
    // plants there. A width of 70 stays against 60 - 2 = 58 but gives way to 90 - 2 = 88. Heights
    // of 2 and -5 are replaced by 15 - 2 - 2 = 11.
    keepSize = true;
    for (const Case& c : cases) {
        v->hdr.textWidth = c.width;
        v->hdr.textHeight = c.height;
        CardFileParts parts = sampleParts("Size");
        parts.outerWidth = c.outerWidth;
        parts.outerHeight = c.outerHeight;
        ASSERT_EQ(load(write(cardFileWrite(parts).image, "size.lvc"), false), 1);
        EXPECT_EQ(v->hdr.textWidth, c.wantWidth) << c.outerWidth;
        EXPECT_EQ(v->hdr.textHeight, c.wantHeight) << c.height;
    }
    // With keepSize off, the planted width of 70 is ignored and the file's own 50 by 15 counts.
    keepSize = false;
    v->hdr.textWidth = 70;
    ASSERT_EQ(load(write(cardFileWrite(sampleParts("Own")).image, "own.lvc"), false), 1);
    EXPECT_EQ(v->hdr.textWidth, 50);
    EXPECT_EQ(v->hdr.textHeight, 15);
}

TEST_F(FileLoadTest, AFailedLoadFallsBackToTheFileBefore) {
    const CardFileParts good = sampleParts("Good");
    const CardFileLayout goodLayout = cardFileWrite(good);
    const std::string goodPath = write(goodLayout.image, "good.lvc");

    struct Case {
        const char* what;
        Status code;
        std::function<void(CardFileLayout&)> damage;
    };
    const Case cases[] = {
        {"title", errDataMismatch,
         [](CardFileLayout& l) {
             std::memset(&l.image[kCardHeaderOffset + kChTitle], 'T', kTitleSize);
         }},
        {"bar", errSync,
         [](CardFileLayout& l) { l.image[static_cast<std::size_t>(l.barOffset) + 1] = 0; }},
        {"tree", errDataMismatch,
         [](CardFileLayout& l) { putU16(&l.image[kTreeLengthOffset], 2000); }},
        {"root page", errSync,
         [](CardFileLayout& l) { l.image[static_cast<std::size_t>(l.indexRoot) + 1] = 0; }},
    };
    for (const Case& c : cases) {
        keepSize = true;
        ASSERT_EQ(load(goodPath, false), 1);
        // A copy of the whole header, to find any field the bad file leaves behind. Its outer
        // width of 78 would give a text width of 76, which keepSize could carry into the reload of
        // the good file.
        const CardFileHeader before = v->hdr;
        CardFileParts badParts = sampleParts("Bad", 500);
        badParts.outerWidth = 78;
        CardFileLayout bad = cardFileWrite(badParts);
        c.damage(bad);
        const std::string badPath = write(bad.image, "bad.lvc");
        markLog();

        // The result is 0, not the error code: the code reaches the user only through the report,
        // and the reload of the good file adds no message.
        EXPECT_EQ(load(badPath, true), 0) << c.what;
        EXPECT_EQ(logged(), report(c.code, full(badPath))) << c.what;
        EXPECT_EQ(std::memcmp(&v->hdr, &before, sizeof before), 0) << c.what;
        EXPECT_EQ(v->barRows, 2);
        expectLoaded(good, goodLayout, full(goodPath));
        EXPECT_EQ(machine.openFiles(), 1u);
    }
}

TEST_F(FileLoadTest, AFileThatCannotBeOpenedIsReportedWithItsFullPath) {
    const CardFileParts good = sampleParts("Good");
    const CardFileLayout goodLayout = cardFileWrite(good);
    const std::string goodPath = write(goodLayout.image, "good.lvc");
    const std::string missing = dir.file("missing");

    EXPECT_EQ(load(missing, false), errOpen);  // at start-up
    EXPECT_EQ(logged(), report(errOpen, full(missing)));
    EXPECT_EQ(machine.openFiles(), 0u);
    EXPECT_STREQ(v->path, "");

    ASSERT_EQ(load(goodPath, false), 1);
    markLog();
    EXPECT_EQ(load(missing, true), 0);  // a jump
    EXPECT_EQ(logged(), report(errOpen, full(missing)));
    expectLoaded(good, goodLayout, full(goodPath));

    // Now the file to fall back to is gone as well. Both failures are reported, the file asked for
    // first, and the result is an error code instead of 0. Unlike at start-up, the path still
    // names the good file.
    std::remove(goodPath.c_str());
    markLog();
    EXPECT_EQ(load(missing, true), errOpen);
    EXPECT_EQ(logged(), report(errOpen, full(missing)) + report(errOpen, full(goodPath)));
    EXPECT_STREQ(v->path, full(goodPath).c_str());
}

TEST_F(FileLoadTest, ANameWithoutAFullPathIsReportedAsPassed) {
    // When no full path can be formed, the report has only the name as passed to show.
    machine.failNext(FileOp::fullPath);
    EXPECT_EQ(load("some/name", false), errInvalidPath);
    EXPECT_EQ(logged(), report(errInvalidPath, "some/name"));
    EXPECT_STREQ(v->path, "");

    markLog();
    const std::string tooLong = "/" + std::string(kPathMax, 'n');
    EXPECT_EQ(load(tooLong, false), errInvalidPath);
    EXPECT_EQ(logged(), report(errInvalidPath, tooLong));
    // Counts both loads: neither got as far as opening a file.
    EXPECT_EQ(machine.fileCalls(FileOp::open), 0u);
}

TEST_F(FileLoadTest, PlatformFaultsGiveTheirCodes) {
    const CardFileParts good = sampleParts("Good");
    const CardFileLayout goodLayout = cardFileWrite(good);
    const std::string goodPath = write(goodLayout.image, "good.lvc");
    const std::string other = write(cardFileWrite(sampleParts("Other")).image, "other.lvc");

    struct Case {
        const char* what;
        Status code;
        std::function<void()> inject;
    };
    const Case cases[] = {
        {"file header read", errReadWrite, [&] { machine.failNextRead(); }},
        {"card file header read", errReadWrite, [&] { machine.failReadAfter(1); }},
        {"a later read", errReadWrite, [&] { machine.failReadAfter(4); }},
        {"first seek", errSeek, [&] { machine.failNextSeek(); }},
        {"length seek", errSeek, [&] { machine.failAfter(FileOp::seek, 1); }},
        {"closing the file before", errClose, [&] { machine.failNextClose(); }},
        {"opening", errOpen, [&] { machine.failNextOpen(); }},
    };
    for (const Case& c : cases) {
        // The good file must be loaded before the fault is set, so that the fault strikes while
        // the other file is being loaded.
        ASSERT_EQ(load(goodPath, false), 1);
        markLog();
        c.inject();
        EXPECT_EQ(load(other, true), 0) << c.what;
        // The report names the file asked for, even where the step that failed was closing the
        // good one.
        EXPECT_EQ(logged(), report(c.code, full(other))) << c.what;
        expectLoaded(good, goodLayout, full(goodPath));
        // Drops any fault still waiting, which would otherwise strike the next round's first load.
        machine.clearFaults();
    }

    // A failed close leaves the file marked open, so the caller can try again, and the second
    // close succeeds.
    machine.failNextClose();
    EXPECT_EQ(cardFileClose(*v), errClose);
    EXPECT_EQ(v->file.isOpen, 1);
    EXPECT_EQ(cardFileClose(*v), errOk);
}

}  // namespace
}  // namespace lv
