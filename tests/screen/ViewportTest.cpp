/*
 * Checks rectangles, the viewport with its relative cursor and text output, and the drawing of
 * frames and filled areas. vpSet makes a rectangle the shared viewport, and later vp calls take
 * positions relative to its corner and stay inside it. drawFrame and fillRect are given screen
 * coordinates instead. Many tests first fill the screen with dots or a pattern, so that a write
 * outside the intended cells shows up.
 */
#include "screen/Viewport.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/Frame.h"
#include "screen/Video.h"
#include "support/screen/ScreenFixture.h"

namespace lv {
namespace {

class ViewportTest : public ScreenFixture {
protected:
    void useViewport(std::uint8_t left, std::uint8_t top, std::uint8_t width, std::uint8_t height) {
        Rect r;
        rectSet(r, left, top, width, height);
        vpSet(r);
    }
};

TEST_F(ViewportTest, RectSetFillsEveryFieldIn16Bits) {
    Rect r;
    // The right and bottom edges are inclusive: 10 + 20 - 1 = 29 and 5 + 5 - 1 = 9.
    rectSet(r, 10, 5, 20, 5);
    EXPECT_EQ(r.right, 29);
    EXPECT_EQ(r.bottom, 9);
    Rect c;
    rectCopy(c, r);
    EXPECT_EQ(c.left, 10);
    EXPECT_EQ(c.height, 5);
    rectSet(r, 250, 0, 10, 1);
    EXPECT_EQ(r.right, 259);   // a screen may be wider than 255 cells
    // 65530 + 10 - 1 = 65539, which leaves 3 after taking off 65536.
    rectSet(r, 0xFFFA, 0, 10, 1);
    EXPECT_EQ(r.right, 3);     // wraps as 16 bits
    EXPECT_EQ(viewport.right, 79);   // starts as the whole screen
    EXPECT_EQ(viewport.bottom, 24);
}

TEST_F(ViewportTest, CursorIsRelativeAndClampedIntoTheViewport) {
    useViewport(10, 5, 20, 5);
    // The viewport covers columns 10 to 29 and rows 5 to 9, so -5 is held at column 10 and 99 at
    // row 9.
    vpSetCursor(-5, 99);
    EXPECT_EQ(machine.cursorCol(), 10);
    EXPECT_EQ(machine.cursorRow(), 9);
    vpSetCursor(3, 2);
    std::int16_t col = -1, row = -1;
    vpGetCursor(col, row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 2);
    machine.setCursorPos(30, 7);   // right of the viewport, on one of its rows
    vpGetCursor(col, row);
    // A cursor to the right of the viewport reads as column 0, not as the nearest column 19, while
    // its row is still reported.
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 2);
    machine.setCursorPos(12, 4);   // above it
    vpGetCursor(col, row);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 0);
}

TEST_F(ViewportTest, ClearFillsOnlyTheViewportAndHomesTheCursor) {
    machine.fillScreen('.', 0x07);
    useViewport(10, 5, 20, 5);
    machine.setCursorPos(20, 8);
    vpClear('#', 0x1E);
    // Reads one cell beyond both sides as well, to show that the fill stops at the edges.
    EXPECT_EQ(machine.rowText(5, 9, 22), "." + std::string(20, '#') + ".");
    EXPECT_EQ(machine.rowText(9, 10, 20), std::string(20, '#'));
    EXPECT_EQ(machine.rowText(10, 10, 20), std::string(20, '.'));
    EXPECT_EQ(machine.rowText(4, 10, 20), std::string(20, '.'));
    EXPECT_EQ(machine.attrAt(29, 9), 0x1E);
    EXPECT_EQ(machine.cursorCol(), 10);
    EXPECT_EQ(machine.cursorRow(), 5);
}

