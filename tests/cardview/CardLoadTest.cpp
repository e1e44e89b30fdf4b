/*
 * Checks what loading a card leaves in the viewer: the encoded text, the link table, the line
 * table and the values taken from the record's header. Apart from the direct tests of tableBuild,
 * the tests compile a draft or put together raw record bytes, hand the file image to the fixture
 * and call loadCard. They then compare the viewer with the compiler's own tables or with results
 * written out by hand. Decoding goes through one shared decoder, so decodeAtLine has to start it
 * before symbols are read. Failed loads are checked for what they clear and what they leave
 * standing.
 */
#include "cardview/CardLoad.h"

#include <gtest/gtest.h>

#include <string>
#include <ostream>
#include <vector>

#include "base/LinkCommand.h"
#include "cardfile/Chain.h"
#include "cardfile/Format.h"
#include "codec/Decoder.h"
#include "codec/Encoder.h"
#include "support/cardview/CardFixture.h"

namespace lv {
namespace {

using test::CardFixture;

// Copies the filled part of the link table, bar links included, so that it can be compared with a
// whole list at once.
std::vector<LinkEntry> tableLinks(const Viewer& v) {
    std::vector<LinkEntry> out;
    for (int i = 0; i < v.links.count; ++i) out.push_back(linkAt(v, i));
    return out;
}

std::vector<std::uint16_t> tableLines(const Viewer& v) {
    std::vector<std::uint16_t> out;
    for (int i = 0; i < v.lines.count; ++i) out.push_back(lineStart(v, i));
    return out;
}

// Puts the encoder's links into the field order of the viewer's table: start column, line, end
// column, target. The end column is the last one the link covers, not the one after it.
std::vector<LinkEntry> entries(const std::vector<TextLink>& links) {
    std::vector<LinkEntry> out;
    for (const TextLink& l : links) out.push_back({l.startCol, l.line, l.endCol, l.target});
    return out;
}

// Symbols read to the end of the stream the Decoder was started on.
std::string decodeRest() {
    // A negative result from decodeNext ends the loop. Other symbols, link markers included, are
    // kept as characters, and the decoder must be started again before further reading.
    std::string out;
    for (std::int16_t s; (s = decodeNext(decoder)) >= 0;) out.push_back(static_cast<char>(s));
    return out;
}

class CardLoadTest : public CardFixture {};

CardFileDraft barAndLinks() {
    CardFileDraft fileDraft;
    fileDraft.title = "Links";
    fileDraft.hasBar = true;
    fileDraft.hotKeys = {0x1E, 0x30};
    fileDraft.barText = TextBuilder()
                            .text(" ")
                            .link(cmdFirstCard, "Home")
                            .text("  ")
                            .link(cmdHistoryBack, "Back")
                            .symbols();
    CardDraft card;
    card.title = "first";
    card.defaultLink = 1;
    card.text = TextBuilder()
                    .text("See ").link(1, "one").text(" and ").link(cmdOtherFile, "two", "OTHER,N=2")
                    .lineEnd().text("plain line")
                    .lineEnd().link(10, "three").text(" x ").link(3, "")
                    .lineEnd().text("end")
                    .symbols();
    fileDraft.cards.push_back(card);
    fileDraft.cards.push_back(test::plainCard({"second card"}));
    return fileDraft;
}

TEST_F(CardLoadTest, TablesOfACardWithLinksOnSeveralLinesAreTheEncodersAfterTheBarLinks) {
    loadFile(barAndLinks());
    ASSERT_EQ(loadCard(0), 0);

    // Order is part of the check: with barLinks at 2, entries 0 and 1 belong to the bar and the
    // card's four links follow.
    std::vector<LinkEntry> expected = entries(compiled.bar.links);
    const std::vector<LinkEntry> card = entries(compiled.cards[0].links);
    expected.insert(expected.end(), card.begin(), card.end());
    EXPECT_EQ(tableLinks(v), expected);
    EXPECT_EQ(tableLines(v), compiled.cards[0].lines);
    EXPECT_EQ(v.barLinks, 2);
    EXPECT_EQ(v.cardDefaultLink, 1);
    EXPECT_EQ(v.cardWidth, compiled.cards[0].width);
    EXPECT_EQ(v.cardLines, 4);
    // cardData holds the encoded text alone, without the header and title that come before it in
    // the record.
    EXPECT_EQ(std::vector<std::uint8_t>(v.cardData.data, v.cardData.data + v.cardData.count),
              compiled.cards[0].bytes);

    // The readable facts behind the comparison.
    ASSERT_EQ(v.links.count, 6);
    EXPECT_EQ(linkAt(v, 0), (LinkEntry{1, 0, 4, cmdFirstCard}));
    EXPECT_EQ(linkAt(v, 1), (LinkEntry{7, 0, 10, cmdHistoryBack}));
    EXPECT_EQ(linkAt(v, 2), (LinkEntry{4, 0, 6, 1}));
    EXPECT_EQ(linkAt(v, 3), (LinkEntry{12, 0, 14, cmdOtherFile}));
    EXPECT_EQ(linkAt(v, 4), (LinkEntry{0, 2, 4, 10}));   // target 10 is no line end
    EXPECT_EQ(linkAt(v, 5), (LinkEntry{8, 2, 7, 3}));    // shows nothing

    // Every line can be positioned on its own.
    decodeAtLine(v, 1, false);
    EXPECT_EQ(decodeNext(decoder), 'p');
    decodeAtLine(v, 3, false);
    EXPECT_EQ(decodeRest(), "end");
    // The button-bar text whatever the line number.
    decodeAtLine(v, 3, true);
    EXPECT_EQ(decodeNext(decoder), ' ');
    EXPECT_EQ(decodeNext(decoder), format::kSymLinkStart);

    ASSERT_EQ(loadCard(1), 0);
    EXPECT_EQ(v.links.count, 2);   // the bar links are rebuilt, the card has none
    EXPECT_EQ(tableLines(v), (std::vector<std::uint16_t>{0}));
}

// The text is given as raw symbols, so that a case can hold sequences that are cut off or out of
// order.
struct BuildCase {
    const char* name;
    Symbols text;
    std::vector<LinkEntry> links;
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const BuildCase& c, std::ostream* os) { *os << c.name; }

class TableBuildTest : public CardLoadTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(TableBuildTest, LinksAsTheEncoderReadsThem) {
    const BuildCase& c = GetParam();
    const PrefixCode& code = test::uniformCode();
    // tableBuild is handed only the viewer and the encoded bytes, so the tree the text is encoded
    // with must be in the viewer first.
    std::copy(code.tree.begin(), code.tree.end(), v.tree);
    v.treeBytes = static_cast<std::uint16_t>(code.tree.size());
    const EncodedText enc = encodeText(code, c.text);

