// Compiling whole card files, and reading them back with the viewer's own
// loaders: what the compiler says the viewer will compute is what it computes.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>

#include "base/LinkCommand.h"
#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"
#include "cardfile/Keyword.h"
#include "cardview/CardLoad.h"
#include "codec/Compile.h"
#include "codec/Decoder.h"
#include "shell/Errors.h"
#include "support/codec/TestCards.h"
#include "support/screen/ScreenFixture.h"
#include "viewer/FileLoad.h"
#include "viewer/Viewer.h"

namespace lv {
namespace {

Symbols sym(const std::string& s) { return Symbols(s.begin(), s.end()); }

TEST(TextBuilder, SpellsOutTheMarkup) {
    // Text symbols pass through unchanged, while a link becomes the bytes 1, target low byte,
    // target high byte, hidden text, 80h, visible text, 3.
    const Symbols s = TextBuilder()
                          .text("a")
                          .link(5, "bc", "xyz")
                          .lineEnd()
                          .link(cmdOtherFile, "", "F")
                          .symbols();
    // Target 5 is stored low byte first as 5, 0. The bytes F7h, FFh of the second link are FFF7h,
    // which is -9 as a signed 16-bit number, the value of cmdOtherFile. Its visible text is empty,
    // so the closing 3 follows the 80h at once.
    EXPECT_EQ(s, (Symbols{'a', 1, 5, 0, 'x', 'y', 'z', 0x80, 'b', 'c', 3, 10, 1, 0xF7, 0xFF, 'F',
                          0x80, 3}));
    // E9h has its top bit set, like the 80h that ends the hidden text, and such a byte must be
    // refused.
    EXPECT_THROW(TextBuilder().link(0, "x", "\xE9"), std::invalid_argument);
}

// One draft with many shapes in it: a bar with hot keys, links with and without hidden text, a
// card without links, an empty card and a long one. The result must be the same on each call,
// since SameDraftSameBytes compiles two separately built drafts and compares the bytes.
CardFileDraft helpDraft() {
    CardFileDraft fileDraft;
    fileDraft.title = "Lantern help";
    fileDraft.fallbackLink = 1;
    fileDraft.hasBar = true;
    // Three entries for the three links of the bar. The bar record starts with their count, so the
    // read-back test expects 3 and then 2Eh.
    fileDraft.hotKeys = {0x2E, 0x25, 0};
    fileDraft.barText = TextBuilder()
                            .text(" ")
                            .link(0, "Contents")
                            .text("  ")
                            .link(1, "Keys")
                            .text("  ")
                            .link(cmdFirstCard, "Back")
                            .symbols();
    fileDraft.cards.push_back({"contents", 1,
                               TextBuilder()
                                   .text("Welcome. Read about ")
                                   .link(1, "the keys")
                                   .text(" or ")
                                   .link(cmdQuit, "quit")
                                   .text(".")
                                   .lineEnd()
                                   .lineEnd()
                                   .text("See also ")
                                   .link(cmdOtherFile, "the C library", "CLIB,K=printf")
                                   .lineEnd()
                                   .symbols()});
    fileDraft.cards.push_back(
        {"keys", 0, TextBuilder().text("Tab moves to the next link.").symbols()});
    fileDraft.cards.push_back({"empty", 0, {}});
    // The fixed seed makes the random text repeatable; the standard defines the output of mt19937
    // exactly.
    std::mt19937 rng(11);
    Symbols big;
    for (int line = 0; line < 40; ++line) {
        // A line gets 0 to 89 symbols, so some may be empty. The symbols run from 32 to 126, which
        // keeps the link bytes 1, 3 and 80h out of the random text.
        for (int i = 0, n = static_cast<int>(rng() % 90); i < n; ++i)
            big.push_back(static_cast<std::uint8_t>(32 + rng() % 95));
        big.push_back('\n');
    }
    fileDraft.cards.push_back({"big", 0, big});
    // The second value is the index of a card in the draft, and several words may lead to one
    // card. The words are deliberately usable in this unsorted order: each of them must still be
    // found.
    fileDraft.keywords = {{"contents", 0}, {"index", 0}, {"keys", 1}, {"Tab", 1}, {"empty", 2}};
    return fileDraft;
}

// Holds a fresh viewer and a temporary directory for one test. The decoder, the error state and
// the card file state live outside the fixture, so they are reset around each test to keep one
// from influencing the next.
class CompiledFile : public ScreenFixture {
protected:
    // The resets come before viewerAlloc. Its result is checked with EXPECT because the ASSERT
    // macros return from the function and cannot be used in a constructor.
    CompiledFile() : v(std::make_unique<Viewer>()) {
        errorsReset();
        cardFileReset();
        viewerReset(*v);
        EXPECT_EQ(viewerAlloc(*v, 25), errOk);
    }
    // This body runs before the members are destroyed, so the viewer still exists when its file is
    // closed, and the directory holding that file is still there too.
    ~CompiledFile() override {
        recClose(v->file);
        decoder = Decoder{};
        errorsReset();
        cardFileReset();
    }

