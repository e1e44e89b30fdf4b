/*
 * Pins the bytes ScreenWriter sends to turn one 80 by 25 text screen into the next, and plays them
 * on a FakeTerminal to see what shows. A test fills a Screen, hands its cells and a cursor
 * position to update(), then compares the string with a literal or runs it and calls
 * expectShows(). The writer remembers cells, pen, cursor and scroll region between calls, so an
 * expected string depends on the calls before it. Where a FakeTerminal is used it must get each
 * string in order, or its picture and the writer's memory drift apart.
 */
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/terminal/FakeTerminal.h"
#include "terminal/internal/ScreenWriter.h"

namespace lv {
namespace {

using test::FakeTerminal;


// Cells lie row by row, two bytes each: character, then attribute, whose low four bits are the
// foreground, bits 4 to 6 the background and bit 7 blink. Cell 10,4 starts at byte (4 * 80 + 10) *
// 2 = 660. Nothing checks coordinates, so callers must stay within 80 by 25.
struct Screen {
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(kScreenCols * kScreenRows * 2);
    // A new Screen equals what the writer takes to be shown after clear(), so updating with an
    // untouched one sends no cells.
    Screen() { fill(0x20, 0x07); }
    void fill(std::uint8_t ch, std::uint8_t attr) {
        for (int i = 0; i < kScreenCols * kScreenRows; ++i) {
            cells[i * 2] = ch;
            cells[i * 2 + 1] = attr;
        }
    }
    void put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
        cells[(y * kScreenCols + x) * 2] = ch;
        cells[(y * kScreenCols + x) * 2 + 1] = attr;
    }
    // Does not clip: text running past column 79 would continue in column 0 of the next row,
    // because the index is linear.
    void text(int x, int y, std::string_view s, std::uint8_t attr) {
        for (char c : s) put(x++, y, static_cast<std::uint8_t>(c), attr);
    }
    std::uint8_t ch(int x, int y) const { return cells[(y * kScreenCols + x) * 2]; }
    std::uint8_t attr(int x, int y) const { return cells[(y * kScreenCols + x) * 2 + 1]; }
    // A framed window as wide as the screen with distinct text rows.
    void cardWindow(int firstLine) {
        // Rows 0 and 24 keep what they had. Row y reads "line" and firstLine + y, so raising
        // firstLine by one shows on each row the text that stood one row lower, and just row 23
        // gets new text. That makes two windows differ by a clean vertical shift. The row is
        // blanked before its text is written, so nothing underneath remains.
        for (int y = 1; y < 24; ++y) {
            put(0, y, 0xB3, 0x1F);
            put(79, y, 0xB3, 0x1F);
            for (int x = 1; x < 79; ++x) put(x, y, 0x20, 0x1E);
            text(2, y, "line " + std::to_string(firstLine + y), 0x1E);
        }
    }
    const std::uint8_t* data() const { return cells.data(); }
};

// Runs the writer's bytes on a fake terminal and checks every visible cell.
void expectShows(const FakeTerminal& term, const ScreenWriter& w, const Screen& s, int cols, int rows) {
    // The ASSERT macros return from this helper alone; a caller that must stop as well has to wrap
    // the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(term.faults().empty()) << term.faults().front();
    // Beyond the screen, on a larger terminal: blanks in the terminal's own colours.
    const FakeTerminal::Pen normal = FakeTerminal::penOf(w.sgr(0x07));
    // Rows level with the screen are checked from column 80 on, rows below it from column 0. On
    // 120 by 40, row 10 covers columns 80 to 119 and row 30 covers 0 to 119; on 60 by 20 the inner
    // loop never runs.
    for (int y = 0; y < rows; ++y)
        for (int x = y < kScreenRows ? kScreenCols : 0; x < cols; ++x) {
            ASSERT_EQ(term.at(x, y).glyph, " ") << "at " << x << "," << y;
            ASSERT_EQ(term.at(x, y).pen.bg, normal.bg) << "at " << x << "," << y;
        }
    for (int y = 0; y < std::min(rows, kScreenRows); ++y)
        for (int x = 0; x < std::min(cols, kScreenCols); ++x) {
            const auto& cell = term.at(x, y);
            // The wanted glyph and pen come from the writer's own glyph() and sgr(). This
            // therefore proves that the right cells end up in the right places; the mapping itself
            // is pinned by the literals in AttributesBecomeSgrInCgaOrder.
            const std::string glyph = w.glyph(s.ch(x, y), s.attr(x, y));
            ASSERT_EQ(cell.glyph, glyph) << "at " << x << "," << y;
            const FakeTerminal::Pen want = FakeTerminal::penOf(w.sgr(s.attr(x, y)));
            // A blank shows only its background (and reverse video).
            if (glyph == " ") {
                ASSERT_EQ(cell.pen.bg, want.bg) << "at " << x << "," << y;
                ASSERT_EQ(cell.pen.reverse, want.reverse) << "at " << x << "," << y;
            } else {
                ASSERT_EQ(cell.pen, want) << "at " << x << "," << y;
            }
        }
}

// CGA counts blue as bit 0 and red as bit 2, ANSI the other way round, so those two bits swap. For
// 36h the foreground 6 (110) becomes 3 and gives 33, and the background 3 (011) becomes 6 and
// gives 46.
TEST(ScreenWriter, AttributesBecomeSgrInCgaOrder) {
    ScreenWriter w;
    EXPECT_EQ(w.sgr(0x07), "\x1b[m");            // the PC's normal attribute is the terminal's
    EXPECT_EQ(w.sgr(0x14), "\x1b[0;31;44m");     // red on blue
    EXPECT_EQ(w.sgr(0x36), "\x1b[0;33;46m");     // brown on cyan
    EXPECT_EQ(w.sgr(0x0E), "\x1b[0;93;40m");     // yellow: bright foreground
    EXPECT_EQ(w.sgr(0x70), "\x1b[0;30;47m");
    EXPECT_EQ(w.sgr(0x9F), "\x1b[0;97;44;5m");     // bit 7: blink

    ScreenWriter eight(WriterOptions{ColourDepth::eight, true});
    EXPECT_EQ(eight.sgr(0x0E), "\x1b[0;1;33;40m");   // bright by bold on 8 colours
    EXPECT_EQ(eight.sgr(0x1F), "\x1b[0;1;37;44m");

    // Without colours the attribute turns into bold, reverse, underline and blink: foreground 1 is
    // underlined, 70h is reversed, and the bright and blink bits add to either form, as 09h shows
    // with 1;4.
    ScreenWriter mono(WriterOptions{ColourDepth::mono, true});
    EXPECT_EQ(mono.sgr(0x07), "\x1b[m");
    EXPECT_EQ(mono.sgr(0x0F), "\x1b[0;1m");
    EXPECT_EQ(mono.sgr(0x70), "\x1b[0;7m");
    EXPECT_EQ(mono.sgr(0x01), "\x1b[0;4m");
    EXPECT_EQ(mono.sgr(0x09), "\x1b[0;1;4m");
    EXPECT_EQ(mono.sgr(0x87), "\x1b[0;5m");
    EXPECT_EQ(mono.glyph('A', 0x00), " ");   // 00h shows nothing on a monochrome adapter
    EXPECT_EQ(mono.glyph('A', 0x07), "A");
}

// sgr() gives the full form that starts from a reset, while update() sends the difference from the
// pen already set. From 30h to 3Fh the background stays cyan, so 97 is enough.
TEST(ScreenWriter, OnlyTheChangedPartOfTheAttributeIsSent) {
    struct Case {
        ColourDepth depth;
        std::uint8_t from, to;
        const char* bytes;
    };
    const Case cases[] = {
        {ColourDepth::sixteen, 0x30, 0x3F, "\x1b[97m"},       // link colour on card text
        {ColourDepth::sixteen, 0x3F, 0x70, "\x1b[30;47m"},
        {ColourDepth::sixteen, 0x9F, 0x1F, "\x1b[25m"},       // blink off
        {ColourDepth::sixteen, 0x1F, 0x07, "\x1b[m"},         // the terminal's own colours
        {ColourDepth::sixteen, 0x07, 0x1F, "\x1b[97;44m"},
        {ColourDepth::eight, 0x0E, 0x06, "\x1b[22m"},         // bright was bold
        {ColourDepth::eight, 0x06, 0x8E, "\x1b[1;5m"},
        {ColourDepth::mono, 0x07, 0x70, "\x1b[0;7m"},
    };
    for (const Case& c : cases) {
        ScreenWriter w(WriterOptions{c.depth, true});
        Screen s;
        w.clear();
        s.put(0, 0, 'a', c.from);
        // The cursor is asked for at column 1, just after the 'a', which is where the 'b' goes
        // next. The second update asks for column 2, where the terminal's cursor stands after the
        // 'b'. Neither needs a move, so the result is the pen change and the letter alone.
        w.update(s.data(), 1, 0);
        s.put(1, 0, 'b', c.to);
        EXPECT_EQ(w.update(s.data(), 2, 0), std::string(c.bytes) + "b") << int(c.from) << " " << int(c.to);
    }
}

TEST(ScreenWriter, SendsOnlyWhatChanged) {
    ScreenWriter w;
    Screen s;
    // The pen is reset before the erase because a terminal may erase in the current background;
    // the scroll region is dropped too, so the writer starts from a known state.
    EXPECT_EQ(w.clear(), "\x1b[m\x1b[r\x1b[H\x1b[2J");
    EXPECT_EQ(w.update(s.data(), 0, 0), "\x1b[?25h");   // blank: only the cursor
    EXPECT_EQ(w.update(s.data(), 0, 0), "");

    s.text(10, 4, "Hi", 0x1F);
    // Terminal positions count from 1, row first, so cell 10,4 is addressed as 5;11. The closing
    // move takes the cursor back to the 0,0 asked for. The pen stays at 1Fh, which is why the next
    // update sends no colours.
    EXPECT_EQ(w.update(s.data(), 0, 0), "\x1b[5;11H\x1b[97;44mHi\x1b[H");

    // Two changes far apart: two cursor moves, one SGR (the attribute is the same).
    s.put(0, 10, 'a', 0x1F);
    s.put(70, 10, 'b', 0x1F);
    // Column 1 is the default and is left out of the first move. After the 'a' the cursor stands
    // in column 1, counted from 0, so reaching column 70 takes 69 steps forward.
    EXPECT_EQ(w.update(s.data(), 0, 0), "\x1b[11Ha\x1b[69Cb\x1b[H");

    // Close together: the unchanged cells between are rewritten, cheaper than a move.
    s.put(11, 12, ' ', 0x1F);
    // Gives the gap cell the attribute 1Fh beforehand, so that rewriting it later needs no pen
    // change: one space against at least three bytes for a move.
    w.update(s.data(), 0, 0);
    s.put(10, 12, 'x', 0x1F);
    s.put(12, 12, 'y', 0x1F);
    EXPECT_EQ(w.update(s.data(), 0, 0), "\x1b[13;11Hx y\x1b[H");

    // The cursor alone.
    EXPECT_EQ(w.update(s.data(), 5, 2), "\x1b[3;6H");
    // Off the screen: hidden.
    EXPECT_EQ(w.update(s.data(), 0, 25), "\x1b[?25l");
    // Hiding did not move the terminal's cursor from 5,2, so showing it again is enough.
    EXPECT_EQ(w.update(s.data(), 5, 2), "\x1b[?25h");
}

TEST(ScreenWriter, LongBlankRunsAreErased) {
    ScreenWriter w;
    Screen s;
    w.clear();
    w.update(s.data(), 0, 0);
    for (int x = 0; x < 80; ++x) s.put(x, 3, ' ', 0x1E);
    s.text(0, 3, "ab", 0x1E);
    // The 78 blanks after "ab" cost three bytes. Erasing to the end of the row works here because
    // the pen already has their blue background and this writer counts on erasing to use it.
    EXPECT_EQ(w.update(s.data(), 0, 0), "\x1b[4H\x1b[93;44mab\x1b[K\x1b[H");
    s.put(20, 3, 'c', 0x1E);
    EXPECT_EQ(w.update(s.data(), 0, 0), "\x1b[4;21Hc\x1b[H");
    // A blank's foreground does not show: no colour change for it.
    s.put(40, 3, 'd', 0x1E);
    // 1Ah and 1Eh share background 1 and differ in foreground alone, so the blank goes out in the
    // pen of its neighbours.
    s.put(41, 3, ' ', 0x1A);
    s.put(42, 3, 'e', 0x1E);
    EXPECT_EQ(w.update(s.data(), 0, 0), "\x1b[4;41Hd e\x1b[H");

    // Where erasing gives the terminal's own colours only those blanks are erased.
    ScreenWriter plain(WriterOptions{ColourDepth::sixteen, true, false});
    // The bytes of clear() are not kept, so its own full erase does not count in the searches
    // below. No cell holds an X, so finding one would mean an erase-characters sequence.
    plain.clear();
    const std::string out = plain.update(s.data(), 0, 0);
    EXPECT_EQ(out.find("X"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[K"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
}

TEST(ScreenWriter, WholeRowsMovedUseTheScrollRegion) {
    ScreenWriter w;
    Screen s;
    s.cardWindow(0);
    FakeTerminal term(kScreenCols, kScreenRows);
    term.run(w.clear());
    term.run(w.update(s.data(), 1, 1));

    Screen up;
    up.cardWindow(1);   // every text row one line further down the card
    const std::string scroll = w.update(up.data(), 1, 1);
    term.run(scroll);
    expectShows(term, w, up, kScreenCols, kScreenRows);
    // Rows 1 to 23, counted from 0, are the ones that moved, hence margins 2 and 24. A line feed
    // on the bottom margin then scrolls that region alone, leaving rows 0 and 24 in place.
    EXPECT_NE(scroll.find("\x1b[2;24r"), std::string::npos);
    EXPECT_NE(scroll.find('\n'), std::string::npos);
    EXPECT_LT(scroll.size(), 100u) << "one new row, not the whole window";
    // Setting the region homed the cursor: it comes back by being restored, which
    // costs less than moving it, and so does the pen of the start.
    EXPECT_TRUE(scroll.starts_with("\x1b" "7")) << scroll;
    EXPECT_TRUE(scroll.ends_with("\x1b" "8")) << scroll;

    Screen down;
    // Going from 1 to -2 moves the text down three rows, which takes three reverse indexes at the
    // top margin and leaves three new rows to write.
    down.cardWindow(-2);
    const std::string back = w.update(down.data(), 1, 1);
    term.run(back);
    expectShows(term, w, down, kScreenCols, kScreenRows);
    EXPECT_NE(back.find("\x1bM\x1bM\x1bM"), std::string::npos);
    EXPECT_EQ(back.find("\x1b[2;24r"), std::string::npos) << "the region is still set";
    EXPECT_LT(back.size(), 250u);
}

TEST(ScreenWriter, NarrowWindowIsRedrawnNotScrolled) {
    // The text of a window narrower than the screen moves up a row, while the
    // cells beside the window stay: a scroll region would move those too.
    auto screen = [](int first) {
        Screen s;
        // Column 0 holds a different letter on each row, so scrolling whole rows would visibly
        // displace them.
        for (int y = 0; y < 25; ++y) s.put(0, y, static_cast<std::uint8_t>('A' + y), 0x07);
        for (int y = 2; y < 20; ++y) s.text(10, y, "row " + std::to_string(first + y), 0x1E);
        return s;
    };
    ScreenWriter w;
    FakeTerminal term(kScreenCols, kScreenRows);
    term.run(w.clear());
    term.run(w.update(screen(0).data(), 0, 0));
    const Screen t = screen(1);
    const std::string out = w.update(t.data(), 0, 0);
    term.run(out);
    expectShows(term, w, t, kScreenCols, kScreenRows);
    EXPECT_FALSE(std::regex_search(out, std::regex("\x1b\\[[0-9]+;[0-9]+r")));
}

TEST(ScreenWriter, NoCellContentReachesTheTerminalAsAControl) {
    for (bool utf8 : {true, false}) {
        for (ColourDepth depth : {ColourDepth::sixteen, ColourDepth::eight, ColourDepth::mono}) {
            ScreenWriter w(WriterOptions{depth, utf8});
            Screen s;
            // The 2000 cells run through all 256 character codes several times, control codes
            // included, and i / 7 reaches 285, so all 256 attributes occur as well.
            for (int i = 0; i < kScreenCols * kScreenRows; ++i) {
                s.cells[i * 2] = static_cast<std::uint8_t>(i);
                s.cells[i * 2 + 1] = static_cast<std::uint8_t>(i / 7);
            }
            FakeTerminal term(kScreenCols, kScreenRows);
            term.run(w.clear());
            const std::string out = w.update(s.data(), 3, 3);
            term.run(out);
            expectShows(term, w, s, kScreenCols, kScreenRows);
            if (!utf8) {
                for (char c : out) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "ASCII only";
            }
            for (int b = 0; b < 256; ++b) {
                const std::string g = w.glyph(static_cast<std::uint8_t>(b), 0x07);
                ASSERT_FALSE(g.empty());
                ASSERT_GE(static_cast<unsigned char>(g[0]), 0x20) << b;
                ASSERT_NE(static_cast<unsigned char>(g[0]), 0x7F) << b;
            }
        }
    }
}

TEST(ScreenWriter, RandomChangesAlwaysEndOnTheRightScreen) {
    struct Size {
        int cols, rows;
    };
    for (Size size : {Size{80, 25}, Size{120, 40}, Size{60, 20}, Size{80, 24}}) {
        // Terminals that erase in the current background and those that do not.
        for (auto [depth, bce] : {std::pair{ColourDepth::sixteen, true}, std::pair{ColourDepth::sixteen, false},
                                  std::pair{ColourDepth::mono, true}}) {
            // The seed depends on the size alone, so a failing step comes back on the next run,
            // and the three kinds of terminal of one size go through the same changes.
            std::mt19937 rng(static_cast<unsigned>(size.cols * 31 + size.rows));
            ScreenWriter w(WriterOptions{depth, true, bce});
            w.setSize(size.cols, size.rows);
            FakeTerminal term(size.cols, size.rows, bce);
            term.run(w.clear());
            Screen s;
            int cursorCol = 0;
            int cursorRow = 0;
            for (int step = 0; step < 200; ++step) {
                switch (rng() % 5) {
                case 0: {   // a few cells
                    for (int k = 0; k < 5; ++k)
                        s.put(static_cast<int>(rng() % 80), static_cast<int>(rng() % 25),
                              static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng() % 4 ? 0x1E : rng()));
                    break;
                }
                case 1: {   // a window
                    // The ranges keep the 20 by 5 window on the screen: at most columns 59 to 78
                    // and rows 19 to 23.
                    const int x0 = static_cast<int>(rng() % 60), y0 = static_cast<int>(rng() % 20);
                    const auto attr = static_cast<std::uint8_t>(rng());
                    for (int y = y0; y < y0 + 5; ++y)
                        for (int x = x0; x < x0 + 20; ++x) s.put(x, y, (x + y) % 3 ? ' ' : 'w', attr);
                    break;
                }
                case 2:
                // Two of the five cases lead here, so row moves, which can set off scrolling, come
                // up most often. The band ends at row 23 at the latest.
                case 3: {   // whole rows move up or down
                    const int top = static_cast<int>(rng() % 10);
                    const int bottom = top + 5 + static_cast<int>(rng() % 10);
                    const int k = 1 + static_cast<int>(rng() % 3);
                    // Rows are read from s and written to t, since copying in place would pick up
                    // rows already replaced. A row whose source lies outside the band keeps its
                    // old cells. The direction is drawn anew for each row, so a row may appear
                    // twice or vanish.
                    Screen t = s;
                    for (int y = top; y <= bottom; ++y) {
                        const int from = (rng() % 2) ? y + k : y - k;
                        for (int x = 0; x < 80; ++x)
                            if (from >= top && from <= bottom)
                                t.put(x, y, s.ch(x, from), s.attr(x, from));
                    }
                    s = t;
                    break;
                }
                default: {   // a row of text
                    const int y = static_cast<int>(rng() % 25);
                    s.text(0, y, "text row " + std::to_string(rng() % 1000) + "                    ", 0x07);
                    break;
                }
                }
                if (rng() % 17 == 0) {
                    // The junk also moves the cursor and changes the pen, so after forget() the
                    // writer can rely on neither. If it still went by its remembered cells, it
                    // would see no difference under the junk and leave it there.
                    w.forget();
                    // A terminal that forgot shows junk that must all be overwritten.
                    term.run("\x1b[H\x1b[0;35mJUNK");
                }
                // The cursor mostly stays, as on a link while the card scrolls.
                if (rng() % 4 == 0) {
                    cursorCol = static_cast<int>(rng() % 80);
                    cursorRow = static_cast<int>(rng() % 25);
                }
                const std::string bytes = w.update(s.data(), cursorCol, cursorRow);
                term.run(bytes);
                // Stops at the first bad step; later ones would build on a picture that is already
                // wrong.
                ASSERT_NO_FATAL_FAILURE(expectShows(term, w, s, size.cols, size.rows))
                    << "step " << step << (bce ? "" : " without background erase");
                // On a smaller terminal the cursor may lie on a cell that is not shown, so its
                // place is checked only where the whole screen fits.
                if (size.cols >= kScreenCols && size.rows >= kScreenRows) {
                    ASSERT_TRUE(term.cursorVisible()) << "step " << step;
                    ASSERT_EQ(term.cursorCol(), cursorCol) << "step " << step;
                    ASSERT_EQ(term.cursorRow(), cursorRow) << "step " << step;
                }
            }
        }
    }
}

TEST(ScreenWriter, SmallerTerminalShowsWhatFits) {
    ScreenWriter w;
    w.setSize(40, 10);
    FakeTerminal term(40, 10);
    Screen s;
    s.fill('#', 0x1F);
    term.run(w.clear());
    term.run(w.update(s.data(), 60, 20));   // the cursor lies beyond what fits
    expectShows(term, w, s, 40, 10);
    EXPECT_FALSE(term.cursorVisible());
}

TEST(ScreenWriter, LargerTerminalIsClearedBeyondTheScreen) {
    ScreenWriter w;
    w.setSize(100, 30);
    FakeTerminal term(100, 30);
    term.run("\x1b[H\x1b[0;31mjunk everywhere");
    for (int y = 0; y < 30; ++y) term.run("\x1b[" + std::to_string(y + 1) + ";81Hjunk");
    Screen s;
    // There is no clear() before this, so the first update itself has to wipe the junk, both under
    // the screen and in the columns and rows beyond it.
    term.run(w.update(s.data(), 0, 0));
    expectShows(term, w, s, 100, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = (y < 25 ? 80 : 0); x < 100; ++x) ASSERT_EQ(term.at(x, y).glyph, " ") << x << "," << y;
}

TEST(ScreenWriter, OverTheNormalScreenOnlyTheRegionIsWrittenAndNoRowReachesTheHistory) {
    // A pane of 120 x 40 full of text; the screen stands where the cursor was, at 100, 30.
    FakeTerminal term(120, 40);
    for (int y = 0; y < 40; ++y) term.run("\x1b[" + std::to_string(y + 1) + "H" + std::string(120, 'o'));
    // The region puts its last cell on the cursor: 100 - 79 = 21 and 30 - 24 = 6, so it covers
    // columns 21 to 100 and rows 6 to 30.
    const ScreenRegion region = regionFor(120, 40, 100, 30, FocusArea{}, ScreenRegion{});
    ASSERT_EQ(region.cols.at, 21);
    ASSERT_EQ(region.rows.at, 6);
    ScreenWriter w;
    w.setSize(120, 40, region, false);
    Screen found;
    found.fill('o', 0x07);
    // Tells the writer that these cells are already on the terminal, so the next update sends
    // differences instead of painting the region.
    w.assumeShown(found.data());
    // The search string is a set of characters, enough for moving, showing and hiding the cursor.
    // An 'o' or the final m of a colour change is not in it, so a rewritten cell would be noticed.
    EXPECT_EQ(w.update(found.data(), 0, 0).find_first_not_of("\x1b[?25lh0123456789;H"), std::string::npos)
        << "nothing but the cursor for a screen as found";
    for (int step = -3; step <= 3; ++step) {
        Screen s = found;
        s.cardWindow(step);   // whole rows move: not with a region narrower than the terminal
        const std::string bytes = w.update(s.data(), 1, 1);
        term.run(bytes);
        // A line feed or reverse index that scrolled would shift full terminal rows, taking along
        // the text on both sides of the region.
        EXPECT_EQ(bytes.find('\n'), std::string::npos);
        EXPECT_EQ(bytes.find("\x1bM"), std::string::npos);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) {
                const bool inside = x >= 21 && x < 101 && y >= 6 && y < 31;
                const std::string want = inside ? w.glyph(s.ch(x - 21, y - 6), s.attr(x - 21, y - 6)) : "o";
                ASSERT_EQ(term.at(x, y).glyph, want) << x << "," << y << " at step " << step;
            }
    }
    ASSERT_TRUE(term.faults().empty()) << term.faults().front();

    // As large as the terminal: rows scroll, but the scroll region never spans all
    // of its rows, whose top row would go into the history.
    ScreenWriter whole;
    whole.setSize(80, 25, regionFor(80, 25, 0, 0, FocusArea{}, ScreenRegion{}), false);
    Screen rows;
    for (int y = 0; y < 25; ++y) rows.text(0, y, "row " + std::to_string(y) + std::string(70, '-'), 0x07);
    whole.assumeShown(rows.data());
    Screen up;
    for (int y = 0; y < 25; ++y) up.text(0, y, "row " + std::to_string(y + 1) + std::string(70, '-'), 0x07);
    const std::string bytes = whole.update(up.data(), 0, 0);
    // Both forms give a region of all 25 rows, the second by default. Scrolling that would push
    // the top row into the history.
    EXPECT_EQ(bytes.find("\x1b[1;25r"), std::string::npos) << bytes;
    EXPECT_EQ(bytes.find("\x1b[r"), std::string::npos) << bytes;
}

TEST(ScreenWriter, ASmallerTerminalShowsTheRegionsView) {
    // 50 x 15 showing screen columns 20-69, rows 6-20.
    const ScreenRegion region = regionFor(50, 15, 0, 0, FocusArea{40, 12, 69, 20}, ScreenRegion{});
    // The view ends at the focus area's last column and row: 69 - 49 = 20 and 20 - 14 = 6.
    ScreenWriter w;
    w.setSize(50, 15, region, true);
    FakeTerminal term(50, 15);
    term.run(w.clear());
    Screen s;
    // The letter depends on x + y, so a view that is off by one column or by one row shows a wrong
    // letter in each cell.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 80; ++x) s.put(x, y, static_cast<std::uint8_t>('A' + (x + y) % 26), 0x1E);
    term.run(w.update(s.data(), 40, 12));
    ASSERT_TRUE(term.faults().empty()) << term.faults().front();
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(term.at(x, y).glyph, std::string(1, static_cast<char>('A' + (x + 20 + y + 6) % 26)));
    // Screen cell 40,12 less the view's origin 20,6.
    EXPECT_EQ(term.cursorCol(), 20);
    EXPECT_EQ(term.cursorRow(), 6);
}

TEST(ScreenWriter, LinesForTheNormalScreen) {
    ScreenWriter w;
    Screen s;
    s.text(2, 0, "Title", 0x1F);
    s.text(0, 1, "plain", 0x07);
    const std::string out = w.lines(s.data(), 0, 2);
    // The last row is included, so 0 to 2 gives three lines. There are no cursor moves: leading
    // blanks are sent, trailing ones dropped, and an empty row is a bare line break. The pen is
    // reset before the break, so the blue does not run on into the next line.
    EXPECT_EQ(out, "  \x1b[0;97;44mTitle\x1b[m\r\nplain\r\n\r\n");
}

}  // namespace
}  // namespace lv
