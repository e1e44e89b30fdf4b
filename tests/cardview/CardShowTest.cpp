/*
 * Draws loaded cards on the fixture's simulated screen and reads the cells back to check
 * placement, frame, colours, edge arrows and scrolling. A card must be loaded before show can draw
 * it; tests that change the scroll position or the header do so between the two calls. Rows and
 * columns given to row, attr and ch count from the window's interior, where a button bar takes the
 * first two rows. Scroll steps move cells already on the screen, so they are compared with a whole
 * drawing and their cell writes are counted. Snapshots taken before an operation show whether it
 * touched anything it should not.
 */
#include "cardview/CardShow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LinkCommand.h"
#include "cardview/CardLoad.h"
#include "screen/Video.h"
#include "screen/Window.h"
#include "support/cardview/CardFixture.h"

namespace lv {
namespace {

using test::CardFixture;

// The arrows where a line goes on past the right or the left edge of the text area.
const std::string kOnRight = "\x1A";
// The arrows are strings of their own because a hex escape takes in all hex digits that follow it:
// with "ef" written straight after \x1B in one literal, the e and f would become part of the
// escape.
const std::string kOnLeft = "\x1B";

// Fills up with spaces to the width of a row; a longer string would be cut to it.
std::string pad(std::string s, int width) {
    s.resize(static_cast<std::size_t>(width), ' ');
    return s;
}

class CardShowTest : public CardFixture {
protected:
    // Cells outside the card window's interior that differ from the snapshot.
    int changedOutsideInterior(const std::vector<std::uint8_t>& before) const {
        // The edges of inner belong to the interior, which is why the test below uses <= on the
        // right and at the bottom.
        const Rect& in = v.cardWin->inner;
        const std::vector<std::uint8_t> now = machine.snapshot();
        int changed = 0;
        for (int y = 0; y < kScreenRows; ++y) {
            for (int x = 0; x < kScreenCols; ++x) {
                if (x >= in.left && x <= in.right && y >= in.top && y <= in.bottom) continue;
                // A cell takes two bytes in the snapshot, and a difference in either counts the
                // cell once.
                const std::size_t at = static_cast<std::size_t>(y * kRowBytes + x * kCellBytes);
                if (now[at] != before[at] || now[at + 1] != before[at + 1]) ++changed;
            }
        }
        return changed;
    }