    // No card is loaded in this test, so the link table is emptied by hand before the build.
    v.links.count = 0;
    tableBuild(v, enc.bytes.data(), static_cast<std::uint16_t>(enc.bytes.size()));
    EXPECT_EQ(tableLinks(v), c.links);
    // The hand-written list pins the meaning of the case; this second comparison holds the encoder
    // to the same reading.
    EXPECT_EQ(tableLinks(v), entries(enc.links));
    EXPECT_EQ(tableLines(v), enc.lines);
}

const Symbols kHidden = {'x', 'y', 'z', 0x80};

// A link is the symbol 1, two target bytes with the low one first, hidden text up to 0x80, the
// shown text and the symbol 3. In the first case 'a' fills column 0, the target bytes 5, 0 give 5,
// x, y and z take no columns, and b and c fill columns 1 and 2, hence {1, 0, 2, 5}. An empty link
// ends one column before its start. A 10 inside the target or the hidden text does not begin a new
// line. A link enters the table only at its end symbol, so unfinished ones leave no entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableBuildTest,
    ::testing::Values(
        BuildCase{"HiddenTextTakesNoColumns", {'a', 1, 5, 0, 'x', 'y', 'z', 0x80, 'b', 'c', 3}, {{1, 0, 2, 5}}},
        BuildCase{"EmptyLink", {'a', 1, 5, 0, 0x80, 3}, {{1, 0, 0, 5}}},
        BuildCase{"NegativeTarget", {1, 0xF7, 0xFF, 0x80, 'a', 3}, {{0, 0, 0, cmdOtherFile}}},
        BuildCase{"LineEndsInTargetAndHiddenText", {'a', 10, 1, 10, 0, 'h', 10, 0x80, 'b', 3, 10, 'c'},
                  {{0, 1, 0, 10}}},
        BuildCase{"CutOffInTarget", {'a', 1, 5}, {}},
        BuildCase{"CutOffInHiddenText", {'a', 1, 5, 0, 'x'}, {}},
        BuildCase{"NeverEnded", {1, 5, 0, 0x80, 'a', 'b', 10, 'c'}, {}},
        BuildCase{"LaterStartReplacesEarlier", {1, 1, 0, 0x80, 'a', 1, 2, 0, 0x80, 'b', 3}, {{1, 0, 1, 2}}},
        BuildCase{"StrayAndRepeatedEndsAddNothing", {'a', 3, 1, 1, 0, 0x80, 'b', 3, 3, 'c'}, {{1, 0, 1, 1}}},
        BuildCase{"FinalLineEnd", {'a', 'b', 10, 1, 4, 0, 0x80, 'c', 3, 10}, {{0, 1, 0, 4}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CardLoadTest, AFinalLineEndGivesTheLengthAsLastLineStartWhichDecodesNothing) {
    CardFileDraft fileDraft = test::simpleDraft({"ab\ncd\n"});
    loadFile(fileDraft);
    ASSERT_EQ(loadCard(0), 0);
    // Two line ends make three line starts, at "ab", at "cd" and after the last symbol.
    ASSERT_EQ(v.lines.count, 3);
    EXPECT_EQ(lineStart(v, 2), v.cardData.count);
    decodeAtLine(v, 2, false);
    EXPECT_EQ(decodeNext(decoder), -1);
    decodeAtLine(v, 1, false);
    EXPECT_EQ(decodeRest(), "cd\n");
}

TEST_F(CardLoadTest, LinksBeyond128AreDroppedAndTheLoadSucceeds) {
    CardFileDraft fileDraft;
    fileDraft.title = "Many";
    fileDraft.hasBar = true;
    fileDraft.barText = TextBuilder().link(0, "A").text(" ").link(0, "B").symbols();
    TextBuilder b;
    for (int i = 0; i < 130; ++i) {
        // Targets repeat from 0 to 6, so an entry differs from its neighbours by target as well as
        // by position.
        b.link(static_cast<std::int16_t>(i % 7), "L" + std::to_string(i)).text(" ");
        if (i % 10 == 9) b.lineEnd();
    }
    fileDraft.cards.push_back({"many", 0, b.symbols()});
    loadFile(fileDraft);
    ASSERT_EQ(loadCard(0), 0);
    ASSERT_EQ(v.links.count, 128);
    EXPECT_EQ(v.barLinks, 2);
    const std::vector<LinkEntry> all = entries(compiled.cards[0].links);
    ASSERT_EQ(all.size(), 130u);
    // The two bar links use up entries 0 and 1, which leaves 126 for the card. The last entry,
    // 127, is therefore the card's link 125, and links 128 and 129 of the card are among the four
    // dropped.
    EXPECT_EQ(linkAt(v, 127), all[125]);
    EXPECT_EQ(v.lines.count, 14);   // the line table is still complete
}

TEST_F(CardLoadTest, ACardRecordAtTheCapacityLoadsAndOneByteMoreIsRefused) {
    CardFileDraft fileDraft = test::simpleDraft({"", "", ""});
    fileDraft.cards[0] = barAndLinks().cards[0];
    std::string big;
    // A step of 7 visits all 26 letters before it repeats: a, h, o, v, c and so on. There is no
    // line end, so the card has one line.
    for (int i = 0; i < 3000; ++i) big.push_back(static_cast<char>('a' + i * 7 % 26));
    fileDraft.cards[1].text.assign(big.begin(), big.end());
    fileDraft.cards[2].text = fileDraft.cards[1].text;
    // The titles do not take part in the code, so they pad the records exactly.
    const std::size_t textBytes = compileCardFileDetail(fileDraft).cards[1].bytes.size();
    // The title lengths below come from an unsigned subtraction, which would wrap if the text
    // alone exceeded the capacity.
    ASSERT_LT(textBytes, 4000u);
    fileDraft.cards[1].title.assign(format::kCardDataMax - format::kCardHeadFixed - textBytes, 'T');
    // Card 2 has the same text as card 1 and a title one character longer, so its record is the
    // first size past the limit.
    fileDraft.cards[2].title.assign(format::kCardDataMax + 1 - format::kCardHeadFixed - textBytes,
                                    'T');
    loadFile(fileDraft);

    ASSERT_EQ(loadCard(1), 0);
    EXPECT_EQ(v.cardData.count, textBytes);
    EXPECT_EQ(v.cardLines, 1);

    // A card with links and several lines goes in first, so that the tables have contents the
    // refused load could spoil. Afterwards the text is gone, while tables and header values are
    // still those of card 0.
    ASSERT_EQ(loadCard(0), 0);
    const std::vector<LinkEntry> links = tableLinks(v);
    const std::vector<std::uint16_t> lines = tableLines(v);
    EXPECT_EQ(loadCard(2), errNoMemory);
    EXPECT_EQ(v.cardData.count, 0);
    EXPECT_EQ(tableLinks(v), links);
    EXPECT_EQ(tableLines(v), lines);
    EXPECT_EQ(v.cardLines, 4);
    EXPECT_EQ(v.cardDefaultLink, 1);
}

// Another writer may store a card in blocks far smaller than 256 bytes: a record of
// 3000 bytes in 16-byte blocks takes more blocks than full blocks ever would.
TEST_F(CardLoadTest, ACardStoredInSmallBlocksLoads) {
    CardFileDraft fileDraft = test::simpleDraft({"small blocks\nsecond line"});
    fileDraft.cards[0].title.assign(2980, 'T');  // pads the record to 3000 bytes
    const std::vector<std::uint8_t> full = compileCardFile(fileDraft);
    loadImage(full);
    ASSERT_EQ(loadCard(0), 0);
    // A copy is needed because the next load fills the viewer's buffer again.
    const std::vector<std::uint8_t> text(v.cardData.data, v.cardData.data + v.cardData.count);

    const std::vector<std::uint8_t> small = test::withCardInSmallBlocks(full, 0, 16);
    // The image must grow by more than kChainMaxBlocks units of 16 bytes, or the case would not
    // reach the chain length it is about.
    ASSERT_GT((small.size() - full.size()) / 16, static_cast<std::size_t>(kChainMaxBlocks));
    loadImage(small);
    ASSERT_EQ(loadCard(0), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(v.cardData.data, v.cardData.data + v.cardData.count), text);
    EXPECT_EQ(v.cardLines, 2);
}

TEST_F(CardLoadTest, ACardNumberBeyondTheIndexFailsWithOutOfBounds) {
    loadFile(test::simpleDraft({"only"}));
    EXPECT_EQ(loadCard(64), errOutOfBounds);
    EXPECT_EQ(v.cardData.count, 0);
}

// The record is the second card of the file, byte for byte; status is what loading it must return.
struct RecordCase {
    const char* name;
    std::vector<std::uint8_t> record;
    Status status;
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class CardRecordTest : public CardLoadTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(CardRecordTest, AHeaderWithoutRoomOrTitleEndIsRefused) {
    const RecordCase& c = GetParam();
    const EncodedText good = encodeText(test::uniformCode(), TextBuilder().link(4, "go").symbols());
    // This card loads first and leaves values that can be recognised later: width 9 from the bytes
    // 9, 0, one line, the title "g" and a text with one link.
    std::vector<std::uint8_t> first = {0, 0, 9, 0, 1, 0, 'g', 0};
    first.insert(first.end(), good.bytes.begin(), good.bytes.end());
    loadImage(cardFileWrite(test::rawParts({first, c.record})).image);
    ASSERT_EQ(loadCard(0), 0);

    EXPECT_EQ(loadCard(1), c.status);
    if (c.status < 0) {
        EXPECT_EQ(v.cardData.count, 0);
        EXPECT_EQ(v.links.count, 1);   // the previous card's tables stay
        EXPECT_EQ(v.cardWidth, 9);
    }
}

// Six bytes hold the fixed fields but no title, so they are refused. A seventh byte of zero is an
// empty title and completes the header; the text is then empty, which is no error.
INSTANTIATE_TEST_SUITE_P(
    Records, CardRecordTest,
    ::testing::Values(RecordCase{"Empty", {}, errDataMismatch},
                      RecordCase{"SixBytes", {0, 0, 1, 0, 1, 0}, errDataMismatch},
                      RecordCase{"TitleWithoutZero", {0, 0, 1, 0, 1, 0, 'a', 'b', 'c'}, errDataMismatch},
                      RecordCase{"HeaderAlone", {0, 0, 1, 0, 1, 0, 0}, errOk},
                      RecordCase{"TitleAlone", {0, 0, 1, 0, 1, 0, 't', 0}, errOk}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CardLoadTest, ARecordThatIsJustItsHeaderGivesAnEmptyText) {
    // Two-byte values have the low byte first and a sign: 0xFE, 0xFF is the width -2, and 0x2C,
    // 0x01 is 0x012C, or 300 lines. The first byte, 3, is the default link. The line count is
    // taken from the header even though the empty text yields a single line start.
    loadImage(cardFileWrite(test::rawParts({{3, 0xEE, 0xFE, 0xFF, 0x2C, 0x01, 'T', 'i', 0}})).image);
    ASSERT_EQ(loadCard(0), 0);
    EXPECT_EQ(v.cardData.count, 0);
    EXPECT_EQ(tableLines(v), (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(v.links.count, 0);
    EXPECT_EQ(v.cardDefaultLink, 3);
    EXPECT_EQ(v.cardWidth, -2);
    EXPECT_EQ(v.cardLines, 300);
    decodeAtLine(v, 0, false);
    EXPECT_EQ(decodeNext(decoder), -1);
}

// The first byte of head counts the hot keys that follow it, and the bar text begins after them.
struct BarCase {
    const char* name;
    std::vector<std::uint8_t> head;   // before the encoded bar text
    bool withText;
    std::int16_t barLinks;
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class BarRecordTest : public CardLoadTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarRecordTest, BarTextAndBarLinks) {
    const BarCase& c = GetParam();
    const EncodedText bar = encodeText(test::uniformCode(), TextBuilder().link(cmdFirstCard, "Home").symbols());
    std::vector<std::uint8_t> record = c.head;
    if (c.withText) record.insert(record.end(), bar.bytes.begin(), bar.bytes.end());
    // The only card is a bare header with an empty title, so a link in the table can come only
    // from the bar.
    loadImage(cardFileWrite(test::rawParts({{0, 0, 1, 0, 1, 0, 0}}, record)).image);
    ASSERT_EQ(loadCard(0), 0);
    EXPECT_EQ(v.barLinks, c.barLinks);
    if (c.barLinks > 0) {
        // barText points into the loaded bar record itself. With the head {1, 0x1E} the text
        // begins at offset 2, with {0} at offset 1.
        EXPECT_EQ(barText(v), v.bar.data + c.head.size());
        EXPECT_EQ(barTextLength(v), bar.bytes.size());
        EXPECT_EQ(linkAt(v, 0), (LinkEntry{0, 0, 3, cmdFirstCard}));
    } else {
        EXPECT_EQ(barText(v), nullptr);
        EXPECT_EQ(barTextLength(v), 0);
        decodeAtLine(v, 0, true);
        EXPECT_EQ(decodeNext(decoder), -1);
    }
}

// A count of 200 reaches past the record's end, so there is no bar text even though encoded bytes
// follow the head. The card still loads in that case.
INSTANTIATE_TEST_SUITE_P(
    Bars, BarRecordTest,
    ::testing::Values(BarCase{"None", {}, false, 0},
                      BarCase{"OneByte", {0}, false, 0},
                      BarCase{"HotKeysFillTheRecord", {1, 0x1E}, false, 0},
                      BarCase{"HotKeysRunPastTheRecord", {200, 0x1E}, true, 0},
                      BarCase{"NoHotKeys", {0}, true, 1},
                      BarCase{"OneHotKey", {1, 0x1E}, true, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(CardLoadTest, OnlyThe256FirstLineStartsAreKeptAndNoLineBeyondThemIsRead) {
    CardFileDraft fileDraft;
    fileDraft.title = "Long";
    fileDraft.cards.push_back(test::numberedLines(300));
    loadFile(fileDraft);
    ASSERT_EQ(loadCard(0), 0);
    ASSERT_EQ(v.lines.count, 256);
    const std::vector<std::uint16_t> first256(compiled.cards[0].lines.begin(),
                                              compiled.cards[0].lines.begin() + 256);
    EXPECT_EQ(tableLines(v), first256);
    EXPECT_EQ(v.cardLines, 300);

    decodeAtLine(v, 255, false);
    EXPECT_EQ(decodeRest().substr(0, 9), "line 255\n");
    // 256 is the first line without a table entry and 299 the last line the card has; the other
    // two are a negative number and the largest 16-bit one.
    const std::int16_t lineCounts[] = {256, 299, -1, 32767};
    for (std::int16_t line : lineCounts) {
        decodeAtLine(v, line, false);
        EXPECT_EQ(decodeNext(decoder), -1) << line;
    }
}

}  // namespace
}  // namespace lv