TEST_F(ViewportTest, CentredText) {
    useViewport(10, 5, 20, 5);
    // The last relative column is 19, so the text starts at (19 - 5) / 2 = 7, which is column 17
    // on the screen.
    vpWrite(kCentre, 0, "Error", 0x1F, 80, false);
    EXPECT_EQ(machine.rowText(5, 16, 7), " Error ");
    EXPECT_EQ(machine.attrAt(17, 5), 0x1F);
    EXPECT_EQ(machine.attrAt(21, 5), 0x1F);
    EXPECT_EQ(machine.attrAt(22, 5), 0x07);
    EXPECT_EQ(machine.cursorCol(), 0);   // no move

    vpWrite(kCentre, kCentre, "Mid", 0x1F, 80, false);
    EXPECT_EQ(machine.rowText(7, 18, 3), "Mid");   // row 5 + 4 / 2, column (19 - 3) / 2 = 8

    useViewport(0, 0, 10, 4);
    // An even height shows how the centre row is found: four rows give 3 / 2 = 1, not 4 / 2 = 2.
    vpWrite(0, kCentre, "R", 0x1F, 1, false);
    EXPECT_EQ(machine.charAt(0, 1), 'R');   // 3 / 2

    // Wider than the viewport: starts at its left and is cut at its right.
    useViewport(10, 5, 20, 5);
    vpWrite(kCentre, 1, "0123456789abcdefghijKLMN", 0x1F, 80, true);
    EXPECT_EQ(machine.rowText(6, 9, 22), " 0123456789abcdefghij ");
    EXPECT_EQ(machine.cursorCol(), 30);
}

TEST_F(ViewportTest, RepetitionKeepsAttributesWithAttributeZero) {
    machine.fillPattern(4);
    auto before = machine.snapshot();
    useViewport(20, 3, 40, 10);
    // A negative count repeats the character that many times, here clipped from 80 to the 40
    // columns of the viewport. Attribute 0 leaves the colours on the screen as they are.
    vpWrite(0, 1, "\xC4", 0, -80, true);
    EXPECT_EQ(machine.rowText(4, 20, 40), std::string(40, '\xC4'));
    for (int x = 0; x < 80; ++x) EXPECT_EQ(machine.attrAt(x, 4), before[4 * 160 + x * 2 + 1]);
    EXPECT_EQ(machine.charAt(19, 4), before[4 * 160 + 19 * 2]);
    EXPECT_EQ(machine.charAt(60, 4), before[4 * 160 + 60 * 2]);
    EXPECT_EQ(machine.cursorCol(), 60);   // one right of the viewport
    EXPECT_EQ(machine.cursorRow(), 4);

    vpWrite(2, 2, "=", 0x5A, -3, false);
    EXPECT_EQ(machine.rowText(5, 22, 3), "===");
    EXPECT_EQ(machine.attrAt(24, 5), 0x5A);
    EXPECT_NE(machine.charAt(25, 5), '=');

    vpWrite(0, 3, "=", 0x5A, 3, false);   // positive count: ordinary text
    // For ordinary text the count is an upper limit, so a single = is written.
    EXPECT_EQ(machine.charAt(20, 6), '=');
    EXPECT_NE(machine.charAt(21, 6), '=');
}

TEST_F(ViewportTest, AttributePaintingAndPartialText) {
    machine.fillPattern(6);
    auto before = machine.snapshot();
    // Empty text with a count paints attributes alone, here in columns 5 to 14. In this form 0 is
    // a colour and not the sign to keep the old one.
    vpWrite(5, 2, "", 0x70, 10, false);
    for (int x = 0; x < 80; ++x) {
        EXPECT_EQ(machine.charAt(x, 2), before[2 * 160 + x * 2]);
        EXPECT_EQ(machine.attrAt(x, 2), x >= 5 && x < 15 ? 0x70 : before[2 * 160 + x * 2 + 1]);
    }
    vpWrite(0, 3, "", 0, 2, false);   // attribute 0 is painted too
    EXPECT_EQ(machine.attrAt(1, 3), 0);

    machine.fillPattern(6);
    vpWrite(0, 0, "Error", 0, 2, true);
    EXPECT_EQ(machine.rowText(0, 0, 2), "Er");
    // Byte 4 of the snapshot is the character in column 2, the first one past the count.
    EXPECT_EQ(machine.charAt(2, 0), before[4]);
    EXPECT_EQ(machine.attrAt(0, 0), before[1]);
    EXPECT_EQ(machine.cursorCol(), 2);
    EXPECT_EQ(machine.cursorRow(), 0);
}