    // Cell writes of one operation, counted through the retrace waits they cost.
    template <typename F>
    unsigned cellWrites(F&& op) {
        // The check is on only while op runs, and the counters are reset just before it, so
        // drawing done earlier or later does not enter the count.
        video.snowCheck = 1;
        machine.resetCounters();
        op();
        video.snowCheck = 0;
        return machine.retraceWaits();
    }
};

// The first three values go in, the last three must come out. They serve for both axes.
struct PlaceCase {
    std::int16_t textSize, cardSize, scroll;
    std::int16_t off, skip, scrollAfter;
};

// A card smaller than the area is centred with the half rounded down: 60 and 41 leave 19, so the
// offset is 9. A larger card gets offset 0 and a scroll position of at most the excess: for 60 and
// 61, a position of 50 becomes 1. A card that fits has its position reset to 0. The fields are set
// directly, with no file loaded and no window opened.
TEST_F(CardShowTest, PlacementCentresOrClipsAndCorrectsTheScrollPosition) {
    const PlaceCase cases[] = {
        {60, 40, 0, 10, 0, 0},  {60, 41, 0, 9, 0, 0},     {60, 40, 7, 10, 0, 0},
        {60, 59, 3, 0, 0, 0},   {60, 60, 3, 0, 0, 0},     {60, 61, 50, 0, 1, 1},
        {60, 61, 1, 0, 1, 1},   {60, 100, 30, 0, 30, 30}, {60, 100, 99, 0, 40, 40},
        {20, 10, 0, 5, 0, 0},   {20, 11, 4, 4, 0, 0},     {20, 0, 3, 10, 0, 0},
    };
    const std::int16_t barRows[] = {0, 2};
    for (std::int16_t bar : barRows) {
        for (const PlaceCase& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.textSize << " " << c.cardSize << " " << c.scroll
                                              << " bar " << bar);
            // Both axes alike; the button bar only moves the text down.
            v.hdr.textWidth = v.hdr.textHeight = c.textSize;
            v.cardWidth = v.cardLines = c.cardSize;
            v.barRows = bar;
            v.scrollX = v.scrollY = c.scroll;
            const TextSkip skip = placeText(v);
            EXPECT_EQ(v.offX, c.off);
            EXPECT_EQ(v.offY, c.off + bar);
            EXPECT_EQ(skip.x, c.skip);
            EXPECT_EQ(skip.y, c.skip);
            EXPECT_EQ(v.skipX, c.skip);
            EXPECT_EQ(v.skipY, c.skip);
            EXPECT_EQ(v.scrollX, c.scrollAfter);
            EXPECT_EQ(v.scrollY, c.scrollAfter);
        }
    }
}

// Gives a draft without cards, which the caller adds. The bar reads "Home | Back", with the links
// in columns 0 to 3 and 7 to 10.
CardFileDraft framedDraft(std::int16_t textWidth, std::int16_t textHeight, bool bar) {
    CardFileDraft fileDraft;
    fileDraft.title = "Shown";
    fileDraft.textWidth = textWidth;
    fileDraft.textHeight = textHeight;
    if (bar) {
        fileDraft.hasBar = true;
        fileDraft.hotKeys = {0x1E};
        fileDraft.barText = TextBuilder()
                                .link(cmdFirstCard, "Home")
                                .text(" | ")
                                .link(cmdHistoryBack, "Back")
                                .symbols();
    }
    return fileDraft;
}

// The interior has 20 text rows and 2 for the bar. A card of 40 by 10 leaves (60 - 40) / 2 = 10
// columns at the left and (20 - 10) / 2 = 5 rows above, so its lines fill rows 2 + 5 = 7 to 16.
TEST_F(CardShowTest, ASmallCardStandsCentredAndCannotScroll) {
    CardFileDraft fileDraft = framedDraft(60, 20, true);
    std::vector<std::string> lines(10, std::string(40, '.'));
    lines[0] = "first" + std::string(35, '.');
    fileDraft.cards.push_back(test::plainCard(lines));
    open(fileDraft);
    ASSERT_EQ(innerHeight(), 22);
    EXPECT_EQ(row(7), pad(std::string(10, ' ') + lines[0], 60));
    EXPECT_EQ(row(16), pad(std::string(10, ' ') + lines[9], 60));
    // These are the first and last blank rows above and below the card.
    for (int r : {2, 6, 17, 21}) EXPECT_EQ(row(r), std::string(60, ' ')) << r;
    EXPECT_EQ(attr(0, 2), colour(kColText));

    // With the whole card in view the four steps must leave the screen exactly as it is, colours
    // included.
    const std::vector<std::uint8_t> before = machine.snapshot();
    scrollDown(v);
    scrollRight(v);
    scrollUp(v);
    scrollLeft(v);
    EXPECT_EQ(machine.snapshot(), before);
}

TEST_F(CardShowTest, FrameCardNumberButtonBarAndSeparator) {
    CardFileDraft fileDraft = framedDraft(30, 5, true);
    // Cards as large as the text area, so nothing is centred.
    for (int i = 0; i < 10; ++i)
        fileDraft.cards.push_back(
            test::plainCard({pad("card " + std::to_string(i), 30), "", "", "", ""}));
    open(fileDraft, 9);
    const Rect& in = v.cardWin->inner;
    const Rect& out = v.cardWin->outer;
    // The frame adds 2 to both sizes: 30 + 2 columns, and 5 text rows + 2 bar rows + 2.
    EXPECT_EQ(out.width, 32);
    EXPECT_EQ(out.height, 9);
    // Card 9 is shown as 10, since the number on the frame counts from 1. It starts at the
    // interior's left edge, so the corner beside it stays.
    EXPECT_EQ(machine.rowText(out.bottom, in.left, 3), "10\xC4");
    EXPECT_EQ(machine.attrAt(in.left, out.bottom), colour(kColFrame));
    EXPECT_EQ(machine.charAt(out.left, out.bottom), 0xC0);

    EXPECT_EQ(row(0), pad("Home | Back", 30));
    EXPECT_EQ(attr(0, 0), colour(kColLink));
    EXPECT_EQ(attr(3, 0), colour(kColLink));
    EXPECT_EQ(attr(4, 0), colour(kColText));
    EXPECT_EQ(attr(7, 0), colour(kColLink));
    EXPECT_EQ(row(1), std::string(30, '\xC4'));
    EXPECT_EQ(attr(29, 1), colour(kColText));
    EXPECT_EQ(row(2), pad("card 9", 30));

    // The same window shows the next card with its own number.
    ASSERT_EQ(loadCard(0), 0);
    ASSERT_EQ(show(), 0);
    // The number is now shorter than before, so the frame line has to come back where the 0 of
    // "10" stood.
    EXPECT_EQ(machine.rowText(out.bottom, in.left, 3), "1\xC4\xC4");
    EXPECT_EQ(row(2), pad("card 0", 30));
}

TEST_F(CardShowTest, WithoutAButtonBarTheTextStartsAtTheTop) {
    CardFileDraft fileDraft = framedDraft(20, 3, false);
    fileDraft.cards.push_back(test::plainCard({pad("one", 20), "two", "three"}));
    open(fileDraft);
    EXPECT_EQ(row(0), pad("one", 20));
    EXPECT_EQ(row(1), pad("two", 20));
    EXPECT_EQ(row(2), pad("three", 20));
}

TEST_F(CardShowTest, AColumnStepMovesCellsAndDrawsOnlyTheNewColumn) {
    CardFileDraft fileDraft = framedDraft(10, 3, false);
    CardDraft card;
    card.title = "wide";
    card.text = TextBuilder()
                    .link(1, "LINK").text("56789abcdef").lineEnd()
                    .text("0123456789ABCDEF").lineEnd()
                    .text("0123").link(2, "456789xyz").text("!!!")
                    .symbols();
    fileDraft.cards.push_back(card);
    open(fileDraft);
    EXPECT_EQ(row(0), "LINK56789" + kOnRight);
    EXPECT_EQ(attr(9, 2), colour(kColLink));   // the arrow keeps the colour of the '9' it covers

    const unsigned writes = cellWrites([&] { scrollRight(v); });
    EXPECT_EQ(v.scrollX, 1);
    EXPECT_EQ(row(0), kOnLeft + "NK56789a" + kOnRight);   // the link cut at the left keeps its colour
    EXPECT_EQ(attr(0, 0), colour(kColLink));
    EXPECT_EQ(attr(3, 0), colour(kColText));
    EXPECT_EQ(row(1), kOnLeft + "23456789" + kOnRight);
    EXPECT_EQ(row(2), kOnLeft + "23456789" + kOnRight);
    EXPECT_EQ(attr(9, 2), colour(kColLink));
    // 9 cells moved in each of 3 rows, then one blank and one character a row for
    // the new column. The marks cost per row: the cell the old right arrow was
    // moved into is blanked and drawn again, and each edge gets its arrow.
    EXPECT_EQ(writes, 3u * 9u + 3u * 2u + 3u * (2u + 2u));

    // Ten steps are more than the 16 - 10 = 6 possible; the surplus ones must not move anything.
    for (int i = 0; i < 10; ++i) scrollRight(v);
    EXPECT_EQ(v.scrollX, 6);   // 16 columns, 10 shown
    EXPECT_EQ(row(1), kOnLeft + "789ABCDEF");
    EXPECT_EQ(row(2), kOnLeft + "789xyz!!!");
    scrollLeft(v);
    // At position 5 the left arrow covers the 5 and the right one covers the E, with the F still
    // beyond the edge.
    EXPECT_EQ(row(1), kOnLeft + "6789ABCD" + kOnRight);
    EXPECT_EQ(attr(0, 2), colour(kColLink));
    for (int i = 0; i < 10; ++i) scrollLeft(v);
    EXPECT_EQ(v.scrollX, 0);
    EXPECT_EQ(row(0), "LINK56789" + kOnRight);
}

// What counts is whether a hidden character is something other than a space. In "abcdefg" the g
// lies past the edge, so the arrow takes the place of the f. The line of nine columns lets the
// six-column area scroll by the three steps used below.
TEST_F(CardShowTest, AnArrowMarksOnlyTextThatGoesOnPastAnEdge) {
    CardFileDraft fileDraft = framedDraft(6, 6, false);
    fileDraft.cards.push_back(test::plainCard({
        "abcdef",      // fits exactly
        "abcdef    ",  // only spaces beyond the edge
        "abcdefg",     // one character beyond
        "ab",          // all of it scrolled out on the left below
        "",            //
        "   defghi",   // spaces scrolled out on the left below
    }));
    open(fileDraft);
    EXPECT_EQ(row(0), "abcdef");
    EXPECT_EQ(row(1), "abcdef");
    EXPECT_EQ(row(2), "abcde" + kOnRight);
    EXPECT_EQ(row(5), "   de" + kOnRight);

    for (int i = 0; i < 3; ++i) scrollRight(v);
    EXPECT_EQ(row(0), kOnLeft + "ef   ");
    EXPECT_EQ(row(1), kOnLeft + "ef   ");
    EXPECT_EQ(row(2), kOnLeft + "efg  ");
    EXPECT_EQ(row(3), kOnLeft + "     ");   // text to the left, none in view
    EXPECT_EQ(row(4), "      ");
    EXPECT_EQ(row(5), "defghi");      // only spaces hidden on the left, nothing on the right
    EXPECT_EQ(attr(0, 3), colour(kColText));
}

// A step shifts cells that already carry arrows, so an old arrow could stay behind inside the text
// or a covered character could fail to return. Comparing the screen after a step with a full
// drawing of the same position shows both.
TEST_F(CardShowTest, ColumnAndLineStepsShowWhatAWholeDrawingShows) {
    // Every width down to one column, where both edges are the same cell.
    for (const std::int16_t width : {std::int16_t{1}, std::int16_t{2}, std::int16_t{3}, std::int16_t{7}}) {
        SCOPED_TRACE(width);
        CardFileDraft fileDraft = framedDraft(width, 4, false);
        CardDraft card;
        card.title = "steps";
        card.text = TextBuilder()
                        .text("ab").link(1, "cdefgh").text("  ").lineEnd()
                        .text("").lineEnd()
                        .text("  x").lineEnd()
                        .text("0123456789").lineEnd()
                        .link(2, "LINK").text(" tail").lineEnd()
                        .text("z")
                        .symbols();
        fileDraft.cards.push_back(card);
        // An open window would be used again with its old size, so it is closed before the next
        // width is tried.
        if (v.cardWinOpen) {
            winClose(v.cardWin);
            v.cardWinOpen = 0;
        }
        open(fileDraft);
        // Takes the screen as the step left it, draws the whole text over it and compares. The
        // next step then starts from the full drawing, so one wrong step does not carry over into
        // later checks.
        const auto matchesWholeDrawing = [&](const char* after) {
            const std::vector<std::uint8_t> stepped = machine.snapshot();
            drawText(v);
            EXPECT_EQ(stepped, machine.snapshot()) << after << " to column " << v.scrollX;
        };
        // The widest lines have 10 columns, so at width 1 nine steps move and the tenth does
        // nothing, while at width 7 only three move. The surplus steps are compared as well.
        for (int i = 0; i < 10; ++i) {
            scrollRight(v);
            matchesWholeDrawing("a step right");
        }
        scrollDown(v);
        matchesWholeDrawing("a line down");
        // Six lines in four rows allow two steps down. Going to the last position and back by one
        // tests the upward step at position 1.
        scrollDown(v);
        scrollUp(v);
        matchesWholeDrawing("a line up");
        for (int i = 0; i < 10; ++i) {
            scrollLeft(v);
            matchesWholeDrawing("a step left");
        }
    }
}

TEST_F(CardShowTest, ALineStepMovesRowsAndDrawsOnlyTheNewLine) {
    CardFileDraft fileDraft = framedDraft(8, 20, true);
    fileDraft.cards.push_back(test::numberedLines(21));
    open(fileDraft);
    EXPECT_EQ(row(2), pad("line 0", 8));
    EXPECT_EQ(row(21), pad("line 19", 8));

    const std::string bar = row(0);
    const unsigned writes = cellWrites([&] { scrollDown(v); });
    EXPECT_EQ(v.scrollY, 1);
    EXPECT_EQ(row(2), pad("line 1", 8));
    EXPECT_EQ(row(21), pad("line 20", 8));
    EXPECT_EQ(row(0), bar);   // the button bar never moves
    // 19 rows moved, the new one blanked and its 7 characters drawn.
    EXPECT_EQ(writes, 19u * 8u + 8u + 7u);

    // The text is at its end already, so a further step down must leave the position at 1.
    scrollDown(v);
    EXPECT_EQ(v.scrollY, 1);
    scrollUp(v);
    EXPECT_EQ(v.scrollY, 0);
    EXPECT_EQ(row(2), pad("line 0", 8));
    EXPECT_EQ(row(3), pad("line 1", 8));
    scrollUp(v);
    EXPECT_EQ(v.scrollY, 0);
}

TEST_F(CardShowTest, AStoredScrollPositionIsCorrectedOnTheFirstDrawing) {
    CardFileDraft fileDraft = framedDraft(5, 2, false);
    fileDraft.cards.push_back(test::plainCard({"abcdef", "ghijkl", "mnopqr"}));
    loadFile(fileDraft);
    ASSERT_EQ(loadCard(0), 0);
    // Both positions are far outside the card. With 6 columns in 5 and 3 lines in 2 the largest
    // position is 1 on either axis, and show has to correct them before it draws.
    v.scrollX = 50;
    v.scrollY = 50;
    ASSERT_EQ(show(), 0);
    EXPECT_EQ(v.scrollX, 1);
    EXPECT_EQ(v.scrollY, 1);
    EXPECT_EQ(row(0), kOnLeft + "ijkl");   // 'g' scrolled out on the left
    EXPECT_EQ(row(1), kOnLeft + "opqr");
}

// Link colour has to come from the markers in the text and not from the link table, which has no
// entries for the last two links. Ten links of two cells fill a line, so link 129 stands in column
// 18 of row 12.
TEST_F(CardShowTest, LinksBeyondTheTableAreStillDrawnAsLinks) {
    CardFileDraft fileDraft = framedDraft(20, 13, false);
    TextBuilder b;
    for (int i = 0; i < 130; ++i) {
        b.link(1, "L").text(" ");
        if (i % 10 == 9) b.lineEnd();
    }
    fileDraft.cards.push_back({"many", 0, b.symbols()});
    open(fileDraft);
    ASSERT_EQ(v.links.count, 128);
    for (int i = 0; i < 130; ++i) {
        EXPECT_EQ(ch(i % 10 * 2, i / 10), 'L') << i;
        EXPECT_EQ(attr(i % 10 * 2, i / 10), colour(kColLink)) << i;
    }
    EXPECT_EQ(attr(1, 12), colour(kColText));
}

// The draft asks for 100 by 30, more than the screen holds. The interior ends up as 78 by 23, of
// which the bar leaves 21 rows for text.
TEST_F(CardShowTest, AWindowCutToTheScreenNeverDrawsOutsideItsInterior) {
    CardFileDraft fileDraft = framedDraft(100, 30, true);
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        std::string s(120, static_cast<char>('a' + i % 26));
        // A mark in the last of the 120 columns shows whether scrolling stops exactly at the end
        // of the line.
        s.back() = '>';
        lines.push_back(s);
    }
    fileDraft.cards.push_back(test::plainCard(lines));
    // With a pattern on the screen, a stray write outside the window shows up as a changed cell.
    machine.fillPattern();
    open(fileDraft);
    ASSERT_EQ(innerWidth(), 78);
    ASSERT_EQ(innerHeight(), 23);
    EXPECT_EQ(textAreaWidth(v), 78);
    EXPECT_EQ(textAreaHeight(v), 21);
    // Taken after opening, so the frame is part of what must not change while the text scrolls.
    const std::vector<std::uint8_t> framed = machine.snapshot();

