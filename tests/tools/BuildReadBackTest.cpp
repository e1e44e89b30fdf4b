// A source with every construct, built and read back with the viewer's own
// readers: the card file says what the source says.

#include <gtest/gtest.h>

#include "ToolTest.h"
#include "base/LinkCommand.h"
#include "cardfile/Keyword.h"
#include "cardview/CardLoad.h"
#include "cardview/LinkText.h"
#include "support/cardview/CardFixture.h"

namespace lv::tool::test {
namespace {

// SetUp compiles the source afresh for each test and opens the result, so the header in v can be
// read at once. Links, bar and text lines belong to a card, so a test calls loadCard first.
class BuildReadBack : public lv::test::CardFixture {
protected:
    void SetUp() override {
        loadImage(buildOk(readText(projectFile("tests/tools/sources/constructs.lvs"))));
    }

    // The link table holds the bar's links first and the card's own after them: with five bar
    // links, cardLink(0) is entry 5.
    LinkEntry cardLink(int i) { return linkAt(v, v.barLinks + i); }

    std::string hidden(int link) {
        char out[kLinkTextSize];
        return linkText(v, out, static_cast<std::int16_t>(link));
    }
};

TEST_F(BuildReadBack, FileDirectivesSetTheWindowAndFallback) {
    EXPECT_STREQ(v.hdr.title, "Constructs \xB0\xB1\xB2 test");
    // The outer size is the text size plus 2 columns and 4 rows: 60 + 2 = 62 and 12 + 4 = 16.
    EXPECT_EQ(v.hdr.textWidth, 60);
    EXPECT_EQ(v.hdr.textHeight, 12);
    EXPECT_EQ(v.hdr.outerWidth, 62);
    EXPECT_EQ(v.hdr.outerHeight, 16);
    EXPECT_EQ(v.hdr.fallbackLink, 1);
    EXPECT_EQ(v.hdr.cardCount, 4);
}

TEST_F(BuildReadBack, ButtonBarCarriesItsLinksAndHotKeys) {
    ASSERT_EQ(loadCard(0), 0);
    EXPECT_EQ(v.barRows, 2);
    ASSERT_EQ(v.barLinks, 5);
    EXPECT_EQ(visibleLine(v, 0, true), " Home  Keys  Back  Quit  Raw");
    // The first byte of the bar data counts the key bytes behind it, one for each bar link in
    // order. Quit's byte is zero but still takes its place, so Raw's key stays fifth.
    const std::vector<std::uint8_t> keys(v.bar.data + 1, v.bar.data + 1 + v.bar.data[0]);
    EXPECT_EQ(keys, (std::vector<std::uint8_t>{0x23, 0x3B, 0x55, 0x00, 0x86}));
    EXPECT_EQ(linkAt(v, 0).target, 0);
    EXPECT_EQ(linkAt(v, 1).target, 1);
    EXPECT_EQ(linkAt(v, 2).target, cmdHistoryBack);
    EXPECT_EQ(linkAt(v, 3).target, cmdQuit);
    EXPECT_EQ(linkAt(v, 4).target, cmdNextCard);
    // Columns count from 0 and both ends belong to the link: in " Home  Keys" the K stands at 7
    // and the s at 10.
    EXPECT_EQ(linkAt(v, 1).startCol, 7);
    EXPECT_EQ(linkAt(v, 1).endCol, 10);
}

TEST_F(BuildReadBack, TextLinesEscapesTabsAndCodePage) {
    ASSERT_EQ(loadCard(0), 0);
    EXPECT_EQ(v.cardDefaultLink, 2);
    EXPECT_EQ(v.cardLines, 8);  // the comment is no line, the trailing blank lines are dropped
    EXPECT_EQ(visibleLine(v, 0), "Plain text, then a link and another.");
    EXPECT_EQ(visibleLine(v, 1), "Escapes: [not a link] \\ backslash and \xB0 a byte.");
    EXPECT_EQ(visibleLine(v, 2),
              "Code page 437: \x82 \x81 \xA4 \xAB \xBA\xCD\xBB \xB0\xB1\xB2 \xDB \x02 \x0D \x7F \xFD \xFE");
    EXPECT_EQ(visibleLine(v, 3),
              "        Tab at the start, a     tab inside; a   b tab in a link.");
    EXPECT_EQ(visibleLine(v, 4), "@ begins with an at sign.");
    EXPECT_EQ(visibleLine(v, 5), "Trailing escaped blank: ");
    EXPECT_EQ(visibleLine(v, 6), "");
    EXPECT_EQ(v.cardWidth, static_cast<std::int16_t>(visibleLine(v, 3).size()));  // the widest
}

TEST_F(BuildReadBack, LinksLeadWhereTheSourceSays) {
    ASSERT_EQ(loadCard(0), 0);
    // Five links come from the bar; the card adds three in its text and the eight of the command
    // row checked below.
    ASSERT_EQ(v.links.count, 5 + 11);
    EXPECT_EQ(cardLink(0).target, 1);  // #keys, a card further down
    EXPECT_EQ(cardLink(0).startCol, 17);
    EXPECT_EQ(cardLink(0).endCol, 22);
    EXPECT_EQ(cardLink(1).target, 2);  // #last
    EXPECT_EQ(cardLink(2).line, 3);    // the link with a tab in it
    // The tab inside the link counts as the blanks it expands to: "a" at column 44, three blanks
    // up to the tab stop at 48, then "b" make 5 columns.
    EXPECT_EQ(cardLink(2).endCol - cardLink(2).startCol + 1, 5);
    const std::vector<std::int16_t> commands = {cmdFirstCard, cmdHistoryBack, cmdHistoryForward, cmdPreviousCard,
                                                cmdNextCard,  cmdQuit,        cmdNone,
                                                lv::test::kUnknownCommand};
    // The command links follow the three text links, so command i is card link 3 + i.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(cardLink(static_cast<int>(3 + i)).target, commands[i]) << i;
        EXPECT_EQ(cardLink(static_cast<int>(3 + i)).line, 7);
    }
}

TEST_F(BuildReadBack, OtherFileLinksCarryTheirHiddenText) {
    ASSERT_EQ(loadCard(1), 0);
    const int first = v.barLinks;
    EXPECT_EQ(linkAt(v, first).target, cmdOtherFile);
    EXPECT_EQ(hidden(first), "HELP2");
    EXPECT_EQ(hidden(first + 1), "HELP2,N=3");
    EXPECT_EQ(hidden(first + 2), "HELP2,K=printf");
    EXPECT_EQ(hidden(first + 3), "HELP2,printf");
    EXPECT_EQ(hidden(first + 4), "X)Y");
    char name[kLinkTextSize];
    char keyword[kLinkTextSize];
    std::int16_t number = 0;
    // The result tells the two forms apart, 4 with a number and 5 with a keyword; the parts come
    // back through the arguments.
    EXPECT_EQ(parseLinkText(name, keyword, number, hidden(first + 1).c_str()), 4);
    EXPECT_STREQ(name, "HELP2");
    EXPECT_EQ(number, 3);
    EXPECT_EQ(parseLinkText(name, keyword, number, hidden(first + 2).c_str()), 5);
    EXPECT_STREQ(keyword, "printf");
    EXPECT_EQ(linkAt(v, first + 5).target, 0);
    EXPECT_EQ(visibleLine(v, 1), "Back to the start{braces after a link, escaped}");
}

TEST_F(BuildReadBack, EmptyCardAndKeywords) {
    ASSERT_EQ(loadCard(2), 0);
    EXPECT_EQ(v.cardLines, 0);
    EXPECT_EQ(v.links.count, 5);  // the bar's alone
    const std::vector<std::pair<const char*, int>> words = {
        {"start", 0}, {"INDEX", 0}, {"index", 0}, {"two words", 0}, {"KEYS", 1},
        {"only_by_keyword", 3}};
    for (const auto& [word, card] : words) EXPECT_EQ(keywordLookup(v.file, v.kwBuf, word), card) << word;
    // A card's name is no keyword by itself: #last leads to card 2 in a link, yet the lookup does
    // not find it.
    EXPECT_EQ(keywordLookup(v.file, v.kwBuf, "last"), errNotFound);
}

}  // namespace
}  // namespace lv::tool::test
