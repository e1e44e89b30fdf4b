// A document laid out as cards: nodes split within the viewer's limits in
// reading order, links and keywords resolved to the cards that hold them.

#include <gtest/gtest.h>

#include "LaidOutText.h"
#include "cardfile/ByteOrder.h"
#include "cardfile/Format.h"
#include "tools/import/common/CardLayout.h"

namespace lv::import {
namespace {

using test::cardTitled;
using test::seeCard;

// Text that compresses badly, so that its encoded size is close to its length.
std::string noise(std::size_t n, unsigned seed) {
    // A linear congruential generator on unsigned arithmetic, which wraps by definition, so one
    // seed gives the same text on every run. The characters come from bit 16 upwards because the
    // low bits of such a generator repeat after short periods. The remainder 0 to 93 plus 0x21
    // gives 0x21 to 0x7E: printable, and never a blank or a tab that the layout could treat
    // specially.
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        s += static_cast<char>(0x21 + (seed >> 16) % 94);
    }
    return s;
}

// The body line at index i is whatever make(i) returns, so a place such as {1, 500} can be checked
// against text that carries its own number. The head links to "Top", so a document using this node
// needs a node of that name for the link to resolve.
Node node(const std::string& name, std::size_t lines, const std::function<Line(std::size_t)>& make) {
    Node n;
    n.name = name;
    n.head.push_back(Line{}.text("Up: ").link("Top", LinkTarget::local("Top")));
    for (std::size_t i = 0; i < lines; ++i) n.body.push_back(make(i));
    return n;
}

// The big node is always node 1, behind a one-line "Top" at node 0. Tests rely on this order when
// they write places as {node, line}, and when they take card 0 for Top and card 1 for the first
// part of the big node.
Document withBigNode(Node big) {
    Document doc;
    doc.title = "test";
    doc.nodes.push_back(node("Top", 1, [](std::size_t) { return Line{}.text("top"); }));
    doc.nodes.push_back(std::move(big));
    return doc;
}

// The test calls make once to build the document and again to work out the expected text, so it
// must return the same line for the same index.
struct SplitCase {
    const char* what;
    std::size_t lines;
    std::function<Line(std::size_t)> make;
};

TEST(CardLayout, BigNodesSplitIntoConsecutiveCardsWithinEveryLimit) {
    // Three shapes of node, one for each limit checked below: short lines in great number, lines
    // of over 70 bytes that hardly compress, and lines that carry a link apiece.
    const SplitCase cases[] = {
        {"many lines", 700, [](std::size_t i) { return Line{}.text("line " + std::to_string(i)); }},
        {"many bytes", 300, [](std::size_t i) { return Line{}.text(std::to_string(i) + noise(70, unsigned(i))); }},
        {"many links", 400,
         [](std::size_t i) { return Line{}.text(std::to_string(i) + " ").link("top", LinkTarget::local("Top")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Document doc = withBigNode(node("Big", c.lines, c.make));
        const LaidOutFile out = layOut(doc, CardTexts::kept);
        // Top takes one card, so more than two means that Big was really split. The part marks and
        // numbered titles checked below depend on that.
        ASSERT_GT(out.file.cards.size(), 2u);
        EXPECT_EQ(out.stats.cards, out.file.cards.size());
        // Made a card at a time, the file is the one its cards compile to at once.
        EXPECT_EQ(out.layout.image, compileCardFile(out.file));
        std::vector<std::string> body;
        // Starting after Top's card makes k both the card's index and the part's number.
        for (std::size_t k = 1; k < out.file.cards.size(); ++k) {
            const auto& card = out.file.cards[k];
            const auto seen = seeCard(card);
            const std::uint8_t* chain = out.layout.image.data() + out.layout.cardOffsets[k];
            // The record's size is read from the finished image, at the card's own offset, so the
            // byte limit is checked on what is written and not on an estimate.
            EXPECT_LE(getU16(chain + format::kBlkTotal), format::kCardDataMax);  // the record
            EXPECT_LE(seen.lines.size(), format::kLinesMax);
            EXPECT_LE(seen.links.size(), format::kLinksMax);
            const std::string part =
                "(part " + std::to_string(k) + " of " + std::to_string(out.file.cards.size() - 1) + ")";
            // The node's head is repeated on each of its cards with the part mark two blanks
            // behind it. Top's card is not a part, hence the total of one less than the number of
            // cards.
            EXPECT_EQ(seen.lines[0], "Up: Top  " + part);
            // The first part keeps the bare name and later ones add their number, as in "Big",
            // "Big (2)", "Big (3)".
            EXPECT_EQ(card.title, k == 1 ? "Big" : "Big (" + std::to_string(k) + ")");
            // The repeated head line is left out, so what gathers here is the node's body alone,
            // in card order.
            body.insert(body.end(), seen.lines.begin() + 1, seen.lines.end());
        }
        // With equal counts and equal text at each index, no line was lost, doubled or moved at a
        // card boundary. The count must hold first, as the loop indexes body by it.
        ASSERT_EQ(body.size(), c.lines);
        for (std::size_t i = 0; i < c.lines; ++i) {
            CharCounts counts;
            std::string expected;
            for (const auto& s : c.make(i).spans) expected += s.text;
            EXPECT_EQ(body[i], expected);
        }
    }
}

TEST(CardLayout, CardsEndAtAParagraphBreakInTheirLaterPart) {
    // Every tenth line is blank, at indexes 9, 19, 29 and so on, which makes each paragraph start
    // at a multiple of ten.
    const Document doc = withBigNode(node("Big", 400, [](std::size_t i) {
        return i % 10 == 9 ? Line{} : Line{}.text("text " + std::to_string(i));
    }));
    const LaidOutFile out = layOut(doc, CardTexts::kept);
    ASSERT_GT(out.file.cards.size(), 2u);
    const auto second = seeCard(out.file.cards[2]);
    EXPECT_EQ(second.lines[1].rfind("text ", 0), 0u);  // no blank line left at the top
    // The number follows the five characters of "text ", and a multiple of ten shows that the card
    // starts with a whole paragraph.
    EXPECT_EQ(std::stoi(second.lines[1].substr(5)) % 10, 0);
}

TEST(CardLayout, LinksLeadToTheCardThatHoldsTheirPlace) {
    Document doc = withBigNode(node("Big", 600, [](std::size_t i) { return Line{}.text("b" + std::to_string(i)); }));
    doc.anchors.push_back({"late spot", {1, 500}});
    // Nine links, of which "gone" has no target to resolve to. The expected indexes below count
    // the head's "Up" as 0 and skip "gone", so "grep" is 4 and not 5.
    Line links;
    links.link("big", LinkTarget::local("Big"))
        .text(" ")
        .link("spot", LinkTarget::local("late spot"))
        .text(" ")
        .link("SPOT", LinkTarget::local("LATE SPOT"))
        .text(" ")
        .link("gone", LinkTarget::local("nowhere"))
        .text(" ")
        .link("grep", LinkTarget::other("grep", "Usage"))
        .text(" ")
        .link("long", LinkTarget::other("grep", std::string(80, 'k')))
        .text(" ")
        .link("back", LinkTarget::commandCode(-3))
        .text(" ")
        .link("line", LinkTarget::at({1, 500}))
        .text(" ")
        .link("lzip", LinkTarget::other("lzip.plzip", "Top"));
    doc.nodes[0].body.push_back(links);
    // A count from before the layout: the layout adds its own failure for "gone" to these two,
    // giving the 3 expected below.
    doc.unresolved = 2;

    const LaidOutFile out = layOut(doc, CardTexts::kept);
    const auto top = seeCard(out.file.cards[0]);
    ASSERT_EQ(top.links.size(), 9u);  // Up, and all but "gone", which is text
    EXPECT_EQ(top.lines[2], "big spot SPOT gone grep long back line lzip");
    EXPECT_EQ(top.links[1].target, 1);
    const auto spotCard = top.links[2].target;
    EXPECT_GT(spotCard, 1);
    // Names are matched without regard to case: "LATE SPOT" finds the anchor "late spot".
    EXPECT_EQ(top.links[3].target, spotCard);
    EXPECT_EQ(seeCard(out.file.cards[static_cast<std::size_t>(spotCard)]).lines[1].substr(0, 1), "b");
    // A link into another file has the fixed target -9 and carries the file and keyword in its
    // hidden text.
    EXPECT_EQ(top.links[4].hidden, "grep,K=Usage");
    EXPECT_EQ(top.links[4].target, -9);
    // The keyword of 80 characters is left out altogether rather than cut, since a shortened one
    // would name something else. The link then leads to the file alone.
    EXPECT_EQ(top.links[5].hidden, "grep");
    EXPECT_EQ(top.links[6].target, -3);
    EXPECT_EQ(top.links[7].target, spotCard);
    // A file name that already holds a dot gets its extension written out, whereas plain "grep"
    // above goes without.
    EXPECT_EQ(top.links[8].hidden, "lzip.plzip.lvc,K=Top");
    EXPECT_EQ(out.stats.unresolved, 3u);
    // Nine links on Top's card, and one "Up" for each card of Big because the head is repeated
    // there.
    EXPECT_EQ(out.stats.links, 9u + (out.file.cards.size() - 1));
}

TEST(CardLayout, KeywordsAreUniqueAndOneNamingSeveralCardsGetsAList) {
    Document doc = withBigNode(node("Big", 600, [](std::size_t i) { return Line{}.text("b" + std::to_string(i)); }));
    // Eight entries give five keywords, compared without regard to case. "Big" and "big" merge in
    // favour of the node's name, "cp" and "CP" lie on different cards and share a list, and the
    // two "mv" lie on one card, where the first place is kept. "late" and the long word stand
    // alone.
    doc.keywords = {
        {"Big", {1, 0}, {}, true},  {"big", {0, 0}, {}, false},    // the node's name wins
        {"cp", {0, 0}, "cp in Top", false}, {"CP", {1, 550}, {}, false},
        {"mv", {1, 3}, {}, false},  {"mv", {1, 5}, {}, false},      // one card: no list
        {"late", {1, 550}, {}, false},
        {std::string(80, 'x'), {0, 0}, {}, false},                  // cut to what the index holds
    };
    const LaidOutFile out = layOut(doc, CardTexts::kept);
    ASSERT_EQ(out.file.keywords.size(), 5u);
    EXPECT_EQ(out.stats.keywords, 5u);
    EXPECT_EQ(out.file.keywords[0].word, "Big");
    EXPECT_EQ(out.file.keywords[0].card, 1);
    EXPECT_EQ(out.file.keywords[0].line, 0);  // a node's own name: its top
    EXPECT_EQ(out.file.keywords[4].word, std::string(79, 'x'));
    // A keyword lands on its line of the card that holds it, after the card's head.
    for (std::size_t k : {2u, 3u}) {
        const auto& kw = out.file.keywords[k];
        const auto seen = seeCard(out.file.cards[kw.card]);
        ASSERT_LT(kw.line, seen.lines.size());
        EXPECT_EQ(seen.lines[kw.line], kw.word == "mv" ? "b3" : "b550") << kw.word;
    }
    EXPECT_EQ(out.file.keywords[2].word, "mv");
    EXPECT_EQ(out.file.keywords[2].card, 1);

    const auto listCard = static_cast<std::size_t>(out.file.keywords[1].card);
    EXPECT_EQ(static_cast<int>(listCard), cardTitled(out.file, "cp"));
    // A list card placed at the end leaves the numbers of the node cards, which links already
    // refer to, as they are.
    EXPECT_EQ(listCard, out.file.cards.size() - 1);  // after every node's cards
    const auto list = seeCard(out.file.cards[listCard]);
    EXPECT_EQ(list.lines[0], "cp is found in:");
    ASSERT_EQ(list.links.size(), 2u);
    // An entry's own label is shown if it has one. "CP" has none, so its link shows the node's
    // name, without the number of the part it leads to.
    EXPECT_EQ(list.links[0].shown, "cp in Top");
    EXPECT_EQ(list.links[0].target, 0);
    EXPECT_EQ(list.links[1].shown, "Big");
    EXPECT_GT(list.links[1].target, 1);
}

TEST(CardLayout, TabsExpandToStopsOfEightAcrossSpans) {
    Document doc;
    // Columns run on from span to span. "ab" and a tab lead to column 8, where "c" stands; the
    // link's "x" is at 9 and its tab leads to 16; the last tab goes from 17 to 24. Were the
    // columns counted afresh in each span, the link's tab would be too wide.
    doc.nodes.push_back({"Top", {}, {Line{}.text("ab\tc").link("x\ty", LinkTarget::local("Top")).text("\tz")}});
    const auto seen = seeCard(layOut(doc, CardTexts::kept).file.cards[0]);
    EXPECT_EQ(seen.lines[0], "ab      cx      y       z");
}

struct WideCase {
    const char* what;
    Line line;
    std::string shown;
};

// The card's text area is 78 cells wide.
TEST(CardLayout, APaddedLineALittleTooWideLosesBlanksWherePaddingSetsAColumn) {
    const std::string name = "* Special file types:";
    const std::string words = "mkdir rmdir unlink mkfifo mknod ln link readlink";   // 48 cells
    // Traced against 78 cells: 21 + 10 + 48 is 79, so the gap of ten gives up one blank. The third
    // line has 82 cells, and its run of 70 gives up all four while the runs of four stay. The last
    // has 80 cells but no blanks except its indentation, so it stays too wide.
    const WideCase cases[] = {
        {"menu description at a column, 79 wide", Line{}.text(name + std::string(10, ' ') + words),
         name + std::string(9, ' ') + words},
        {"the link before the padding", Line{}.text("* ").link("Special file types", LinkTarget::local("Top"))
                                            .text(":" + std::string(10, ' ') + words),
         name + std::string(9, ' ') + words},
        {"the longest run first", Line{}.text("a" + std::string(4, ' ') + "b" + std::string(70, ' ') + "c" +
                                             std::string(4, ' ') + "d"),
         "a" + std::string(4, ' ') + "b" + std::string(66, ' ') + "c" + std::string(4, ' ') + "d"},
        {"indentation stays", Line{}.text(std::string(10, ' ') + std::string(70, 'x')),
         std::string(10, ' ') + std::string(70, 'x')},
    };
    for (const auto& c : cases) {
        Document doc;
        Line padded = c.line;
        // The kind is set here on a copy, so the cases above need only give text.
        padded.fit = Line::Fit::padded;
        doc.nodes.push_back({"Top", {}, {padded}});
        const auto seen = seeCard(layOut(doc, CardTexts::kept).file.cards[0]);
        EXPECT_EQ(seen.lines[0], c.shown) << c.what;
    }
}

TEST(CardLayout, AWideLineNotPaddedKeepsItsBlanks) {
    // The row has 83 cells, five too many, yet with its kind left at the default no blank is taken
    // out, as that would shift its columns against the rows around it.
    const std::string row = "a" + std::string(40, ' ') + "b" + std::string(40, ' ') + "c";   // a table's row
    Document doc;
    doc.nodes.push_back({"Top", {}, {Line{}.text(row)}});
    EXPECT_EQ(seeCard(layOut(doc, CardTexts::kept).file.cards[0]).lines[0], row);
}

struct FitCase {
    const char* what;
    Line line;
    std::vector<std::string> shown;
};

// A hang of -1 means that none is given, and continued lines then take the indentation of the line
// itself. A hang of 0 is a real value: they start at the margin.
Line fitting(Line::Fit fit, Line line, int hang = -1) {
    line.fit = fit;
    line.hang = hang;
    return line;
}

// Each line of the same width: words of 4 to 9 letters.
std::string words(std::size_t count) {
    // Word i has 4 + i % 6 letters, all the same, and the letter moves on with i, so a wrapped
    // line shows at once which words it holds.
    std::string s;
    for (std::size_t i = 0; i < count; ++i) s += (i ? " " : "") + std::string(4 + i % 6, char('a' + i % 26));
    return s;
}

TEST(CardLayout, LinesWiderThanTheCardFitAsTheirKindAsks) {
    using Fit = Line::Fit;
    const std::string prose = words(13);  // 90 cells
    const LinkTarget top = LinkTarget::local("Top");
    // In the first case "jjjjjjj" ends at cell 73 and the next word would end at 82. In the link
    // case "Inserting" would still end at 75, but the whole link moves down. In the head case
    // "Up:" would just fit, ending at 78, and is moved so that it stays with its link. In the menu
    // case the gap shrinks from three blanks to two, and the description continues at column 18,
    // where it began.
    const FitCase cases[] = {
        {"running text breaks at the last blank that fits, continued at its hang",
         fitting(Fit::wrap, Line{}.text("   " + prose), 0),
         {"   aaaa bbbbb cccccc ddddddd eeeeeeee fffffffff gggg hhhhh iiiiii jjjjjjj", "kkkkkkkk lllllllll mmmm"}},
        {"without a hang, continued at the line's own indentation", fitting(Fit::wrap, Line{}.text("  " + prose)),
         {"  aaaa bbbbb cccccc ddddddd eeeeeeee fffffffff gggg hhhhh iiiiii jjjjjjj", "  kkkkkkkk lllllllll mmmm"}},
        {"a link is never broken: the line breaks before it, and the punctuation after it stays with it",
         fitting(Fit::wrap, Line{}.text(std::string(60, 'x') + " (see ").link("Inserting Accents", top).text(").  Then"), 0),
         {std::string(60, 'x') + " (see", "Inserting Accents).  Then"}},
        {"a word wider than the room stands alone, whole", fitting(Fit::wrap, Line{}.text("a " + std::string(90, 'w') + " b")),
         {"a", std::string(90, 'w'), "b"}},
        {"a head line breaks between its fields, then the part mark", fitting(Fit::fields,
         Line{}.text("Next: ").link("Differences from Debian version sort", top).text("   Prev: ").link("Version sort overview", top)
             .text("   Up: ").link("Version sort ordering", top)),
         {"Next: Differences from Debian version sort   Prev: Version sort overview", "Up: Version sort ordering"}},
        {"a menu entry too wide for its padding wraps its description under itself",
         fitting(Fit::padded, Line{}.text("* ").link("Special files", top).text(":   " + prose)),
         {"* Special files:  aaaa bbbbb cccccc ddddddd eeeeeeee fffffffff gggg hhhhh",
          "                  iiiiii jjjjjjj kkkkkkkk lllllllll mmmm"}},
        {"a preformatted line keeps its columns", Line{}.text(std::string(39, 'x') + "  " + std::string(39, 'y')),
         {std::string(39, 'x') + "  " + std::string(39, 'y')}},
        {"blanks at the end are no reason to wrap", fitting(Fit::wrap, Line{}.text(std::string(70, 'x') + " y" + std::string(20, ' '))),
         {std::string(70, 'x') + " y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        doc.nodes.push_back({"Top", {}, {c.line}});
        // The whole list of lines is compared, so a surplus empty line after a wrapped one fails
        // too.
        EXPECT_EQ(seeCard(layOut(doc, CardTexts::kept).file.cards[0]).lines, c.shown);
    }
}

TEST(CardLayout, WrappedLinesKeepThePartMarkVisibleAndPlacesOnTheirCards) {
    Node big = node("Big", 600, [](std::size_t i) {
        // Every body line wraps into two card lines, so a place's line in the body is no longer
        // its line on the card, and the layout has to translate between them.
        Line l = Line{}.text(std::to_string(i) + " " + words(13));
        l.fit = Line::Fit::wrap;
        return l;
    });
    // With 70 cells taken, a mark such as "(part 1 of 9)" does not fit behind the head and must go
    // to a line of its own.
    big.head[0] = Line{}.text(std::string(70, 'h'));
    Document doc = withBigNode(std::move(big));
    doc.nodes[0].body.push_back(Line{}.link("line 500", LinkTarget::at({1, 500})));
    const LaidOutFile out = layOut(doc, CardTexts::kept);
    const auto link = seeCard(out.file.cards[0]).links.back();
    const auto target = seeCard(out.file.cards.at(static_cast<std::size_t>(link.target)));
    ASSERT_GE(target.lines.size(), 2u);
    EXPECT_EQ(target.lines[0], std::string(70, 'h'));
    EXPECT_EQ(target.lines[1].rfind("(part ", 0), 0u) << target.lines[1];
    bool found = false;
    for (const auto& l : target.lines) found = found || l.rfind("500 aaaa", 0) == 0;
    EXPECT_TRUE(found);
    for (const auto& card : out.file.cards) {
        for (const auto& l : seeCard(card).lines) EXPECT_LE(l.size(), 78u) << l;
    }
}

TEST(CardLayout, AStandInWiderThanItsCharacterTakesItsCellsFromTheNextColumnGap) {
    const struct {
        const char* utf8;
        const char* shown;
        // How many lines end up with text off its column, as the layout's statistics count them.
        std::size_t moved;
    } cases[] = {
        {"\xC2\xA9 ok     next", "(C) ok   next", 0},      // the gap gives up two blanks
        {"a\xC2\xA9  b  c", "a(C) b c", 1},               // one blank each: b is off its column
        {"x\tA\xC2\xA9\ty", "x       A(C)    y", 0},     // a tab stop takes it up
        {"   a\xE2\x80\x94" "b c", "   a--b c", 0},          // an indentation is no column gap
    };
    for (const auto& c : cases) {
        Document doc;
        doc.nodes.push_back({"Top", {}, {Line{}.text(c.utf8)}});
        const LaidOutFile out = layOut(doc, CardTexts::kept);
        EXPECT_EQ(seeCard(out.file.cards[0]).lines[0], c.shown) << c.utf8;
        EXPECT_EQ(out.stats.chars.movedLines, c.moved) << c.utf8;
    }
}

TEST(CardLayout, PicturesOfControlBytesAreCharactersOfTheCardText) {
    // § 15h, ○ 09h (after a tab, which stays a tab stop), ¶ 14h, a link of ←.
    Document doc;
    // The tab in the name is a real one. It becomes a single blank in the title, while the circle
    // becomes the byte 09h, which must not be taken for a tab afterwards.
    const std::string name = "\xC2\xA7\t\xE2\x97\x8B";
    doc.nodes.push_back(
        {name, {}, {Line{}.text("\xC2\xA7 3\t\xE2\x97\x8B \xC2\xB6 ").link("\xE2\x86\x90", LinkTarget::local(name))}});
    const LaidOutFile out = layOut(doc, CardTexts::kept);
    ASSERT_EQ(out.file.cards.size(), 1u);
    EXPECT_EQ(out.file.cards[0].title, "\x15 \x09");
    const auto seen = seeCard(out.file.cards[0]);
    // The tab after "3" has become five blanks up to column 8. The 09h standing there is the
    // circle, so tabs have to be expanded before characters are converted.
    EXPECT_EQ(seen.lines[0], "\x15 3     \x09 \x14 \x1B");
    ASSERT_EQ(seen.links.size(), 1u);
    EXPECT_EQ(seen.links[0].shown, "\x1B");
    EXPECT_EQ(out.stats.chars.replaced + out.stats.chars.lost, 0u);
}

}  // namespace
}  // namespace lv::import