    // More steps are made than the 42 columns and 19 lines available, so the limits are tested
    // too.
    for (int i = 0; i < 60; ++i) scrollRight(v);
    for (int i = 0; i < 30; ++i) scrollDown(v);
    EXPECT_EQ(v.scrollX, 120 - 78);
    EXPECT_EQ(v.scrollY, 40 - 21);
    EXPECT_EQ(changedOutsideInterior(framed), 0);
    EXPECT_EQ(ch(76, 2), 't');        // line 19 ...
    EXPECT_EQ(ch(77, 2), '>');        // ... its last column at the edge
    EXPECT_EQ(row(22, 0, 3), kOnLeft + "nn");  // line 39, scrolled 42 columns
    drawText(v);
    EXPECT_EQ(changedOutsideInterior(framed), 0);
}

// A text height of 0 leaves an interior of just the two bar rows; -1 leaves one row, the bar text
// without its separator. The row where text would begin is then the frame or lies beyond it.
TEST_F(CardShowTest, AnInteriorWithNoRoomBelowTheButtonBarGetsNoText) {
    CardFileDraft fileDraft = framedDraft(20, 5, true);
    fileDraft.cards.push_back(test::numberedLines(8));
    const std::int16_t heights[] = {0, -1};
    for (std::int16_t height : heights) {
        SCOPED_TRACE(height);
        machine.fillPattern(static_cast<unsigned>(height + 5));
        loadFile(fileDraft);
        ASSERT_EQ(loadCard(0), 0);
        // The height has to be changed after loading and before show, because the window is opened
        // from the header's sizes.
        v.hdr.textHeight = height;
        if (v.cardWinOpen) {
            winClose(v.cardWin);
            v.cardWinOpen = 0;
        }
        ASSERT_EQ(show(), 0);
        ASSERT_EQ(innerHeight(), height == 0 ? 2 : 1);
        const std::vector<std::uint8_t> shown = machine.snapshot();
        EXPECT_EQ(row(0), pad("Home | Back", 20));
        const int bottom = v.cardWin->outer.bottom;
        EXPECT_EQ(machine.charAt(v.cardWin->outer.left + 5, bottom), 0xC4);   // frame, not text
        // Scrolling, a whole drawing, a single row and a column step are tried in turn, since they
        // can be called separately and must all find that there is no text area.
        scrollDown(v);
        scrollRight(v);
        drawText(v);
        drawRow(v, 0);
        drawColumnStep(v, 1);
        EXPECT_EQ(machine.snapshot(), shown);
    }
}

