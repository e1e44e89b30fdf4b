#include "cardview/Select.h"
#include "screen/Keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "base/LinkCommand.h"
#include "cardview/CardLoad.h"
#include "cardview/CardShow.h"
#include "screen/Window.h"
#include "support/cardview/CardFixture.h"

namespace lv {
namespace {

using test::CardFixture;

constexpr std::uint16_t kAltA = 0x1E00, kAltB = 0x3000;

struct Placed {
    int line;
    int col;
    std::string text;
};

// A card of `lines` lines `width` columns wide with the links where placed.
CardDraft linkCard(std::vector<Placed> links, int width, int lines) {
    std::sort(links.begin(), links.end(),
              [](const Placed& a, const Placed& b) { return a.line != b.line ? a.line < b.line : a.col < b.col; });
    TextBuilder b;
    std::size_t next = 0;
    for (int line = 0; line < lines; ++line) {
        if (line > 0) b.lineEnd();
        int col = 0;
        for (; next < links.size() && links[next].line == line; ++next) {
            b.text(std::string(static_cast<std::size_t>(links[next].col - col), ' '));
            b.link(7, links[next].text);
            col = links[next].col + static_cast<int>(links[next].text.size());
        }
        b.text(std::string(static_cast<std::size_t>(std::max(width - col, 0)), '.'));
    }
    return {"links", 0, b.symbols()};
}

CardFileDraft selectDraft(const CardDraft& card, std::int16_t textWidth, std::int16_t textHeight,
                          bool bar) {
    CardFileDraft fileDraft;
    fileDraft.title = "Select";
    fileDraft.textWidth = textWidth;
    fileDraft.textHeight = textHeight;
    if (bar) {
        fileDraft.hasBar = true;
        fileDraft.hotKeys = {0x1E, 0x30};
        fileDraft.barText = TextBuilder()
                                .link(cmdFirstCard, "Home")
                                .text("   ")
                                .link(cmdHistoryBack, "Back")
                                .symbols();
    }
    fileDraft.cards.push_back(card);
    return fileDraft;
}

class SelectTest : public CardFixture {
protected:
    std::int16_t run(std::int16_t start, std::initializer_list<std::uint16_t> keys) {
        machine.pushKeys(keys);
        const std::int16_t result = selectLink(v, start);
        EXPECT_EQ(machine.keysLeft(), 0u);
        return result;
    }
    // Runs the keys and stops in the wait for the next one.
    void runUntilWaiting(std::int16_t start, std::initializer_list<std::uint16_t> keys) {
        machine.pushKeys(keys);
        EXPECT_THROW(selectLink(v, start), KeysExhausted);
    }
    // Interior cells that have the given attribute.
    int cellsWith(std::uint8_t a) const {
        int n = 0;
        for (int r = 0; r < innerHeight(); ++r)
            for (int c = 0; c < innerWidth(); ++c) n += attr(c, r) == a;
        return n;
    }
    void scrollTo(std::int16_t x, std::int16_t y) {
        v.scrollX = x;
        v.scrollY = y;
        drawText(v);
    }
};

struct MoveCase {
    const char* name;
    std::int16_t start;
    std::vector<std::uint16_t> keys;   // Enter follows
    std::int16_t chosen;
    std::int16_t scrollX;
};

// A short name in test listings instead of the raw bytes of the case.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class OneLineTest : public SelectTest, public ::testing::WithParamInterface<MoveCase> {};

// Three links on one line of a card wider than the text area.
TEST_P(OneLineTest, CyclicAndSidewaysMoves) {
    const MoveCase& c = GetParam();
    open(selectDraft(linkCard({{0, 0, "aaa"}, {0, 4, "bbb"}, {0, 8, "ccc"}}, 30, 1), 20, 1, false));
    for (std::uint16_t k : c.keys) machine.pushKey(k);
    machine.pushKey(kKeyEnter);
    EXPECT_EQ(selectLink(v, c.start), c.chosen);
    EXPECT_EQ(v.scrollX, c.scrollX);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, OneLineTest,
    ::testing::Values(MoveCase{"TabFromLastWraps", 2, {kKeyTab}, 0, 0},
                      MoveCase{"SpaceFromLastWraps", 2, {kKeySpace}, 0, 0},
                      MoveCase{"ShiftTabFromFirstWraps", 0, {kKeyShiftTab}, 2, 0},
                      MoveCase{"BackspaceFromFirstWraps", 0, {kKeyBackspace}, 2, 0},
                      MoveCase{"RightFromLastScrolls", 2, {kKeyRight}, 2, 1},
                      MoveCase{"RightMoves", 1, {kKeyRight}, 2, 0},
                      MoveCase{"LeftMoves", 1, {kKeyLeft}, 0, 0},
                      MoveCase{"LeftFromFirstScrollsBack", 0, {kKeyPad6, kKeyPad6, kKeyLeft}, 0, 1},
                      MoveCase{"KeypadScrollsOnly", 1, {kKeyPad6, kKeyPad6, kKeyPad6, kKeyPad4}, 1, 2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SelectTest, UpWalksLeftAlongTheEarlierLineToTheLinkStartingLeftOfTheEnd) {
    open(selectDraft(linkCard({{0, 10, "00000"}, {0, 30, "11111"}, {2, 12, "222222222"}}, 50, 3),
                     50, 3, false));
    EXPECT_EQ(run(2, {kKeyUp, kKeyEnter}), 0);

    open(selectDraft(linkCard({{0, 10, "00000"}, {0, 30, "11111"}, {2, 32, "222222222"}}, 50, 3),
                     50, 3, false));
    EXPECT_EQ(run(2, {kKeyUp, kKeyEnter}), 1);
}

TEST_F(SelectTest, DownWalksRightAlongTheNextLineToTheLinkReachingTheStart) {
    open(selectDraft(linkCard({{2, 30, "000000"}, {3, 0, "11111"}, {3, 40, "22222"}}, 50, 6), 50, 4,
                     false));
    EXPECT_EQ(run(0, {kKeyDown, kKeyEnter}), 2);
    EXPECT_EQ(v.scrollY, 0);
    // Nothing further down: the card scrolls and the selection stays.
    EXPECT_EQ(run(2, {kKeyDown, kKeyDown, kKeyEnter}), 2);
    EXPECT_EQ(v.scrollY, 2);
    EXPECT_EQ(run(2, {kKeyUp, kKeyEnter}), 0);
}

TEST_F(SelectTest, BetweenTheButtonBarAndTheCard) {
    // Bar links Home (0) at 0-3 and Back (1) at 7-10; card links on line 2.
    open(
        selectDraft(linkCard({{2, 0, "AAAA"}, {2, 9, "BBBB"}, {4, 2, "CC"}}, 20, 10), 20, 4, true));
    ASSERT_EQ(v.barLinks, 2);
    EXPECT_EQ(run(0, {kKeyDown, kKeyEnter}), 2);   // from Home's start 0: A already reaches it
    EXPECT_EQ(run(1, {kKeyDown, kKeyEnter}), 3);   // from Back's start 7: walks right to B
    EXPECT_EQ(run(2, {kKeyUp, kKeyEnter}), 0);     // Back starts right of A's end: Home
    EXPECT_EQ(run(3, {kKeyUp, kKeyEnter}), 1);
    EXPECT_EQ(v.scrollY, 0);

    // Scrolled down, Up from the first card link scrolls back and keeps it.
    EXPECT_EQ(run(2, {kKeyPad2, kKeyUp, kKeyEnter}), 2);
    EXPECT_EQ(v.scrollY, 0);
    // Down from a bar link takes the first card link in view, whatever its line.
    scrollTo(0, 3);
    EXPECT_EQ(run(1, {kKeyDown, kKeyEnter}), 4);
}

TEST_F(SelectTest, TheButtonBarLineCountsAsCardLineZero) {
    open(selectDraft(linkCard({{0, 15, "AAAA"}}, 20, 3), 20, 3, true));
    EXPECT_EQ(run(1, {kKeyRight, kKeyEnter}), 2);
    EXPECT_EQ(run(2, {kKeyLeft, kKeyEnter}), 1);
}

TEST_F(SelectTest, PagingDownStopsAtTheLastPageAndThenAsksForTheNextCard) {
    open(selectDraft(test::numberedLines(50), 8, 20, false));
    EXPECT_EQ(run(0, {kKeyPgDn, kKeyEsc}), -6);
    EXPECT_EQ(v.scrollY, 20);
    EXPECT_EQ(row(0), "line 20 ");
    EXPECT_EQ(run(0, {kKeyPgDn, kKeyPgDn}), -8);
    EXPECT_EQ(v.scrollY, 30);
    EXPECT_EQ(row(19), "line 49 ");
    EXPECT_EQ(pgUpAtTop, 0);
}

TEST_F(SelectTest, PagingUpReachesTheTopAndThenAsksForThePreviousCard) {
    open(selectDraft(test::numberedLines(50), 8, 20, false));
    scrollTo(0, 5);
    EXPECT_EQ(run(0, {kKeyPgUp, kKeyEsc}), -6);
    EXPECT_EQ(v.scrollY, 0);
    EXPECT_EQ(row(0), "line 0  ");
    EXPECT_EQ(pgUpAtTop, 0);
    EXPECT_EQ(run(0, {kKeyPgUp}), -7);
    EXPECT_EQ(pgUpAtTop, 1);

    selectReset();
    scrollTo(0, 5);
    EXPECT_EQ(run(0, {kKeyPad9}), -7);   // keypad 9 never sets the flag
    EXPECT_EQ(pgUpAtTop, 0);
    EXPECT_EQ(run(0, {kKeyPad3}), -8);
}

TEST_F(SelectTest, CommandKeys) {
    open(selectDraft(linkCard({{0, 0, "a"}}, 5, 1), 5, 1, false));
    const std::pair<std::uint16_t, std::int16_t> cases[] = {
        {kKeyEsc, -6},   {0x1071, -6}, {0x1051, -6}, {0x1265, -11}, {0x1970, -3},
        {0x2368, -2}, {kKeyHome, -2},  {0x314E, -4}, {kKeyPad3, -8},  {kKeyPad9, -7},
    };
    for (auto [key, result] : cases) EXPECT_EQ(run(0, {key}), result) << std::hex << key;
}

TEST_F(SelectTest, HotKeysChooseButtonBarLinksAndTableKeysAreNeverHotKeys) {
    CardFileDraft fileDraft = selectDraft(linkCard({{0, 0, "A"}}, 20, 3), 20, 3, true);
    open(fileDraft);
    EXPECT_EQ(run(2, {kAltA}), 0);
    EXPECT_EQ(run(2, {kAltB}), 1);
    // A character code makes it no hot key; other keys are ignored.
    EXPECT_EQ(run(2, {0x1E61, 0x3C00, kKeyEnter}), 2);
    EXPECT_EQ(run(2, {kKeyAltX}), -6);

    // Only the first links of a short hot-key list have hot keys, and a key of
    // the key table (Down, scan code 50h) stays what it is.
    fileDraft.hotKeys = {0x50};
    loadFile(fileDraft);
    ASSERT_EQ(loadCard(0), 0);
    ASSERT_EQ(show(), 0);
    EXPECT_EQ(run(2, {kAltB, kKeyDown, kKeyEnter}), 2);
}

TEST_F(SelectTest, AltXTakesTheWindowOffTheScreenSoClosingLeavesItsImage) {
    machine.fillPattern();
    const std::vector<std::uint8_t> before = machine.snapshot();
    open(selectDraft(linkCard({{0, 0, "A"}}, 20, 3), 20, 3, false));
    const std::vector<std::uint8_t> shown = machine.snapshot();
    EXPECT_EQ(run(0, {kKeyAltX}), -6);
    EXPECT_EQ(machine.snapshot(), before);
    winClose(v.cardWin);
    v.cardWinOpen = 0;
    EXPECT_EQ(machine.snapshot(), shown);
}

TEST_F(SelectTest, WithoutLinksTheArrowsOnlyScrollAndNothingIsHighlighted) {
    open(selectDraft(test::numberedLines(10), 4, 3, false));
    ASSERT_EQ(v.links.count, 0);
    runUntilWaiting(0, {kKeyDown, kKeyRight, kKeyEnter});
    EXPECT_EQ(v.scrollY, 1);
    EXPECT_EQ(v.scrollX, 1);
    EXPECT_EQ(cellsWith(colour(kColSelected)), 0);
    EXPECT_EQ(run(0, {kKeyUp, kKeyLeft, kKeyTab, kKeyShiftTab, kKeyEnter, kKeyEsc}), -6);
    EXPECT_EQ(v.scrollY, 0);
    EXPECT_EQ(v.scrollX, 0);
}

TEST_F(SelectTest, TheSelectionIsHighlightedAndTheOldOneGetsTheLinkColourBack) {
    open(selectDraft(linkCard({{0, 0, "aaa"}, {0, 4, "bbb"}, {1, 2, "cc"}}, 10, 2), 10, 2, false));
    runUntilWaiting(1, {});
    EXPECT_EQ(row(0, 0, 7), "aaa bbb");
    EXPECT_EQ(attr(4, 0), colour(kColSelected));
    EXPECT_EQ(attr(6, 0), colour(kColSelected));
    EXPECT_EQ(cellsWith(colour(kColSelected)), 3);
    runUntilWaiting(1, {kKeyTab});
    EXPECT_EQ(attr(4, 0), colour(kColLink));
    EXPECT_EQ(attr(2, 1), colour(kColSelected));
    EXPECT_EQ(attr(3, 1), colour(kColSelected));
    EXPECT_EQ(cellsWith(colour(kColSelected)), 2);
    EXPECT_EQ(machine.cursorCol(), v.cardWin->inner.left);
    EXPECT_EQ(machine.cursorRow(), v.cardWin->inner.top);
    // Choosing paints the link back too.
    EXPECT_EQ(run(2, {kKeyEnter}), 2);
    EXPECT_EQ(cellsWith(colour(kColSelected)), 0);
}

TEST_F(SelectTest, ALinkCutAtTheLeftEdgeIsPaintedFromTheEdge) {
    open(selectDraft(linkCard({{0, 2, "LINKLINK"}, {0, 14, "R"}}, 30, 1), 10, 1, false));
    scrollTo(4, 0);
    ASSERT_EQ(v.scrollX, 4);
    runUntilWaiting(0, {});
    // Arrows at both edges: "LI" hidden on the left, the link "R" beyond the right.
    EXPECT_EQ(row(0), "\x1BKLINK   \x1A");
    EXPECT_EQ(cellsWith(colour(kColSelected)), 6);   // the arrow takes the link's colours
    EXPECT_EQ(attr(6, 0), colour(kColText));
    // A link whose first column is the last in view counts as visible.
    scrollTo(0, 0);
    EXPECT_EQ(linkVisible(v, 1), 0);   // column 14, area 0-9
    scrollTo(5, 0);
    EXPECT_EQ(linkVisible(v, 1), 1);   // now at column 9
    EXPECT_EQ(linkVisible(v, 0), 1);   // ends at 9, shown at 0-4
    EXPECT_EQ(run(1, {kKeyTab, kKeyTab, kKeyEnter}), 1);
    scrollTo(10, 0);
    EXPECT_EQ(linkVisible(v, 0), 0);   // ends at 9, one column left of the area
    EXPECT_EQ(run(1, {kKeyTab, kKeyEnter}), 1);
}

TEST_F(SelectTest, LinksOutOfViewAreSkipped) {
    // Links on lines 0, 4 and 8; three lines shown.
    open(selectDraft(linkCard({{0, 0, "a"}, {4, 0, "b"}, {8, 0, "c"}}, 5, 10), 5, 3, false));
    scrollTo(0, 3);
    EXPECT_EQ(linkVisible(v, 0), 0);
    EXPECT_EQ(linkVisible(v, 1), 1);
    EXPECT_EQ(run(1, {kKeyTab, kKeyEnter}), 1);   // the only visible link again
    // A start link out of view gives way to the fallback link.
    v.hdr.fallbackLink = 1;
    EXPECT_EQ(run(2, {kKeyEnter}), 1);
}

TEST_F(SelectTest, NoVisibleLinkEndsTheCyclicSearchWithTheSelectionUnchanged) {
    open(selectDraft(linkCard({{0, 0, "a"}, {1, 0, "b"}}, 5, 10), 5, 3, false));
    scrollTo(0, 5);
    v.hdr.fallbackLink = 1;
    // Enter does nothing on a link out of view; after scrolling back it is chosen.
    EXPECT_EQ(run(1, {kKeyTab, kKeyBackspace, kKeySpace, kKeyEnter, kKeyPad8, kKeyPad8, kKeyPad8, kKeyPad8, kKeyEnter}), 1);
    EXPECT_EQ(v.scrollY, 1);
}

TEST_F(SelectTest, AStartAndFallbackBeyondTheTableNameNoLink) {
    open(selectDraft(linkCard({{1, 0, "aa"}, {1, 3, "bb"}, {2, 0, "cc"}}, 6, 8), 6, 3, false));
    v.hdr.fallbackLink = 200;
    runUntilWaiting(77, {kKeyEnter, kKeyLeft, kKeyRight});
    EXPECT_EQ(cellsWith(colour(kColSelected)), 0);
    EXPECT_EQ(v.scrollY, 0);
    // Up and Down have no link to start from: they scroll.
    runUntilWaiting(77, {kKeyDown, kKeyDown});
    EXPECT_EQ(v.scrollY, 2);
    runUntilWaiting(77, {kKeyUp});
    EXPECT_EQ(v.scrollY, 1);
    scrollTo(0, 0);
    // The cyclic moves start at an end of the table.
    EXPECT_EQ(run(77, {kKeyTab, kKeyEnter}), 0);
    EXPECT_EQ(run(77, {kKeyShiftTab, kKeyEnter}), 2);
    v.hdr.fallbackLink = cmdNothing;
    EXPECT_EQ(run(300, {kKeyTab, kKeyEnter}), 0);
    // A fallback inside the table is taken.
    v.hdr.fallbackLink = 1;
    EXPECT_EQ(run(77, {kKeyEnter}), 1);
}

MouseEvent press(int col, int row, std::uint8_t button = 0) {
    return {MouseEvent::Kind::press, button, static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row)};
}
const MouseEvent kWheelUp{MouseEvent::Kind::wheelUp, 0, 40, 12};
const MouseEvent kWheelDown{MouseEvent::Kind::wheelDown, 0, 40, 12};

class MouseSelectTest : public SelectTest {
protected:
    // Runs the mouse reports, then the keys.
    std::int16_t runMouse(std::int16_t start, std::initializer_list<MouseEvent> reports,
                          std::initializer_list<std::uint16_t> keys = {}) {
        for (const MouseEvent& m : reports) machine.pushMouse(m);
        return run(start, keys);
    }
    // The screen cell of interior column col, row of the card window.
    int screenCol(int col) const { return v.cardWin->inner.left + col; }
    int screenRow(int row) const { return v.cardWin->inner.top + row; }
};

TEST_F(MouseSelectTest, AClickOnALinkOrAButtonChoosesItAndElsewhereDoesNothing) {
    // Bar: Home 0-3, Back 7-10 (links 0, 1); card links AAAA on line 2 at 0, BBBB at 9.
    open(selectDraft(linkCard({{2, 0, "AAAA"}, {2, 9, "BBBB"}}, 20, 6), 20, 6, true));
    const int line2 = v.offY + 2;
    EXPECT_EQ(runMouse(0, {press(screenCol(12), screenRow(line2))}), 3);    // inside BBBB
    EXPECT_EQ(runMouse(0, {press(screenCol(9), screenRow(line2))}), 3);     // its first cell
    EXPECT_EQ(runMouse(2, {press(screenCol(10), screenRow(0))}), 1);        // Back's last cell
    // Between links, on the separator, on the frame, outside the window, with
    // the right button, a release: nothing; Enter then takes the selection.
    EXPECT_EQ(runMouse(2,
                       {press(screenCol(6), screenRow(line2)), press(screenCol(5), screenRow(0)),
                        press(screenCol(1), screenRow(1)), press(screenCol(1), screenRow(-1)),
                        press(0, 0), press(screenCol(1), screenRow(line2), 2),
                        {MouseEvent::Kind::release, 0, static_cast<std::uint8_t>(screenCol(1)),
                         static_cast<std::uint8_t>(screenRow(line2))}},
                       {kKeyEnter}),
              2);
}

TEST_F(MouseSelectTest, OnlyTheShownPartOfAScrolledLinkCanBeClicked) {
    open(selectDraft(linkCard({{0, 2, "LINKLINK"}, {5, 0, "down"}}, 30, 6), 10, 3, false));
    scrollTo(4, 0);   // LINKLINK shown as NKLINK at columns 0-5
    EXPECT_EQ(runMouse(1, {press(screenCol(0), screenRow(0))}), 0);
    EXPECT_EQ(runMouse(1, {press(screenCol(6), screenRow(0))}, {kKeyEsc}), -6);
    // A link on a line out of view is not where its line would be.
    EXPECT_EQ(linkAtCell(v, screenCol(0), screenRow(5)), -1);
}

TEST_F(MouseSelectTest, TheWheelScrollsThreeLinesAndTurnsThePageAtTheEnds) {
    open(selectDraft(test::numberedLines(25), 8, 20, false));
    EXPECT_EQ(runMouse(0, {kWheelDown}, {kKeyEsc}), -6);
    EXPECT_EQ(v.scrollY, 3);
    EXPECT_EQ(row(0), "line 3  ");
    // Three lines at most: the last page is reached at 5.
    EXPECT_EQ(runMouse(0, {kWheelDown}, {kKeyEsc}), -6);
    EXPECT_EQ(v.scrollY, 5);
    EXPECT_EQ(row(19), "line 24 ");
    EXPECT_EQ(runMouse(0, {kWheelDown}), -8);
    EXPECT_EQ(runMouse(0, {kWheelUp, kWheelUp}, {kKeyEsc}), -6);
    EXPECT_EQ(v.scrollY, 0);
    EXPECT_EQ(pgUpAtTop, 0);
    EXPECT_EQ(runMouse(0, {kWheelUp}), -7);
    EXPECT_EQ(pgUpAtTop, 1);
}

TEST_F(MouseSelectTest, KeyWaitPassesMouseReportsOver) {
    machine.pushMouse(kWheelDown);
    machine.pushKey(kKeyEnter);
    EXPECT_EQ(keyWait(1), kKeyEnter);
    EXPECT_EQ(machine.keysLeft(), 0u);
}

}  // namespace
}  // namespace lv
