#include "cardview/LinkText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "base/LinkCommand.h"
#include "cardview/CardLoad.h"
#include "support/cardview/CardFixture.h"

namespace lv {
namespace {

using test::CardFixture;

class LinkTextTest : public CardFixture {
protected:
    std::string hidden(std::int16_t link) {
        char out[kLinkTextSize + 8];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(linkText(v, out, link), out);
        EXPECT_EQ(out[kLinkTextSize], '#');   // nothing past the buffer
        return out;
    }
};

TEST_F(LinkTextTest, TheHiddenTextOfEachLink) {
    CardFileDraft fileDraft;
    fileDraft.title = "Hidden";
    fileDraft.hasBar = true;
    fileDraft.barText = TextBuilder()
                            .link(cmdOtherFile, "Index", "INDEX,K=contents")
                            .text(" ")
                            .link(cmdOtherFile, "More", "MORE")
                            .symbols();
    CardDraft card;
    card.title = "c";
    card.text = TextBuilder()
                    .text("ab ").link(cmdOtherFile, "first", "ONE,N=2").text(" ").link(cmdOtherFile, "second", "TWO,K=x")
                    .lineEnd().link(cmdOtherFile, "", "EMPTY").link(cmdOtherFile, "next", "")
                    .lineEnd().text("x").link(cmdOtherFile, "long", std::string(100, 'h'))
                    .symbols();
    fileDraft.cards.push_back(card);
    loadFile(fileDraft);
    ASSERT_EQ(loadCard(0), 0);
    ASSERT_EQ(v.links.count, 7);
    EXPECT_EQ(hidden(0), "INDEX,K=contents");
    EXPECT_EQ(hidden(1), "MORE");
    EXPECT_EQ(hidden(2), "ONE,N=2");
    EXPECT_EQ(hidden(3), "TWO,K=x");   // the second link of the line, not the first
    // The empty link shows nothing, so both links of that line start at column 0:
    // each still has its own hidden text.
    EXPECT_EQ(hidden(4), "EMPTY");
    EXPECT_EQ(hidden(5), "");
    EXPECT_EQ(hidden(6), std::string(79, 'h'));
    EXPECT_EQ(hidden(7), "");   // no such link
    EXPECT_EQ(hidden(-1), "");
}

// Links whose shown text is empty, several on a line, and one that starts again
// before it ends (the table keeps only the later one): the text of each link in the
// table is its own.
TEST_F(LinkTextTest, EachLinkOfALineHasItsOwnHiddenTextWhereverItStarts) {
    CardFileDraft fileDraft;
    fileDraft.title = "Places";
    CardDraft card;
    card.title = "c";
    TextBuilder text;
    text.text("next: ").link(-9, "", "AAA").link(-9, "there", "BBB").link(-9, "", "CCC")
        .lineEnd().text("x");
    std::vector<std::uint8_t> symbols = text.symbols();
    // A link start whose link never ends, then a complete link on the same line.
    const std::vector<std::uint8_t> open = TextBuilder().link(-9, "lost", "LOST").symbols();
    symbols.insert(symbols.end(), open.begin(), open.end() - 1);
    const std::vector<std::uint8_t> kept = TextBuilder().link(-9, "kept", "KEPT").symbols();
    symbols.insert(symbols.end(), kept.begin(), kept.end());
    card.text = symbols;
    fileDraft.cards.push_back(card);
    loadFile(fileDraft);
    ASSERT_EQ(loadCard(0), 0);
    ASSERT_EQ(v.links.count, 4);
    EXPECT_EQ(hidden(0), "AAA");
    EXPECT_EQ(hidden(1), "BBB");
    EXPECT_EQ(hidden(2), "CCC");
    EXPECT_EQ(hidden(3), "KEPT");
}

TEST_F(LinkTextTest, MarkupCodesInAHiddenTextAreReadAsTheTableBuilderReadsThem) {
    CardFileDraft fileDraft;
    fileDraft.title = "Odd";
    CardDraft card;
    card.title = "c";
    card.text = TextBuilder().link(cmdOtherFile, "one", std::string("A\x01" "B\x03" "C", 5)).text(" ")
                    .link(cmdOtherFile, "two", "TWO").symbols();
    fileDraft.cards.push_back(card);
    loadFile(fileDraft);
    ASSERT_EQ(loadCard(0), 0);
    ASSERT_EQ(v.links.count, 2);
    EXPECT_EQ(linkAt(v, 1).startCol, 4);
    EXPECT_EQ(hidden(0), std::string("A\x01" "B\x03" "C", 5));
    EXPECT_EQ(hidden(1), "TWO");
}

class ScreenWordTest : public test::CardFixture {
protected:
    std::string word(int x, int y) {
        char out[kLinkTextSize + 8];
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(screenWord(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), out), out);
        EXPECT_EQ(out[kLinkTextSize], '#');
        return out;
    }
};

TEST_F(ScreenWordTest, TheWordAtOrJustBeforeTheCursor) {
    machine.fillScreen(' ', 0x07);
    machine.putText(10, 5, "hello", 0x07);
    const std::pair<int, const char*> cases[] = {
        {12, "hello"}, {10, "hello"}, {14, "hello"}, {15, "hello"}, {9, "hello"}, {16, ""}, {8, ""},
    };
    for (auto [x, expected] : cases) EXPECT_EQ(word(x, 5), expected) << x;
}

TEST_F(ScreenWordTest, OnAWiderTerminalTheWordRunsOnBesideTheScreen) {
    machine.fillScreen(' ', 0x07);
    machine.putText(77, 3, "alp", 0x07);
    machine.setRowBeside(3, "", "ha beta");
    machine.putText(0, 4, "mma x", 0x07);
    machine.setRowBeside(4, "alpha ga", "");
    machine.putText(0, 5, std::string(10, 'w'), 0x07);
    machine.setRowBeside(5, std::string(90, 'w'), "");
    const std::tuple<int, int, const char*> cases[] = {
        {77, 3, "alpha"}, {79, 3, "alpha"},                  // on to the right of column 79
        {0, 4, "gamma"}, {2, 4, "gamma"}, {4, 4, "x"},         // back from the left of column 0
    };
    for (auto [x, y, expected] : cases) EXPECT_EQ(word(x, y), expected) << x << "," << y;
    EXPECT_EQ(word(5, 5), std::string(79, 'w'));   // from its start beside the screen, cut
}

TEST_F(ScreenWordTest, WordCharactersAndTheEdgesOfTheRow) {
    machine.fillScreen(' ', 0x07);
    machine.putText(0, 1, "foo_bar2 x.y caf\x82s", 0x07);
    EXPECT_EQ(word(3, 1), "foo_bar2");
    EXPECT_EQ(word(9, 1), "x");
    EXPECT_EQ(word(10, 1), "x");   // just behind it
    EXPECT_EQ(word(11, 1), "y");
    EXPECT_EQ(word(13, 1), "caf");
    EXPECT_EQ(word(17, 1), "s");

    machine.putText(75, 2, "abcde", 0x07);
    machine.putText(0, 3, "fgh", 0x07);
    EXPECT_EQ(word(77, 2), "abcde");   // does not run on into the next row
    EXPECT_EQ(word(79, 2), "abcde");
    machine.putText(78, 4, " ", 0x07);
    machine.putText(79, 4, "z", 0x07);
    EXPECT_EQ(word(78, 4), "z");
    machine.putText(0, 6, "!q", 0x07);
    EXPECT_EQ(word(0, 6), "q");

    machine.putText(0, 7, std::string(80, 'w'), 0x07);
    EXPECT_EQ(word(40, 7), std::string(79, 'w'));   // cut to fit a keyword

    machine.putText(0, 24, "last", 0x07);
    EXPECT_EQ(word(2, 24), "last");
    for (auto [x, y] : {std::pair{80, 24}, {0, 25}, {-1, 5}, {12, -1}, {255, 255}}) {
        EXPECT_EQ(word(x, y), "") << x << "," << y;
    }
}

}  // namespace
}  // namespace lv