TEST_F(CardShowTest, AFramelessWindowWritesNoCardNumberOutsideItself) {
    // The flag must be set before open, which creates the window.
    winFlags = 0x0100;
    CardFileDraft fileDraft = framedDraft(3, 1, false);
    fileDraft.cards.push_back(test::plainCard({"abc"}));
    machine.fillPattern();
    // Taken before the window exists, so opening it counts too: a card number written where a
    // frame would be changes the pattern outside.
    const std::vector<std::uint8_t> before = machine.snapshot();
    open(fileDraft);
    // The height of 3 is the one text row plus the two rows a frame would have taken.
    ASSERT_EQ(v.cardWin->inner.height, 3);   // no frame: the window's whole height
    EXPECT_EQ(row(0, 0, 3), "abc");
    EXPECT_EQ(changedOutsideInterior(before), 0);
}

// The scroll range follows the line count in the header, while the text comes from the line table.
// A position can therefore lie beyond the last line start, and such rows must be blank instead of
// showing other text.
TEST_F(CardShowTest, LinesBeyondTheLineTableShowBlank) {
    CardFileDraft fileDraft = framedDraft(10, 6, false);
    fileDraft.cards.push_back(test::numberedLines(5));
    fileDraft.cards.push_back(test::numberedLines(300));
    loadFile(fileDraft);
    // A header that claims more lines than the text has.
    loadImage(withCardLines(0, 40));
    ASSERT_EQ(loadCard(0), 0);
    EXPECT_EQ(v.cardLines, 40);
    ASSERT_EQ(show(), 0);
    for (int i = 0; i < 40; ++i) scrollDown(v);
    EXPECT_EQ(v.scrollY, 34);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(row(r), std::string(10, ' ')) << r;
    for (int i = 0; i < 32; ++i) scrollUp(v);
    EXPECT_EQ(row(0), "  line 2  ");
    EXPECT_EQ(row(2), "  line 4  ");
    EXPECT_EQ(row(3), std::string(10, ' '));

    // Past its 256th line a card shows blank lines.
    ASSERT_EQ(loadCard(1), 0);
    v.scrollY = 252;
    ASSERT_EQ(show(), 0);
    EXPECT_EQ(row(3), " line 255 ");
    EXPECT_EQ(row(4), std::string(10, ' '));
    scrollDown(v);
    EXPECT_EQ(row(2), " line 255 ");
    EXPECT_EQ(row(5), std::string(10, ' '));
}

TEST_F(CardShowTest, OpeningTheWindowFailsWithNotEnoughMemory) {
    CardFileDraft fileDraft = framedDraft(20, 3, false);
    fileDraft.cards.push_back(test::plainCard({"abc"}));
    loadFile(fileDraft);
    ASSERT_EQ(loadCard(0), 0);
    const std::vector<std::uint8_t> before = machine.snapshot();
    // The limit equals what is in use already, so any further allocation fails. It is set after
    // loading, so that only opening the window is affected.
    machine.heapLimit(machine.heapInUse());
    EXPECT_EQ(show(), errNoMemory);
    // The failure must leave the viewer without an open window and the screen untouched.
    EXPECT_EQ(v.cardWinOpen, 0);
    EXPECT_EQ(machine.snapshot(), before);
}

}  // namespace
}  // namespace lv