TEST_F(ViewportTest, AtCursorClippingAndNothingOutsideTheViewport) {
    useViewport(10, 5, 20, 5);
    // This is column 25 of row 8 on the screen, which leaves room for five characters.
    vpSetCursor(15, 3);
    vpWrite(kAtCursor, kAtCursor, "abcdefgh", 0x2F, 80, true);
    EXPECT_EQ(machine.rowText(8, 25, 6), "abcde ");   // cut at column 29
    EXPECT_EQ(machine.cursorCol(), 30);
    EXPECT_EQ(machine.cursorRow(), 8);

    machine.fillPattern(8);
    auto before = machine.snapshot();
    vpWrite(0, 0, "text", 0x2F, 0, true);   // count 0 writes nothing
    vpWrite(0, 5, "below", 0x2F, 80, true);
    vpWrite(0, -1, "above", 0x2F, 80, true);
    // Text that starts left of the viewport is dropped whole, not cut to the part that would be
    // visible. -1 is a plain position here and is not taken for kCentre.
    vpWrite(-1, 0, "left", 0x2F, 80, true);
    vpWrite(20, 0, "right", 0x2F, 80, false);
    EXPECT_EQ(machine.snapshot(), before);
}

struct FrameCase {
    int style;
    const char* top;
    // Two characters: the left and the right border of a middle row.
    const char* middleEnds;
    const char* bottom;
};

TEST_F(ViewportTest, FourFrameStyles) {
    const FrameCase cases[] = {
        {1, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3\xB3", "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"},
        {2, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB", "\xBA\xBA", "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC"},
        {3, "          ", "  ", "          "},
        {4, "\xDA--------\xBF", "||", "\xC0--------\xD9"},
        {7, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF", "\xB3\xB3", "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9"},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.style);
        machine.fillScreen('.', 0x07);
        // The frame covers columns 5 to 14 and rows 2 to 4, so reading 12 cells from column 4
        // takes in one neighbour on both sides. Style 7 comes out like style 1, and the inside
        // keeps its dots and attribute 0x07.
        drawFrame(5, 2, 10, 3, static_cast<std::int16_t>(c.style), 0x3E);
        EXPECT_EQ(machine.rowText(2, 4, 12), std::string(".") + c.top + ".");
        EXPECT_EQ(machine.rowText(3, 4, 12),
                  std::string(".") + c.middleEnds[0] + "........" + c.middleEnds[1] + ".");
        EXPECT_EQ(machine.rowText(4, 4, 12), std::string(".") + c.bottom + ".");
        EXPECT_EQ(machine.rowText(1, 4, 12), std::string(12, '.'));
        EXPECT_EQ(machine.rowText(5, 4, 12), std::string(12, '.'));
        EXPECT_EQ(machine.attrAt(5, 3), 0x3E);
        EXPECT_EQ(machine.attrAt(14, 4), 0x3E);
        EXPECT_EQ(machine.attrAt(6, 3), 0x07);
    }
}

TEST_F(ViewportTest, FramesThatCannotBeDrawnDrawNothing) {
    machine.fillPattern(9);
    auto before = machine.snapshot();
    // A style of 0 or less, a side shorter than 2 and a frame that leaves the screen are refused
    // whole: 75 + 6 - 1 = 80 is one column too far and 23 + 3 - 1 = 25 one row too far.
    drawFrame(0, 0, 10, 5, 0, 0x3E);
    drawFrame(0, 0, 10, 5, -1, 0x3E);
    drawFrame(0, 0, 1, 5, 1, 0x3E);
    drawFrame(0, 0, 5, 1, 1, 0x3E);
    drawFrame(75, 0, 6, 3, 1, 0x3E);
    drawFrame(0, 23, 6, 3, 1, 0x3E);
    drawFrame(-1, 0, 6, 3, 1, 0x3E);
    EXPECT_EQ(machine.snapshot(), before);
    drawFrame(78, 23, 2, 2, 1, 0x3E);   // the smallest: four corners
    EXPECT_EQ(machine.rowText(23, 78, 2), "\xDA\xBF");
    EXPECT_EQ(machine.rowText(24, 78, 2), "\xC0\xD9");
}

TEST_F(ViewportTest, FillRectStaysOnTheScreen) {
    machine.fillScreen('.', 0x07);
    Rect r;
    // The rectangle would reach column 84 and row 27. Unlike a frame it is clipped, so the part up
    // to column 79 and row 24 is filled.
    rectSet(r, 75, 23, 10, 5);
    fillRect(r, '#', 0x70);
    EXPECT_EQ(machine.rowText(23, 74, 6), ".#####");
    EXPECT_EQ(machine.rowText(24, 74, 6), ".#####");
    EXPECT_EQ(machine.rowText(22, 74, 6), "......");
    rectSet(r, 0, 0, 0, 0);   // bottom wraps to 255: still nothing
    fillRect(r, '#', 0x70);
    EXPECT_EQ(machine.rowText(0, 0, 3), "...");
}

}  // namespace
}  // namespace lv
