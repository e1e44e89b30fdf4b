/*
 * Compiles one intact card file, makes many altered copies of it in memory and passes them to the
 * fuzz harness, which answers with an empty string or a description of the problem. The table
 * kDamages drives this: an entry pairs a name with a function that appends its copies to a list.
 * Those functions find their targets through the offsets the compiler recorded in the layout, and
 * follow block chains in the intact image, never in a damaged one. The test at the end checks the
 * intact file first, then drops duplicate copies and runs the rest class by class.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "base/LinkCommand.h"
#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"
#include "fuzz/CardFileHarness.h"
#include "support/shell/ViewerFixture.h"

// A sound card file damaged in every way of a list of classes, byte by byte, each
// damaged copy run through everything the viewer does with a card file (the fuzz
// harness: every card loaded and drawn, links read, keywords looked up, a key script
// through the whole viewer). Nothing may be read or written out of bounds, no loop
// may run for ever, and every run must end with the screen as found.

namespace lv {
namespace {

using Image = std::vector<std::uint8_t>;
using namespace format;

// Bar with hot keys, three cards (one longer than a block), links of every kind
// (one into this same file, which the harness names f.lvc), keywords.
CompiledCardFile soundFile() {
    // The cards and keywords here decide what the damage can reach, so removing a feature from
    // this file also removes its bytes from the test.
    CardFileDraft fileDraft;
    fileDraft.title = "Damage";
    fileDraft.hasBar = true;
    fileDraft.hotKeys = {0x1E, 0x30};
    fileDraft.barText =
        TextBuilder().text(" ").link(0, "Top").text(" ").link(cmdHistoryBack, "Back").symbols();
    TextBuilder zero;
    // The hidden text names the target file, with K= giving a keyword in it; the next line uses N=
    // for a card number and adds a link with a command the viewer does not know.
    zero.text("card zero ").link(1, "one").text(" ").link(cmdOtherFile, "self", "f,K=two").lineEnd();
    zero.link(cmdOtherFile, "by number", "f,N=2").text(" ").link(test::kUnknownCommand, "odd").lineEnd();
    // These 30 lines add 740 symbols, which gives card zero later blocks as well as a first one.
    // Later blocks have their own head size, so the encoded text class needs both kinds.
    for (int i = 0; i < 30; ++i) zero.text("a longer line of text " + std::to_string(i)).lineEnd();
    CardDraft c0{"zero", 1, zero.symbols()};
    CardDraft c1{"one", 0, TextBuilder().text("card one ").link(cmdNextCard, "next").symbols()};
    CardDraft c2{"two", 0, TextBuilder().text("card two").symbols()};
    fileDraft.cards = {c0, c1, c2};
    fileDraft.keywords = {{"one", 1}, {"two", 2}, {"zero", 0}};
    return compileCardFileDetail(fileDraft);
}

// Offsets of every block of the chain at offset.
std::vector<std::int32_t> blocksOf(const Image& image, std::int32_t offset) {
    std::vector<std::int32_t> blocks;
    // An offset of 0 or below ends the chain, so a part the file does not have yields no blocks.
    // The size check keeps the read of the next offset inside the image, and the limit of 300 ends
    // the walk even if a chain were circular.
    while (offset > 0 && blocks.size() < 300 &&
           static_cast<std::size_t>(offset) + kFirstBlockHead <= image.size()) {
        blocks.push_back(offset);
        offset = getI32(image.data() + offset + kBlkNext);
    }
    return blocks;
}

// The function gets the compiled file read-only and appends whole damaged images to the list; the
// name labels its failures and its line in the output.
struct Damage {
    const char* name;
    std::function<void(const CompiledCardFile&, std::vector<Image>&)> make;
};

// Each byte in [from, to) set to 00h, FFh and its value with the top bit flipped.
void eachByte(const Image& sound, std::size_t from, std::size_t to, std::vector<Image>& out) {
    // The end is limited to the image size, so a range that runs past the file is cut off. A byte
    // of 41h gives three copies, with 00h, FFh and C1h in its place.
    for (std::size_t at = from; at < to && at < sound.size(); ++at)
        for (int v : {0x00, 0xFF, sound[at] ^ 0x80}) {
            // Skips copies that would equal the intact file. A byte of 00h gives just FFh and 80h.
            // A byte of 80h gives 00h twice, and the test later removes the repeat.
            if (v == sound[at]) continue;
            Image img = sound;
            img[at] = static_cast<std::uint8_t>(v);
            out.push_back(std::move(img));
        }
}

// Collects the offset of the first block of each chain: cards, bar, index root, index leaves and
// keyword nodes. Later blocks are found from these with blocksOf.
std::vector<std::int32_t> allChains(const CardFileLayout& l) {
    std::vector<std::int32_t> chains = l.cardOffsets;
    chains.push_back(l.barOffset);
    chains.push_back(l.indexRoot);
    chains.insert(chains.end(), l.leafOffsets.begin(), l.leafOffsets.end());
    chains.insert(chains.end(), l.keywordNodes.begin(), l.keywordNodes.end());
    return chains;
}

const Damage kDamages[] = {
    {"cut short, length field matching",
     [](const CompiledCardFile& f, std::vector<Image>& out) {
         const Image& sound = f.layout.image;
         // Every length through the headers, then a sample of the gap and the records.
         for (std::size_t n = 0; n < sound.size();
              n += n < kTreeOffset + 40 ? 1 : n < std::size_t{kRecordAreaStart} ? 13 : 3) {
             Image img(sound.begin(), sound.begin() + static_cast<long>(n));
             // The length field is rewritten to the shortened size, so a mere mismatch between the
             // two cannot be what stops the load. Copies too short to hold all four bytes of the
             // field are left alone, as the write would run past their end.
             if (n >= kHdrFileLength + 4) putI32(img.data() + kHdrFileLength, static_cast<std::int32_t>(n));
             out.push_back(std::move(img));
         }
     }},
    {"file header bytes",
     [](const CompiledCardFile& f, std::vector<Image>& out) {
         eachByte(f.layout.image, 0, kFileHeaderSize, out);
     }},
    {"card file header bytes",
     [](const CompiledCardFile& f, std::vector<Image>& out) {
         eachByte(f.layout.image, kCardHeaderOffset, kCardHeaderOffset + kCardHeaderSize, out);
     }},
    {"decoding tree length and nodes",
     [](const CompiledCardFile& f, std::vector<Image>& out) {
         const Image& sound = f.layout.image;
         // The range begins at the length field itself and ends after the last tree byte, using
         // the length from the intact image.
         eachByte(sound, kTreeLengthOffset, kTreeOffset + getU16(sound.data() + kTreeLengthOffset), out);
     }},
    {"chain block heads",
     [](const CompiledCardFile& f, std::vector<Image>& out) {
         for (std::int32_t chain : allChains(f.layout))
             for (std::int32_t block : blocksOf(f.layout.image, chain))
                 eachByte(f.layout.image, static_cast<std::size_t>(block),
                          static_cast<std::size_t>(block) + kFirstBlockHead, out);
     }},
    {"chains linking back on themselves",
     [](const CompiledCardFile& f, std::vector<Image>& out) {
         for (std::int32_t chain : allChains(f.layout))
             for (std::int32_t block : blocksOf(f.layout.image, chain))
                 for (std::int32_t to : {block, chain}) {
                     Image img = f.layout.image;
                     // The next offset leads either to the block itself or back to the first block
                     // of the chain. For a first block the two are the same, and the duplicate is
                     // dropped later.
                     putI32(img.data() + block + kBlkNext, to);
                     out.push_back(std::move(img));
                 }
     }},
    {"card record headers and titles",
     [](const CompiledCardFile& f, std::vector<Image>& out) {
         // Twelve bytes cover the 6 bytes of link and sizes and the start of the title. "zero"
         // with its zero byte ends at 11, so the last of the twelve is already encoded text; for
         // "one" and "two" the last two are.
         for (std::int32_t card : f.layout.cardOffsets)
             eachByte(f.layout.image, static_cast<std::size_t>(card) + kFirstBlockHead,
                      static_cast<std::size_t>(card) + kFirstBlockHead + 12, out);
     }},
    {"card index entries",
     [](const CompiledCardFile& f, std::vector<Image>& out) {
         std::vector<std::int32_t> pages = f.layout.leafOffsets;
         pages.push_back(f.layout.indexRoot);
         const auto length = static_cast<std::int32_t>(f.layout.image.size());
         for (std::int32_t page : pages) {
             const std::uint16_t total = getU16(f.layout.image.data() + page + kBlkTotal);
             // Entries are 4 bytes, so the data length divided by 4 gives their number. The values
             // put in include negative offsets, the page itself, the end of the file, a spot too
             // near the end for a block head, and real blocks of another kind, which pass a range
             // check but hold the wrong data.
             for (std::size_t e = 0; e < total / 4u; ++e)
                 for (std::int32_t v : {0, -1, -1343, page, length, length - 4, f.layout.barOffset,
                                        f.layout.keywordRoot, 0x7FFFFFFF}) {
                     Image img = f.layout.image;
                     putI32(img.data() + page + kFirstBlockHead + 4 * e, v);
                     out.push_back(std::move(img));
                 }
         }
     }},
    {"keyword node fields",
     [](const CompiledCardFile& f, std::vector<Image>& out) {
         for (std::int32_t node : f.layout.keywordNodes) {
             const std::size_t data = static_cast<std::size_t>(node) + kFirstBlockHead;
             // A node's data is 2 bytes followed by entries of 8 bytes, so three entries end at
             // 26.
             eachByte(f.layout.image, data, data + 2 + 8 * 3, out);
             for (std::size_t e = 0; e < 3; ++e) {   // child offsets: to itself, to a card
                 for (std::int32_t v : {node, f.layout.cardOffsets[0], -1}) {
                     Image img = f.layout.image;
                     // The child offset is the second half of an entry, at 6, 14 and 22 in the
                     // node's data. Pointing it at the node itself makes the keyword tree
                     // circular.
                     putI32(img.data() + data + 2 + 8 * e + 4, v);
                     out.push_back(std::move(img));
                 }
             }
         }
     }},
    {"encoded text of the bar and the cards",
     [](const CompiledCardFile& f, std::vector<Image>& out) {
         std::vector<std::int32_t> texts = f.layout.cardOffsets;
         texts.push_back(f.layout.barOffset);
         for (std::int32_t chain : texts)
             for (std::int32_t block : blocksOf(f.layout.image, chain)) {
                 const std::size_t head = block == chain ? kFirstBlockHead : kLaterBlockHead;
                 const std::size_t from = static_cast<std::size_t>(block) + head;
                 // The first byte of a block holds its size less one, so a value of 255 means 256
                 // bytes, and the added 1 makes this the offset just past the block.
                 const std::size_t to = static_cast<std::size_t>(block) + f.layout.image[block] + 1;
                 for (std::size_t at = from; at < to; ++at) {
                     Image img = f.layout.image;
                     // Flips all eight bits of one byte, so the copy always differs from the
                     // intact file. In the first block of a card this also covers the record
                     // header and title, which come before the text.
                     img[at] ^= 0xFF;
                     out.push_back(std::move(img));
                 }
             }
     }},
};

TEST(DamagedFileRegression, EveryClassOfDamageRunsCleanly) {
    const CompiledCardFile sound = soundFile();
    // If the intact file already failed, failures of the damaged copies would say nothing about
    // the damage, so the test stops here.
    ASSERT_EQ(fuzz::runCardFile(sound.layout.image.data(), sound.layout.image.size()), "");
    std::size_t total = 0;
    for (const Damage& d : kDamages) {
        std::vector<Image> images;
        d.make(sound, images);
        // A class that produced no copies would otherwise pass without having tested anything.
        EXPECT_FALSE(images.empty()) << d.name;
        std::set<Image> distinct(images.begin(), images.end());
        int failed = 0;
        for (const Image& img : distinct) {
            const std::string problem = fuzz::runCardFile(img.data(), img.size());
            // The count goes up only when there is a problem, and the first three are printed in
            // full. With five problems, three are shown and the check after the loop reports the
            // 5.
            if (!problem.empty() && ++failed <= 3) ADD_FAILURE() << d.name << ": " << problem;
        }
        EXPECT_EQ(failed, 0) << d.name;
        total += distinct.size();
        std::cout << d.name << ": " << distinct.size() << " damaged files\n";
    }
    std::cout << sizeof kDamages / sizeof kDamages[0] << " classes of damage, " << total
              << " damaged files\n";
}

}  // namespace
}  // namespace lv
