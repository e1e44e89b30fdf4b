#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/internal/PaneCapture.h"

namespace lv {
namespace {

struct Cells {
    std::vector<std::uint8_t> c = std::vector<std::uint8_t>(80 * 25 * 2);
    std::uint8_t ch(int x, int y) const { return c[(y * 80 + x) * 2]; }
    std::uint8_t attr(int x, int y) const { return c[(y * 80 + x) * 2 + 1]; }
    std::string text(int y, int x, int n) const {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>(ch(x + i, y));
        return s;
    }
};

// As tmux capture-pane -p -e -N prints a pane (colours carry over line ends).
const char kCapture[] =
    "plain \x1b[31mred\x1b[39m \x1b[1m\x1b[34mbold\x1b[0m\x1b[39m\x1b[49m \x1b[33m\x1b[44myb\x1b[39m\x1b[49m \x1b[7mrev\n"
    "\x1b[0m\x1b[38;5;196m\x1b[49mc256\x1b[39m \x1b[38;2;10;200;30mrgb\x1b[39m \xc3\xa9\xe2\x94\x80 \xe4\xb8\xad" "x\n"
    "\x1b[42m   \x1b[0m\n";

TEST(PaneCapture, TextAndColoursBecomeCells) {
    Cells s;
    parsePaneCapture(kCapture, 0, 0, s.c.data());
    EXPECT_EQ(s.text(0, 0, 6), "plain ");
    EXPECT_EQ(s.attr(0, 0), 0x07);                      // default colours: the normal attribute
    EXPECT_EQ(s.attr(6, 0), 0x04);                      // ANSI red is CGA red 4
    EXPECT_EQ(s.attr(10, 0), 0x09);                     // bold blue: bright blue
    EXPECT_EQ(s.attr(15, 0), 0x16);                     // ANSI yellow (CGA brown) on blue
    EXPECT_EQ(s.attr(18, 0), 0x70);                     // reverse
    EXPECT_EQ(s.text(0, 18, 3), "rev");
    EXPECT_EQ(s.attr(0, 1), 0x04);                      // colour 196, pure red, nearest CGA red
    EXPECT_EQ(s.attr(5, 1), 0x02);                      // an RGB green
    EXPECT_EQ(s.ch(9, 1), 0x82);                        // e acute
    EXPECT_EQ(s.ch(10, 1), 0xC4);                       // box drawing
    EXPECT_EQ(s.ch(12, 1), '?');                        // a wide character without a glyph...
    EXPECT_EQ(s.ch(13, 1), ' ');                        // ...takes two cells
    EXPECT_EQ(s.ch(14, 1), 'x');
    EXPECT_EQ(s.attr(1, 2), 0x27);                      // green background kept on blanks
    EXPECT_EQ(s.ch(0, 3), ' ');                         // beyond the capture: blanks
    EXPECT_EQ(s.attr(0, 3), 0x07);
}

TEST(PaneCapture, OffsetsAndBounds) {
    std::string big;
    for (int y = 0; y < 40; ++y) big += std::string(120, static_cast<char>('A' + y % 26)) + "\n";
    Cells s;
    parsePaneCapture(big, 10, 30, s.c.data());
    EXPECT_EQ(s.ch(0, 0), 'K');
    EXPECT_EQ(s.ch(79, 24), 'A' + 34 % 26);
    // Broken escapes and control bytes are skipped, never stored.
    Cells t;
    parsePaneCapture("\x1b[31\x01" "a\x1b\x07\x1b[m\xff" "b\x1b", 0, 0, t.c.data());
    for (int x = 0; x < 80; ++x) EXPECT_GE(t.ch(x, 0), 0x20);
}

TEST(PaneCapture, ColourIndexes) {
    EXPECT_EQ(cgaFromIndex(1), 4);
    EXPECT_EQ(cgaFromIndex(4), 1);
    EXPECT_EQ(cgaFromIndex(11), 14);
    EXPECT_EQ(cgaFromIndex(9), 12);
    EXPECT_EQ(cgaFromIndex(21), 1);     // pure blue
    EXPECT_EQ(cgaFromIndex(231), 15);   // white of the colour cube
    EXPECT_EQ(cgaFromIndex(238), 8);    // a dark grey
    EXPECT_EQ(cgaFromRgb(0xAA, 0x55, 0x00), 6);
}

}  // namespace
}  // namespace lv
