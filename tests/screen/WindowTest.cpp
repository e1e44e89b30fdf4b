/*
 * Checks how windows are sized, placed, drawn, selected, raised, exchanged and closed on a
 * simulated machine. The fixture fills the screen with a pattern and places the cursor before
 * winStart, because the root window takes over the cursor and the colour under it. Opened windows
 * are linked above that root, and the newest becomes top and current. The tests compare the window
 * records and the viewport with the cells and the cursor the machine really shows. Where heapInUse
 * is expected to be zero, the test must first have closed every window it opened.
 */
#include "screen/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "screen/Video.h"
#include "screen/Viewport.h"
#include "support/screen/ScreenFixture.h"

namespace lv {
namespace {

// The first three show up in the expected attributes below: 0x1F on the frame, 0x17 on the blank
// interior and 0x1E on the title.
constexpr ColourSet kColours{0x1F, 0x17, 0x1E, 0x70, 0x1B, 0x00, 0x00};
constexpr std::uint16_t kFramed = 0x0101;   // single frame, save-under

class WindowTest : public ScreenFixture {
protected:
    void SetUp() override {
        machine.fillPattern(11);
        machine.setCursorPos(12, 7);
        winStart();
    }
};

TEST_F(WindowTest, StartMakesTheScreenTheRootWindow) {
    ASSERT_NE(winStack.root, nullptr);
    EXPECT_EQ(winStack.bottom, winStack.root);
    EXPECT_EQ(winStack.top, winStack.root);
    EXPECT_EQ(winStack.current, winStack.root);
    EXPECT_STREQ(winStack.root->title, "base");
    EXPECT_EQ(winStack.root->outer.width, 80);
    EXPECT_EQ(winStack.root->inner.bottom, 24);
    EXPECT_EQ(winStack.root->flags, 0);
    EXPECT_EQ(winStack.root->saveBuf, nullptr);
    EXPECT_EQ(winStack.root->curCol, 12);
    EXPECT_EQ(winStack.root->curRow, 7);
    // The root keeps its preset colours except for the text colour, which winStart reads from the
    // cell under the cursor at 12, 7.
    ColourSet expected = winStack.rootColours;
    expected[kColText] = machine.attrAt(12, 7);
    EXPECT_EQ(winStack.root->colours, expected);
    EXPECT_EQ(winStack.errorColours, (ColourSet{0x4F, 0x4F, 0x40, 0x04, 0x40, 0x4F, 0x70}));
}

TEST_F(WindowTest, StartInMonochromeTakesTheMonochromeErrorColours) {
    // SetUp has already started the stack in the first video mode, so it is taken down before the
    // mode changes. winStart then finds the new mode, returns it and chooses screen base and error
    // colours by it.
    winReset();
    machine.setVideoMode(7);
    EXPECT_EQ(winStart(), 7);
    EXPECT_EQ(video.screenBase, machine.segment(kMonoSegment));
    EXPECT_EQ(winStack.errorColours, (ColourSet{0x70, 0x70, 0x70, 0x0F, 0x70, 0x70, 0x07}));
}

// Negative positions are codes: -3 centres, -2 takes the cursor's position and other negative
// values give 0. The size is settled first, because centring and the move onto the screen depend
// on it.
TEST_F(WindowTest, SizeAndPlacementRules) {
    struct Case {
        std::int16_t x, y, w, h;
        std::uint16_t flags;
        std::uint8_t cursorCol, cursorRow;
        int left, top, width, height;
    };
    // Centring rounds down: width 21 gives (80 - 21) / 2 = 29 and height 5 gives (25 - 5) / 2 =
    // 10. A window 10 wide at cursor column 75 would end at column 84, so it moves left to 70.
    const Case cases[] = {
        {5, 5, 2, 2, 0x0101, 0, 0, 5, 5, 3, 3},        // framed: at least 3 x 3
        {5, 5, 0, 0, 0x0100, 0, 0, 5, 5, 1, 1},        // frameless: at least 1 x 1
        {5, 5, -7, 1, 0x0100, 0, 0, 5, 5, 1, 1},
        {0, 0, 100, 30, 0x0101, 0, 0, 0, 0, 80, 25},   // cut to the screen
        {-3, 2, 20, 3, 0x0101, 0, 0, 30, 2, 20, 3},    // centred
        {-3, 2, 21, 3, 0x0101, 0, 0, 29, 2, 21, 3},
        {2, -3, 10, 5, 0x0101, 0, 0, 2, 10, 10, 5},
        {-3, -3, 80, 25, 0x0101, 0, 0, 0, 0, 80, 25},
        {-2, -2, 10, 4, 0x0101, 75, 3, 70, 3, 10, 4},  // at the cursor, moved onto the screen
        {-2, -2, 4, 4, 0x0101, 20, 24, 20, 21, 4, 4},
        {-1, -5, 4, 4, 0x0101, 20, 20, 0, 0, 4, 4},    // any other negative: 0
        {78, 23, 5, 5, 0x0101, 0, 0, 75, 20, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.w << "x" << c.h);
        // Must come before winOpen, which reads the cursor for position -2.
        machine.setCursorPos(c.cursorCol, c.cursorRow);
        Window* w = winOpen(c.x, c.y, c.w, c.h, "t", c.flags, kColours);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->outer.left, c.left);
        EXPECT_EQ(w->outer.top, c.top);
        EXPECT_EQ(w->outer.width, c.width);
        EXPECT_EQ(w->outer.height, c.height);
        // right and bottom are the last cells inside the window, not the first beyond it, hence
        // the - 1.
        EXPECT_EQ(w->outer.right, c.left + c.width - 1);
        EXPECT_EQ(w->saveRect.bottom, c.top + c.height - 1);
        // The low four bits of the flags choose the frame style and 0 means no frame. A frame
        // takes one cell on each side, so an outer width of 80 leaves 78 inside.
        int frame = (c.flags & 0x0F) ? 1 : 0;
        EXPECT_EQ(w->inner.left, c.left + frame);
        EXPECT_EQ(w->inner.width, c.width - 2 * frame);
        EXPECT_EQ(w->inner.height, c.height - 2 * frame);
        winClose(w);
    }
    EXPECT_EQ(machine.heapInUse(), 0u);
}

TEST_F(WindowTest, OpenDrawsFrameTitleAndBlankInteriorAndHomesTheCursor) {
    Window* w = winOpen(10, 4, 20, 5, "Help", kFramed, kColours);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(winStack.top, w);
    EXPECT_EQ(winStack.current, w);
    EXPECT_EQ(w->prev, winStack.root);
    EXPECT_EQ(winStack.root->next, w);
    EXPECT_EQ(w->colours, kColours);
    // room 16, title 4: from column 10 + 2 + 6
    EXPECT_EQ(machine.rowText(4, 10, 20), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4Help\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    // The title fills columns 18 to 21. Its first cell and the frame cell before it pin down where
    // the title colour starts.
    EXPECT_EQ(machine.attrAt(18, 4), 0x1E);
    EXPECT_EQ(machine.attrAt(17, 4), 0x1F);
    EXPECT_EQ(machine.rowText(5, 10, 20), "\xB3" + std::string(18, ' ') + "\xB3");
    EXPECT_EQ(machine.attrAt(11, 5), 0x17);
    EXPECT_EQ(machine.rowText(8, 10, 20), "\xC0" + std::string(18, '\xC4') + "\xD9");
    EXPECT_EQ(machine.cursorCol(), 11);
    EXPECT_EQ(machine.cursorRow(), 5);
    // The viewport is the interior in screen coordinates with its last cells included: a window 20
    // wide at column 10 gives columns 11 to 28.
    EXPECT_EQ(viewport.left, 11);
    EXPECT_EQ(viewport.right, 28);
    EXPECT_EQ(viewport.bottom, 7);
    // The title is the window's own copy.
    char title[] = "Temp";
    Window* t = winOpen(0, 0, 10, 3, title, kFramed, kColours);
    std::strcpy(title, "XXXX");
    EXPECT_STREQ(t->title, "Temp");
    winClose(t);
    winClose(w);
}

// The title has room for the width less 4, since each corner keeps one line cell beside it. Width
// 5 leaves room for one character and width 4 for none.
TEST_F(WindowTest, LongTitlesAreCutAndNarrowFramesShowNone) {
    struct Case {
        std::int16_t width;
        const char* title;
        const char* topRow;
    };
    const Case cases[] = {
        {10, "ABCDEFGHIJKL", "\xDA\xC4" "ABCDEF" "\xC4\xBF"},
        {10, "ABCDEF", "\xDA\xC4" "ABCDEF" "\xC4\xBF"},
        {10, "ABC", "\xDA\xC4\xC4" "ABC" "\xC4\xC4\xC4\xBF"},   // (6 - 3) / 2 = 1
        {5, "ABC", "\xDA\xC4" "A" "\xC4\xBF"},
        {4, "ABC", "\xDA\xC4\xC4\xBF"},
        {3, "ABC", "\xDA\xC4\xBF"},
        {10, "", "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Window* w = winOpen(40, 10, c.width, 3, c.title, kFramed, kColours);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(machine.rowText(10, 40, c.width), c.topRow);
        winClose(w);
    }
}

TEST_F(WindowTest, DrawWithOwnOrGivenValues) {
    Window* w = winOpen(10, 4, 12, 4, "T", kFramed, kColours);
    vpWrite(0, 0, "keep me", 0, 80, false);
    // In these arguments 0 stands for the window's own style or attribute, and 0xFF as the
    // interior attribute leaves the interior unpainted, so the text survives.
    winDraw(w, 0, 0, 0xFF, 0);   // frame and title again, interior left alone
    EXPECT_EQ(machine.rowText(5, 11, 7), "keep me");
    // Given values replace the window's own for this drawing. Style 2 is the double frame, whose
    // upper left corner is 0xC9 in code page 437, and painting the interior in 0x2A wipes the
    // text.
    winDraw(w, 2, 0x4E, 0x2A, 0x5B);
    EXPECT_EQ(machine.charAt(10, 4), 0xC9);
    EXPECT_EQ(machine.attrAt(10, 4), 0x4E);
    EXPECT_EQ(machine.attrAt(15, 4), 0x5B);   // the title
    EXPECT_EQ(machine.rowText(5, 11, 7), "       ");
    EXPECT_EQ(machine.attrAt(11, 5), 0x2A);
    winClose(w);

    // Without a frame of its own no style argument draws one.
    machine.fillPattern(12);
    Window* bare = winOpen(10, 4, 12, 4, "T", 0x0100, kColours);
    // The given style 1 only replaces the style of a window that has a frame. Here the corner cell
    // belongs to the interior and is blanked in the window's text colour.
    winDraw(bare, 1, 0, 0, 0);
    EXPECT_EQ(machine.rowText(4, 10, 12), std::string(12, ' '));
    EXPECT_EQ(machine.attrAt(10, 4), 0x17);
    winClose(bare);
}

// Edges count as part of a window: columns 0 to 9 meet a window that starts at column 9, but not
// one that starts at column 10. Each pair is asked both ways round, as the answer may not depend
// on the order.
TEST_F(WindowTest, OverlapIsAnyCommonCell) {
    struct Case {
        int ax, ay, aw, ah, bx, by, bw, bh, expected;
    };
    const Case cases[] = {
        {0, 0, 10, 5, 9, 4, 5, 5, 1},    // one corner cell
        {0, 0, 10, 5, 10, 0, 5, 5, 0},   // side by side
        {0, 0, 10, 5, 0, 5, 10, 5, 0},   // one above the other
        {0, 0, 80, 25, 30, 10, 5, 5, 1}, // one inside the other
        {20, 0, 5, 25, 0, 10, 80, 2, 1}, // crossing
    };
    for (const Case& c : cases) {
        // The windows are frameless because a frame would raise the crossing window from 2 rows to
        // the framed minimum of 3.
        Window* a = winOpen(static_cast<std::int16_t>(c.ax), static_cast<std::int16_t>(c.ay),
                            static_cast<std::int16_t>(c.aw), static_cast<std::int16_t>(c.ah), "", 0x0100, kColours);
        Window* b = winOpen(static_cast<std::int16_t>(c.bx), static_cast<std::int16_t>(c.by),
                            static_cast<std::int16_t>(c.bw), static_cast<std::int16_t>(c.bh), "", 0x0100, kColours);
        EXPECT_EQ(winOverlap(a, b), c.expected);
        EXPECT_EQ(winOverlap(b, a), c.expected);
        // A window does not overlap itself, although its cells are all common. This is a case of
        // its own that a plain comparison of rectangles would answer with 1.
        EXPECT_EQ(winOverlap(a, a), 0);
        winClose(b);
        winClose(a);
    }
}

TEST_F(WindowTest, CloseGivesBackExactlyTheCellsAndTheCursor) {
    auto before = machine.snapshot();
    Window* w = winOpen(-3, -3, 30, 8, "Card", kFramed, kColours);
    vpWrite(0, 0, "inside", 0x1A, 80, true);
    // Moves the cursor away from home, so the 12, 7 expected after closing can only come from what
    // the root window stored.
    vpSetCursor(4, 2);
    winClose(w);
    EXPECT_EQ(machine.snapshot(), before);
    EXPECT_EQ(machine.cursorCol(), 12);
    EXPECT_EQ(machine.cursorRow(), 7);
    EXPECT_EQ(winStack.current, winStack.root);
    EXPECT_EQ(winStack.top, winStack.root);
    EXPECT_EQ(winStack.root->next, nullptr);
    EXPECT_EQ(viewport.width, 80);
    EXPECT_EQ(machine.heapInUse(), 0u);
}

// Cursors are kept relative to the interior. A's starts at 1, 1, so its 3, 1 is screen position 4,
// 2; B's starts at 11, 4, so its 2, 0 is 13, 4.
TEST_F(WindowTest, EachWindowKeepsItsCursor) {
    Window* a = winOpen(0, 0, 20, 6, "A", kFramed, kColours);
    vpSetCursor(3, 1);
    Window* b = winOpen(10, 3, 20, 6, "B", kFramed, kColours);
    vpSetCursor(2, 0);
    winRaise(a);
    EXPECT_EQ(machine.cursorCol(), 4);
    EXPECT_EQ(machine.cursorRow(), 2);
    winRaise(b);
    EXPECT_EQ(machine.cursorCol(), 13);
    EXPECT_EQ(machine.cursorRow(), 4);
    winClose(b);
    // Closing the current window hands over to the window below it, with that window's stored
    // cursor.
    EXPECT_EQ(winStack.current, a);
    EXPECT_EQ(machine.cursorCol(), 4);
    winClose(a);
    EXPECT_EQ(machine.cursorCol(), 12);
    EXPECT_EQ(machine.cursorRow(), 7);
}

TEST_F(WindowTest, SelectStoresTheLeavingCursorAndClampsTheArriving) {
    Window* a = winOpen(0, 0, 20, 6, "A", kFramed, kColours);
    Window* b = winOpen(40, 10, 20, 6, "B", kFramed, kColours);
    // A's interior is 18 columns wide, so 50 is cut to 17, which is screen column 18, and row -4
    // becomes 0, which is screen row 1.
    a->curCol = 50;   // beyond A's interior
    a->curRow = -4;
    // B's interior starts at 41, 11, so leaving B with the cursor here stores 4, 1.
    machine.setCursorPos(45, 12);
    winSelect(a);
    EXPECT_EQ(b->curCol, 4);
    EXPECT_EQ(b->curRow, 1);
    EXPECT_EQ(machine.cursorCol(), 18);
    EXPECT_EQ(machine.cursorRow(), 1);
    machine.setCursorPos(70, 20);   // outside A: stored as 0, 0
    winSelect(b);
    EXPECT_EQ(a->curCol, 0);
    EXPECT_EQ(a->curRow, 0);
    winClose(b);
    winClose(a);
}

TEST_F(WindowTest, RaisingTheTopWindowChangesNothing) {
    winOpen(0, 0, 20, 6, "A", kFramed, kColours);
    Window* b = winOpen(10, 3, 20, 6, "B", kFramed, kColours);
    vpSetCursor(5, 3);
    machine.setCursorPos(70, 20);   // even a cursor outside the window stays
    auto screen = machine.snapshot();
    std::int16_t col = b->curCol;
    // Raising the top window must return before any selecting is done: storing the cursor would
    // turn 70, 20 into 0, 0 and setting it would move it into B.
    winRaise(b);
    EXPECT_EQ(machine.snapshot(), screen);
    EXPECT_EQ(machine.cursorCol(), 70);
    EXPECT_EQ(machine.cursorRow(), 20);
    EXPECT_EQ(b->curCol, col);
    EXPECT_EQ(winStack.current, b);
}

TEST_F(WindowTest, CloseWithoutSaveUnderLeavesTheImage) {
    auto before = machine.snapshot();
    // Flag 0x0100 is missing, so no buffer is allocated and winClose has no cells to put back. The
    // record is still unlinked and freed.
    Window* w = winOpen(5, 5, 10, 4, "No", 0x0001, kColours);
    EXPECT_EQ(w->saveBuf, nullptr);
    auto image = machine.snapshot();
    EXPECT_NE(image, before);
    winClose(w);
    EXPECT_EQ(machine.snapshot(), image);
    EXPECT_EQ(winStack.current, winStack.root);
    EXPECT_EQ(machine.heapInUse(), 0u);
}

TEST_F(WindowTest, ExchangeTakesTheWindowOffAndCloseLeavesItsImage) {
    auto before = machine.snapshot();
    Window* w = winOpen(-3, -3, 30, 8, "Card", kFramed, kColours);
    vpWrite(0, 0, "last card", 0, 80, true);
    auto image = machine.snapshot();
    // Swaps the screen cells with the save buffer, so the buffer now holds the window's image. A
    // second call swaps them back, and the pairs of calls cancel out.
    winExchange(w);
    EXPECT_EQ(machine.snapshot(), before);
    winExchange(w);
    EXPECT_EQ(machine.snapshot(), image);
    // After this third exchange the buffer holds the card, and the exchange inside winClose brings
    // it to the screen instead of the cells below.
    winExchange(w);
    winClose(w);   // exchanges back: the card stays on the screen
    EXPECT_EQ(machine.snapshot(), image);
    EXPECT_EQ(machine.heapInUse(), 0u);
}

TEST_F(WindowTest, RunningOutOfMemoryLeavesEverythingAsItWas) {
    Window* a = winOpen(0, 0, 20, 6, "A", kFramed, kColours);
    vpSetCursor(3, 2);
    auto screen = machine.snapshot();
    std::size_t inUse = machine.heapInUse();
    for (unsigned failing : {0u, 2u}) {   // the record, then the save buffer after the title
        SCOPED_TRACE(failing);
        // The argument is how many allocations still succeed before one fails: 0 refuses the
        // record and 2 the save buffer. In the second case the record and title already obtained
        // must be given back.
        machine.failAllocAfter(failing);
        EXPECT_EQ(winOpen(10, 3, 20, 6, "B", kFramed, kColours), nullptr);
        EXPECT_EQ(winStack.top, a);
        EXPECT_EQ(winStack.current, a);
        EXPECT_EQ(a->next, nullptr);
        EXPECT_EQ(viewport.left, 1);
        EXPECT_EQ(machine.cursorCol(), 4);
        EXPECT_EQ(machine.cursorRow(), 3);
        EXPECT_EQ(machine.snapshot(), screen);
        EXPECT_EQ(machine.heapInUse(), inUse);
    }
    // A limit equal to what is in use refuses any further allocation; the largest size_t, written
    // as -1, lifts it again.
    machine.heapLimit(inUse);
    EXPECT_EQ(winOpen(10, 3, 20, 6, "B", kFramed, kColours), nullptr);
    machine.heapLimit(static_cast<std::size_t>(-1));

    // Without memory for the title the window opens untitled.
    machine.failAllocAfter(1);
    Window* b = winOpen(10, 3, 20, 6, "B", kFramed, kColours);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->title, nullptr);
    EXPECT_EQ(machine.rowText(3, 10, 20), "\xDA" + std::string(18, '\xC4') + "\xBF");
    winClose(b);
    winClose(a);
    EXPECT_EQ(machine.heapInUse(), 0u);
    EXPECT_NE(machine.snapshot(), screen);
}

TEST_F(WindowTest, RootNullAndForeignWindowsAreLeftAlone) {
    Window* a = winOpen(0, 0, 20, 6, "A", kFramed, kColours);
    auto screen = machine.snapshot();
    // This window was never linked into the stack and lives in the test's own frame, so winClose
    // must neither unlink nor free it.
    Window stranger;
    winClose(winStack.root);
    winRaise(winStack.root);
    winClose(nullptr);
    winRaise(nullptr);
    winClose(&stranger);
    EXPECT_EQ(winStack.top, a);
    EXPECT_EQ(winStack.bottom, winStack.root);
    EXPECT_EQ(winStack.current, a);
    EXPECT_EQ(machine.snapshot(), screen);
    winClose(a);
}

}  // namespace
}  // namespace lv