    // Writes the draft to help.lvc and loads it into v. A successful load gives 1, unlike
    // cardLoad, whose success is errOk. The path string is a temporary that lives until the whole
    // call has returned, so its c_str() stays valid throughout.
    Status load(const CardFileDraft& fileDraft) {
        return cardFileLoad(*v, test::writeCardFile(fileDraft, dir.path(), "help.lvc").c_str(),
                            false, reportError);
    }

    // Copies the viewer's current link table, in which the links of the bar come before those of
    // the loaded card.
    std::vector<LinkEntry> links() const {
        std::vector<LinkEntry> out;
        for (int i = 0; i < v->links.count; ++i) out.push_back(linkAt(*v, i));
        return out;
    }

    test::TempDir dir;
    std::unique_ptr<Viewer> v;
};

// The size check must come first, as the loop indexes both lists by the size of one. A failed
// ASSERT leaves this helper but not the calling test, which goes on with its next check.
void expectSameLinks(const std::vector<LinkEntry>& got, const std::vector<TextLink>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ((TextLink{got[i].startCol, got[i].line, got[i].endCol, got[i].target}), want[i])
            << i;
    }
}

TEST_F(CompiledFile, ViewerReadsBackEveryCardAsCompiled) {
    const CardFileDraft fileDraft = helpDraft();
    // The expected values come from this separate compile of the same draft, so the comparison
    // relies on compiling being repeatable.
    const CompiledCardFile c = compileCardFileDetail(fileDraft);
    ASSERT_EQ(load(fileDraft), 1);
    EXPECT_STREQ(v->hdr.title, "Lantern help");
    EXPECT_EQ(v->hdr.cardCount, 4);
    EXPECT_EQ(v->hdr.fallbackLink, 1);
    EXPECT_EQ(v->barRows, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(v->tree, v->tree + v->treeBytes), c.code.tree);
    ASSERT_GE(v->bar.count, 4);
    EXPECT_EQ(v->bar.data[0], 3);
    EXPECT_EQ(v->bar.data[1], 0x2E);

    for (std::uint16_t n = 0; n < fileDraft.cards.size(); ++n) {
        SCOPED_TRACE(fileDraft.cards[n].title);
        const EncodedText& e = c.cards[n];
        // cardLoad takes the card number from pos.card, so it has to be set before the call.
        v->pos.card = n;
        ASSERT_EQ(cardLoad(*v), errOk);
        EXPECT_EQ(v->cardDefaultLink, fileDraft.cards[n].defaultLink);
        EXPECT_EQ(v->cardWidth, e.width);
        EXPECT_EQ(v->cardLines, e.lineCount);
        EXPECT_EQ(std::vector<std::uint8_t>(v->cardData.data, v->cardData.data + v->cardData.count),
                  e.bytes);
        ASSERT_EQ(v->lines.count, e.lines.size());
        for (std::size_t i = 0; i < e.lines.size(); ++i)
            EXPECT_EQ(lineStart(*v, static_cast<int>(i)), e.lines[i]);
        // Bar links first, then the card's own, is the order in which the viewer numbers links.
        // With three bar links, the first link of a card is at index 3.
        std::vector<TextLink> want = c.bar.links;
        want.insert(want.end(), e.links.begin(), e.links.end());
        EXPECT_EQ(v->barLinks, static_cast<std::int16_t>(c.bar.links.size()));
        expectSameLinks(links(), want);

        // Line by line from the recorded starts, the text comes back whole.
        Symbols back;
        for (std::size_t line = 0; line < e.lines.size(); ++line) {
            decodeAtLine(*v, static_cast<std::int16_t>(line), false);
            // The symbol is kept in 16 signed bits so that 80h and above stay positive and a
            // negative value can mean the end of the text.
            for (std::int16_t s; (s = decodeNext(decoder)) >= 0;) {
                back.push_back(static_cast<std::uint8_t>(s));
                if (s == '\n' && back.size() > 1) break;
            }
        }
        // (hidden text of the one -9 link holds no line end, so the break is safe)
        EXPECT_EQ(back, fileDraft.cards[n].text);
    }
    for (const auto& k : fileDraft.keywords)
        EXPECT_EQ(keywordLookup(v->file, v->kwBuf, k.word.c_str()), k.card) << k.word;
    // The keyword was compiled as "index", so this shows that lookup ignores case.
    EXPECT_EQ(keywordLookup(v->file, v->kwBuf, "INDEX"), 0);
    EXPECT_EQ(keywordLookup(v->file, v->kwBuf, "nothing"), errNotFound);
}

TEST_F(CompiledFile, FillerOfATinyCodeNeverDecodes) {
    // Two symbols, one bit each: without care the filler of "a" would read as seven more symbols.
    const CardFileDraft fileDraft = test::simpleDraft({"a", "abab"});
    const CompiledCardFile c = compileCardFileDetail(fileDraft);
    EXPECT_GT(c.code.tree.size(), 4u);
    ASSERT_EQ(load(fileDraft), 1);
    for (std::uint16_t n = 0; n < 2; ++n) {
        v->pos.card = n;
        ASSERT_EQ(cardLoad(*v), errOk);
        decodeAtLine(*v, 0, false);
        Symbols back;
        // The loop stops at the decoder's end signal and not at a known length, so a symbol
        // decoded from the filler would make back longer than the original text.
        for (std::int16_t s; (s = decodeNext(decoder)) >= 0;)
            back.push_back(static_cast<std::uint8_t>(s));
        EXPECT_EQ(back, fileDraft.cards[n].text);
    }
}

TEST_F(CompiledFile, AllCardsOfAFullFileAreFound) {
    std::vector<std::string> texts;
    for (int i = 0; i < 4096; ++i) texts.push_back("card " + std::to_string(i));
    ASSERT_EQ(load(test::simpleDraft(texts)), 1);
    EXPECT_EQ(v->hdr.cardCount, 4096);
    // Besides the first and the last card, 63 and 64 lie on either side of a multiple of 64; 4096
    // is 64 times 64.
    const std::uint16_t counts[] = {0, 63, 64, 1000, 4095};
    for (std::uint16_t n : counts) {
        v->pos.card = n;
        ASSERT_EQ(cardLoad(*v), errOk) << n;
        decodeAtLine(*v, 0, false);
        std::string back;
        for (std::int16_t s; (s = decodeNext(decoder)) >= 0;) back.push_back(static_cast<char>(s));
        EXPECT_EQ(back, texts[n]);
    }
    // Card numbers start at 0, so the count itself is the first number out of range.
    v->pos.card = 4096;
    EXPECT_EQ(cardLoad(*v), errOutOfBounds);
}

TEST_F(CompiledFile, FileWithoutCardsBarOrKeywordsLoads) {
    ASSERT_EQ(load(CardFileDraft{}), 1);
    EXPECT_EQ(v->hdr.cardCount, 0);
    EXPECT_EQ(v->barRows, 0);
    EXPECT_EQ(v->file.header.keywordRoot, 0);
    EXPECT_EQ(keywordLookup(v->file, v->kwBuf, "x"), errNotFound);
}

// One draft and the window sizes expected in its card file header. An asked size of 0 leaves the
// choice to the compiler. The outer size is the text size plus 2 each way, and 2 rows more if
// there is a bar: asking for 50 by 10 with a bar gives 52 by 14.
struct SizeCase {
    const char* name;
    std::vector<std::string> cards;
    bool bar;
    std::string barText;
    std::int16_t askW, askH;
    std::int16_t textW, textH, outerW, outerH;
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class WindowSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WindowSize, DefaultsToTheLargestCardWithinTheScreen) {
    const SizeCase& s = GetParam();
    CardFileDraft fileDraft = test::simpleDraft(s.cards);
    fileDraft.hasBar = s.bar;
    fileDraft.barText = sym(s.barText);
    fileDraft.textWidth = s.askW;
    fileDraft.textHeight = s.askH;
    // The image is kept in a local variable because h points into its bytes and is read until the
    // end of the test.
    const auto image = compileCardFileDetail(fileDraft).layout.image;
    const std::uint8_t* h = image.data() + format::kCardHeaderOffset;
    EXPECT_EQ(getI16(h + format::kChTextWidth), s.textW);
    EXPECT_EQ(getI16(h + format::kChTextHeight), s.textH);
    EXPECT_EQ(getI16(h + format::kChOuterWidth), s.outerW);
    EXPECT_EQ(getI16(h + format::kChOuterHeight), s.outerH);
}

const std::string kLong(100, 'w');
const std::string kTall = [] {
    std::string t;
    for (int i = 0; i < 40; ++i) t += "line\n";
    return t;
}();

// Width and height are taken separately: in LargestCard the 5 columns come from "defgh" and the 3
// rows from the other card, whose final line end adds no row. The bar counts for the width too, so
// "  Contents  Keys  " makes it 18. On the 80 by 25 screen, 78 by 23 is the most text that fits,
// or 78 by 21 with a bar.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSize,
    ::testing::Values(
        SizeCase{"LargestCard", {"abc\ndefgh", "x\ny\nz\n"}, false, "", 0, 0, 5, 3, 7, 5},
        SizeCase{"CutToTheScreen", {kLong, kTall}, false, "", 0, 0, 78, 23, 80, 25},
        SizeCase{"BarTakesTwoRows", {kLong, kTall}, true, " [x] ", 0, 0, 78, 21, 80, 25},
        SizeCase{"BarWiderThanTheCards", {"ab"}, true, "  Contents  Keys  ", 0, 0, 18, 1, 20, 5},
        SizeCase{"EmptyBarRecordIsNoBar", {"ab"}, true, "", 0, 0, 2, 1, 4, 3},
        SizeCase{"AskedSizeStands", {"ab"}, true, "x", 50, 10, 50, 10, 52, 14},
        SizeCase{"EmptyCardsStillGetACell", {""}, false, "", 0, 0, 1, 1, 3, 3}),
    [](const auto& test) { return test.param.name; });

