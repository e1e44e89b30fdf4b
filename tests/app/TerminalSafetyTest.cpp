#include <gtest/gtest.h>

#include <bitset>
#include <string>
#include <vector>

#include "base/LinkCommand.h"
#include "cardfile/Format.h"
#include "fuzz/TerminalHarness.h"
#include "support/shell/ViewerFixture.h"
#include "support/terminal/FakeTerminal.h"
#include "terminal/internal/ScreenWriter.h"

// No byte of a card file, a link text or a screen word reaches the terminal as a
// control character or escape sequence: the viewer puts them in screen cells, and
// the screen writer sends cells only as glyphs among its own sequences.

namespace lv {
namespace {

using fuzz::unsafeTerminalBytes;

TEST(TerminalBytesCheck, TellsSafeOutputFromControlBytes) {
    struct Case {
        const char* bytes;
        bool utf8;
        bool safe;
    };
    const Case cases[] = {
        {"plain text \x1b[1;31mred\x1b[0m\r\n", true, true},
        {"\x1b[?25l\x1b[2;24r\x1b[3S\x1b(B\x1b"
         "7\x1b"
         "8\x1bM",
         true, true},
        {"\xe2\x98\xba \xc3\xa9 \xe2\x8c\x82", true, true},
        {"bell \x07", true, false},
        {"backspace \x08", true, false},
        {"tab \x09", true, false},
        {"delete \x7f", true, false},
        {"\x1b]0;title\x07", true, false},
        {"\x1b[31", true, false},
        {"\xc2\x9b"
         "2J",
         true, false},  // CSI as a C1 control in UTF-8
        {"\x9b"
         "2J",
         true, false},
        {"\xc3\xa9", false, false},
        {"\xc0\x80", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unsafeTerminalBytes(c.bytes, c.utf8).empty(), c.safe) << c.bytes;
}

class TerminalSafetyTest : public ViewerFixture {};

// A card holding every byte value the card text can show, a window title full of
// control bytes and a cross-file link whose hidden name is an escape sequence:
// every screen the user sees, sent through the writer in every mode, is glyphs.
TEST_F(TerminalSafetyTest, EveryByteOfACardFileReachesTheTerminalAsAGlyph) {
    TextBuilder text;
    for (int line = 0; line < 8; ++line) {
        if (line > 0) text.lineEnd();
        std::string bytes;
        for (int b = line * 32; b < line * 32 + 32; ++b)
            if (b != format::kSymLinkStart && b != format::kSymLinkEnd && b != format::kSymLineEnd)
                bytes += static_cast<char>(b);
        text.text(bytes);
    }
    text.lineEnd().link(cmdOtherFile, "escape", "\x1b]0;owned\x07\x1b[2J\x0d\x08\x01\x03\x0a\x7f");
    CardDraft card;
    card.title = "all bytes";
    card.text = text.symbols();
    CardFileDraft fileDraft =
        cardFileOf("T\x01\x03\x0a\x1b[2J\x07\x08\x09\x0d\x7f\x9b", {card}, 40, 10);
    const std::string path = writeCard(fileDraft, "bytes.lvc");

    EXPECT_EQ(run({path}, {kKeyEnter, kKeyEnter, kKeyAltX}), 0);
    ASSERT_EQ(machine.seen.size(), 3u);
    EXPECT_TRUE(atKey(1).shows("Error opening file"));
    std::vector<Screen> screens = machine.seen;
    screens.push_back(now());

    std::bitset<256> shown;
    for (const Screen& s : screens)
        for (int i = 0; i < 2000; ++i) shown.set(s.cells[i * 2]);
    EXPECT_TRUE(shown.all()) << "byte values never on the screen: " << 256 - shown.count();

    for (ColourDepth depth : {ColourDepth::mono, ColourDepth::eight, ColourDepth::sixteen})
        for (bool utf8 : {true, false}) {
            SCOPED_TRACE(std::string(utf8 ? "UTF-8" : "ASCII") + ", colour depth " +
                         std::to_string(static_cast<int>(depth)));
            ScreenWriter w({depth, utf8});
            test::FakeTerminal term(80, 25);
            std::string sent = w.clear();
            term.run(sent);
            for (const Screen& s : screens) {
                const std::string update = w.update(s.cells.data(), s.cursorCol, s.cursorRow);
                term.run(update);
                sent += update;
            }
            const std::string lines = w.lines(screens.back().cells.data(), 0, 24);
            EXPECT_EQ(unsafeTerminalBytes(sent + lines, utf8), "");
            ASSERT_TRUE(term.faults().empty()) << term.faults().front();
            const Screen& last = screens.back();
            for (int y = 0; y < 25; ++y)
                for (int x = 0; x < 80; ++x)
                    ASSERT_EQ(term.at(x, y).glyph, w.glyph(last.charAt(x, y), last.attrAt(x, y)))
                        << x << "," << y;
        }
}

}  // namespace
}  // namespace lv