TEST(Compile, SameDraftSameBytes) {
    EXPECT_EQ(compileCardFile(helpDraft()), compileCardFile(helpDraft()));
}

TEST(Compile, CardRecordIsHeaderTitleAndText) {
    CardFileDraft fileDraft = test::simpleDraft({"ab\ncd"});
    fileDraft.cards[0].defaultLink = 7;
    fileDraft.cards[0].title = "Intro";
    const CompiledCardFile c = compileCardFileDetail(fileDraft);
    const auto& f = c.layout.image;
    // The record follows the head of the card's first block. It holds the default link in two
    // bytes, low byte first, then two 16-bit sizes, both 2 for this text of two lines with two
    // columns. The title starts at 6 and "Intro" with its zero byte takes 6 bytes, so the encoded
    // text starts at 12.
    const std::uint8_t* r = f.data() + c.layout.cardOffsets[0] + format::kFirstBlockHead;
    EXPECT_EQ(r[0], 7);
    EXPECT_EQ(r[1], 0);
    EXPECT_EQ(getI16(r + 2), 2);
    EXPECT_EQ(getI16(r + 4), 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 6)), "Intro");
    EXPECT_EQ(std::vector<std::uint8_t>(r + 12, r + 12 + c.cards[0].bytes.size()),
              c.cards[0].bytes);
    EXPECT_EQ(getU16(f.data() + c.layout.cardOffsets[0] + format::kBlkTotal),
              12 + c.cards[0].bytes.size());
}

TEST(Compile, RefusesWhatTheFileCannotHold) {
    EXPECT_THROW(compileCardFile(test::simpleDraft(std::vector<std::string>(4097, "x"))),
                 std::invalid_argument);
    CardFileDraft fileDraft = test::simpleDraft({"x"});
    fileDraft.title = std::string(80, 't');
    EXPECT_THROW(compileCardFile(fileDraft), std::invalid_argument);
    // Starting again from a sound draft drops the long title, so the next refusal can come only
    // from the keywords. "a" and "A" clash because lookup ignores case.
    fileDraft = test::simpleDraft({"x"});
    fileDraft.keywords = {{"a", 0}, {"A", 0}};
    EXPECT_THROW(compileCardFile(fileDraft), std::invalid_argument);
}

}  // namespace
}  // namespace lv
