/*
 * Runs TerminalPc against a pseudo-terminal: a test types the bytes a terminal would send, takes
 * keys or mouse events from the object, and compares video memory, key codes and the escape
 * sequences that came out. Output is collected by Pty, so a test waits for the last piece it needs
 * before it checks that something else is absent. Where earlier output could match as well, the
 * size of the output is noted first and the search starts from that mark. Key codes hold the scan
 * code in the high byte and the character in the low one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include "Pty.h"
#include "terminal/TerminalPc.h"

namespace lv {
namespace {

using test::Pty;

// The common starting point: a colour terminal with UTF-8. Tests that need tmux or no colour
// change their own copy.
TerminalEnv xterm() {
    TerminalEnv env;
    env.term = "xterm-256color";
    env.utf8 = true;
    return env;
}

void put(TerminalPc& pc, int col, int row, std::string_view text, std::uint8_t attr) {
    // A row is 80 cells of two bytes, character first and attribute second, so column 10 of row 5
    // is at 5 * 160 + 10 * 2 = 820. Mode 7 keeps its cells in a segment of its own. Nothing is
    // clipped: text past column 79 runs on into the next row.
    std::uint8_t* cell = pc.segment(pc.videoMode() == 7 ? kMonoSegment : kColourSegment) + row * 160 + col * 2;
    for (char c : text) {
        *cell++ = static_cast<std::uint8_t>(c);
        *cell++ = attr;
    }
}

// teletype obeys control bytes, while teletypeGlyph draws the same bytes as code page 437
// characters. 0xC4 gives the line U+2500, and bytes 7, 8, 13 and 10 give U+2022, U+25D8, U+266A
// and U+25D9, in the order the wait below expects.
TEST(TerminalPc, TeletypeWritesPlainLinesAndNothingElse) {
    Pty pty;
    {
        TerminalPc pc(pty.slave(), xterm());
        for (char c : std::string_view("usage: lv FILE\r\n\xC4\xC4")) pc.teletype(static_cast<std::uint8_t>(c));
        for (char c : std::string_view("\a\b\r\n")) pc.teletypeGlyph(static_cast<std::uint8_t>(c));
        pc.teletype('\r');
        pc.teletype('\n');
        pc.finish();
    }
    // The whole of what is compared has arrived, not only its start.
    ASSERT_TRUE(pty.waitFor("\u2500\u2500\u2022\u25D8\u266A\u25D9")) << pty.output();
    const std::string out = pty.output();
    EXPECT_NE(out.find("usage: lv FILE"), std::string::npos);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no mode, no colour, no cursor move";
    // The glyphs for bytes 7 and 8 must not leave as a real bell and backspace.
    EXPECT_EQ(out.find_first_of("\a\b"), std::string::npos);
}

TEST(TerminalPc, TeletypeGoesToTheConsoleWhenOneIsSet) {
    Pty pty;
    // A pipe stands in for the console. The few bytes written fit its buffer, so nobody has to
    // read while the object is in use.
    int console[2];
    ASSERT_EQ(pipe(console), 0);
    {
        TerminalPc pc(pty.slave(), xterm());
        pc.setConsole(console[1]);
        for (char c : std::string_view("Error opening file\r\n")) pc.teletype(static_cast<std::uint8_t>(c));
        pty.type("x");
        pc.readKey();   // full screen from here: kept until the end
        for (char c : std::string_view("later\r\n")) pc.teletype(static_cast<std::uint8_t>(c));
        pc.finish();
    }
    ::close(console[1]);
    std::string got;
    char buf[256];
    // Reads up to end of file, which can come only after the write end is closed; with it still
    // open the last read would block.
    for (ssize_t n; (n = ::read(console[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    ::close(console[0]);
    EXPECT_EQ(got, "Error opening file\r\nlater\r\n");
    EXPECT_EQ(pty.output().find("Error"), std::string::npos);
    EXPECT_EQ(pty.output().find("later"), std::string::npos);
}

TEST(TerminalPc, WaitingForAKeyGoesFullScreenAndSendsTheScreen) {
    Pty pty;
    // Kept to show that finish puts the local modes back, ICANON among them.
    const termios before = pty.modes();
    TerminalPc pc(pty.slave(), xterm());
    EXPECT_EQ(pc.videoMode(), 3);
    put(pc, 10, 5, "Hello", 0x1F);
    pc.setCursor(0, 10, 5);
    pty.type("\x1b[B");
    std::uint16_t code = 0;
    // keyWaiting only looks: the same code comes from readKey afterwards. Cursor down has no
    // character, so its low byte is 0.
    ASSERT_TRUE(pc.keyWaiting(code));
    EXPECT_EQ(code, 0x5000);
    EXPECT_EQ(pc.readKey(), 0x5000);
    EXPECT_TRUE(pc.fullScreen());
    ASSERT_TRUE(pty.waitFor("Hello"));
    const std::string out = pty.output();
    for (const char* mode : {"\x1b[?1049h", "\x1b=", "\x1b[?7l", "\x1b[?1036h"})
        EXPECT_NE(out.find(mode), std::string::npos) << mode + 1;
    // Terminal positions count from 1, so column 10 of row 5 is 6;11. Attribute 0x1F is bright
    // white (97) on blue (44). After five letters the cursor stands at column 15, and 5D takes it
    // back to column 10, where setCursor put it.
    EXPECT_NE(out.find("\x1b[6;11H\x1b[97;44mHello\x1b[5D"), std::string::npos);
    EXPECT_FALSE(pty.modes().c_lflag & ICANON);

    pty.type("\x1b");   // a lone Esc: decided after a short wait
    EXPECT_EQ(pc.readKey(), 0x011B);
    pty.type("q");
    EXPECT_EQ(pc.readKey(), 0x1071);

    // From here on only what finish sends counts.
    const std::size_t mark = pty.output().size();
    pc.finish();
    ASSERT_TRUE(pty.waitFor("\x1b[?1049l", 3000, mark));
    EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
    // The screen differs from the one found: it is printed on the normal screen.
    ASSERT_TRUE(pty.waitFor("Hello", 3000, pty.output().find("\x1b[?1049l")));
}

// Nothing is put into video memory here, so leaving the full screen must print no copy of it. Text
// sent by teletype in the meantime is held back and comes out after the normal screen has
// returned.
TEST(TerminalPc, UnchangedScreenIsNotPrintedAndLateTeletypeComesAfter) {
    Pty pty;
    TerminalPc pc(pty.slave(), xterm());
    pty.type("x");
    EXPECT_EQ(pc.readKey(), 0x2D78);
    for (char c : std::string_view("Error\r\n")) pc.teletype(static_cast<std::uint8_t>(c));
    EXPECT_EQ(pty.output().find("Error"), std::string::npos) << "not into the full screen";
    pc.finish();
    // The whole tail, up to the line end after "Error", before it is compared.
    ASSERT_TRUE(pty.waitFor("Error"));
    // A second wait, from "Error" on, since the line end may arrive in a later read than the word.
    ASSERT_TRUE(pty.waitFor("\n", 3000, pty.output().find("Error")));
    const std::string out = pty.output();
    const std::size_t left = out.find("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos);
    // The sequence that leaves the alternate screen is 8 bytes long; what follows it is all the
    // user finds on the normal screen.
    std::string rest = out.substr(left + 8);
    std::erase(rest, '\r');   // the terminal's own CR before LF may be there too
    EXPECT_EQ(rest, "Error\n");
}

// ESC and the rest of a PgUp 40 ms apart, as a loaded machine or a slow link
// delivers them: still PgUp, not Esc (which would end the viewer).
TEST(TerminalPc, ASequenceSplitInDeliveryIsStillItsKey) {
    Pty pty;
    TerminalPc pc(pty.slave(), xterm());
    pty.type("\x1b");
    // readKey blocks this thread, so the rest of the sequence has to come from another one.
    std::thread rest([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        pty.type("[5~");
    });
    EXPECT_EQ(pc.readKey(), 0x4900);
    // The thread uses pty by reference and must end before pty does.
    rest.join();
    pc.finish();
}

// Only a whole decimal number from 0 to 10000 is taken. One past the limit gives the default and
// is not cut down to 10000; a sign, a unit or a leading space gives the default too. Zero is a
// valid delay.
TEST(TerminalEnv, EscDelayFromLvEscdelay) {
    const struct {
        const char* value;
        std::int64_t ms;
    } cases[] = {
        {nullptr, kEscDelayMs},
        {"", kEscDelayMs},
        {"0", 0},
        {"50", 50},
        {"10000", 10000},
        {"10001", kEscDelayMs},
        {"-5", kEscDelayMs},
        {"50ms", kEscDelayMs},
        {" 50", kEscDelayMs},
    };
    // A null pointer must not be streamed as text, so the message has a word for it.
    for (const auto& c : cases) EXPECT_EQ(escDelayFrom(c.value), c.ms) << (c.value ? c.value : "unset");
}

TEST(TerminalPc, ResizeRedraws) {
    Pty pty;
    TerminalPc pc(pty.slave(), xterm());
    put(pc, 0, 0, "Top", 0x1F);
    pty.type("a");
    pc.readKey();
    const std::size_t mark = pty.output().size();
    pty.resize(100, 30);
    // raise returns only after the handler has run, so the resize is already noted when the next
    // readKey starts. The "b" typed below gives that call a key to return with.
    raise(SIGWINCH);
    pty.type("b");
    EXPECT_EQ(pc.readKey(), 0x3062);
    // The cells have not changed since the first drawing, so "Top" after the mark can come only
    // from a full redraw.
    EXPECT_TRUE(pty.waitFor("Top", 3000, mark)) << "everything again";
    EXPECT_TRUE(pty.waitFor("\x1b[K", 3000, mark)) << "and the rest cleared";
}

// The terminal name still promises colour; noColor alone brings mode 7. put then writes to the
// monochrome segment, and attribute 0x70 comes out as reverse video (7) with no colour numbers.
TEST(TerminalPc, MonochromeWithoutColour) {
    Pty pty;
    TerminalEnv env = xterm();
    env.noColor = true;
    TerminalPc pc(pty.slave(), env);
    EXPECT_EQ(pc.videoMode(), 7);
    put(pc, 0, 0, "Mono", 0x70);
    pty.type("a");
    pc.readKey();
    EXPECT_TRUE(pty.waitFor("\x1b[0;7mMono"));
}

// Bit 0 differs between two reads in a row, so a loop that waits for it to be set, or to be clear,
// comes to an end.
TEST(TerminalPc, CrtPortEndsEveryWait) {
    Pty pty;
    TerminalPc pc(pty.slave(), xterm());
    const std::uint8_t a = pc.inPort(kCrtStatusPort) & 1;
    const std::uint8_t b = pc.inPort(kCrtStatusPort) & 1;
    EXPECT_NE(a, b);
}

TEST(TerminalPc, ScreenAsFoundIsWhereTheViewerStarts) {
    Pty pty;
    TerminalPc pc(pty.slave(), xterm());
    std::uint8_t cells[80 * 25 * 2];
    for (int i = 0; i < 80 * 25; ++i) {
        // The running alphabet makes any cells sent again easy to find: they would contain "abc".
        cells[i * 2] = static_cast<std::uint8_t>('a' + i % 26);
        cells[i * 2 + 1] = 0x07;
    }
    pc.setScreenAsFound(cells, 12, 3);
    std::uint16_t col = 0, row = 0;
    pc.getCursor(0, col, row);
    EXPECT_EQ(col, 12);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(std::memcmp(pc.segment(kColourSegment), cells, sizeof cells), 0);
    pty.type("a");
    pc.readKey();
    pc.finish();
    // Drawn over it in place: no alternate screen, none of its cells sent again,
    // and the cursor back where it was.
    ASSERT_TRUE(pty.waitFor("\x1b[?1036r\x1b[4;13H"));
    const std::string out = pty.output();
    EXPECT_EQ(out.find("\x1b[?1049h"), std::string::npos);
    EXPECT_EQ(out.find("abc"), std::string::npos);
    // The cursor move must be the very last output. Row 3, column 12 is 4;13 when counted from 1.
    EXPECT_EQ(out.substr(out.rfind("\x1b[4;13H")), "\x1b[4;13H");
}

TEST(TerminalPc, ThePaneAsFoundTakesOneTmuxClient) {
    // A tmux that logs each run and answers as tmux does to the cursor query
    // followed by the capture.
    char dir[] = "/tmp/lv-tmux-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string log = std::string(dir) + "/runs";
    const std::string script = std::string(dir) + "/tmux";
    {
        FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // A pane of 120 columns, the cursor on the "r" of "world" at columns 98 to 102.
        std::fprintf(f, "#!/bin/sh\necho \"$*\" >> %s\nprintf '100 1 120 25\\nhello\\n%%98sworld\\n' ''\n",
                     log.c_str());
        std::fclose(f);
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    }
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The directory goes in front of the old path so that the script is found before a real tmux.
    // The old path is back right after the constructor, which is therefore the only step that runs
    // the script.
    setenv("PATH", (std::string(dir) + ":" + oldPath).c_str(), 1);
    Pty pty;
    TerminalEnv env = xterm();
    env.inTmux = true;
    env.tmuxPane = "%1";
    TerminalPc pc(pty.slave(), env);
    setenv("PATH", oldPath.c_str(), 1);

    // The screen is the 80 columns from column 21, which end on the cursor; the
    // rows go on beside them as the pane has them.
    std::uint16_t col = 0, row = 0;
    pc.getCursor(0, col, row);
    EXPECT_EQ(col, 79);
    EXPECT_EQ(row, 1);
    const std::uint8_t* cells = pc.segment(kColourSegment);
    // The pane's cursor column 100 becomes screen column 79, so the screen starts at pane column
    // 21 and the "w" at 98 lands on 77. Each letter is followed by attribute 7, written as \a.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(cells) + 160 + 77 * 2, 6), "w\ao\ar\a");
    // Column 80 of the screen is pane column 101, the "l", and 81 is the "d". Column 82 lies past
    // the text, and 40 is on the screen itself, not beside it: both give 0.
    const std::pair<int, int> beside[] = {{80, 'l'}, {81, 'd'}, {82, 0}, {40, 0}};
    for (auto [x, ch] : beside) EXPECT_EQ(pc.charBesideScreen(x, 1), ch) << x;
    // Screen column -21 is pane column 0, the "h" of "hello"; -22 would be left of the pane.
    EXPECT_EQ(pc.charBesideScreen(-21, 0), 'h');
    EXPECT_EQ(pc.charBesideScreen(-22, 0), 0);
    std::string runs;
    if (FILE* f = std::fopen(log.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) runs += buf;
        std::fclose(f);
    }
    // The script logs one line for each run, so one line end means that cursor and capture came
    // from a single client.
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 1) << runs;
    EXPECT_NE(runs.find("-t %1"), std::string::npos) << runs;
    std::remove(log.c_str());
    std::remove(script.c_str());
    rmdir(dir);
}

// Only the changed cell may be sent at the end. The "X" is on row 5, so the cursor goes to the row
// below it, which is 7 when counted from 1, and the shell's prompt does not overwrite it.
TEST(TerminalPc, ALastScreenOverAPaneStaysInPlaceWithTheShellGoingOnBelowIt) {
    Pty pty;
    TerminalPc pc(pty.slave(), xterm());
    std::uint8_t cells[80 * 25 * 2];
    for (int i = 0; i < 80 * 25; ++i) {
        cells[i * 2] = 0x20;
        cells[i * 2 + 1] = 0x07;
    }
    for (int i = 0; i < 5; ++i) cells[i * 2] = static_cast<std::uint8_t>("found"[i]);
    pc.setScreenAsFound(cells, 5, 3);
    pty.type("a");
    pc.readKey();
    const std::size_t mark = pty.output().size();
    // The last screen: something on row 5, below the cursor as found (row 3).
    pc.segment(kColourSegment)[5 * 80 * 2] = 'X';
    pc.finish();
    ASSERT_TRUE(pty.waitFor("\x1b[?1036r\x1b[7H", 3000, mark));
    const std::string after = pty.output().substr(mark);
    EXPECT_NE(after.find("X"), std::string::npos) << after;
    EXPECT_EQ(after.find("found"), std::string::npos) << "the pane's own cells are not sent" << after;
    EXPECT_EQ(after.find("\r\n"), std::string::npos) << "nothing printed as lines" << after;
    EXPECT_LT(after.find("X"), after.find("\x1b[7H")) << after;
}

TEST(TerminalPc, MouseReportingLastsAsLongAsTheFullScreenAndReportsScreenCells) {
    Pty pty;
    TerminalPc pc(pty.slave(), xterm());
    pc.useMouse(MouseUse::switchOn);
    // A click at column 11, row 6; one with Shift (the terminal's selection);
    // one right of the 80 columns; the wheel; a key.
    pty.type("\x1b[<0;11;6M\x1b[<4;2;2M\x1b[<0;90;6M\x1b[<65;1;1Ma");
    std::uint16_t code = 0;
    // No key is reported yet, although "a" has been typed: the click in front of it has to be
    // taken first, so keys and mouse events keep their order.
    EXPECT_FALSE(pc.keyWaiting(code));
    MouseEvent ev;
    ASSERT_TRUE(pc.mouseWaiting(ev));
    EXPECT_EQ(ev.kind, MouseEvent::Kind::press);
    EXPECT_EQ(ev.button, 0);
    EXPECT_EQ(ev.col, 10);
    EXPECT_EQ(ev.row, 5);
    ASSERT_TRUE(pc.mouseWaiting(ev));
    EXPECT_EQ(ev.kind, MouseEvent::Kind::wheelDown);
    EXPECT_FALSE(pc.mouseWaiting(ev));
    EXPECT_EQ(pc.readKey(), 0x1E61);
    EXPECT_TRUE(pty.waitFor("\x1b[?1000h\x1b[?1006h"));
    // The reset string is what a signal would send, so it has to hold the two switches too, undone
    // in reverse order.
    EXPECT_NE(TerminalState::resetString().find("\x1b[?1006l\x1b[?1000l"), std::string::npos);
    const std::size_t mark = pty.output().size();
    pc.finish();
    EXPECT_TRUE(pty.waitFor("\x1b[?1006l\x1b[?1000l", 3000, mark));
}

// With either use the program sends no switch of its own. readKey passes over the click in front
// of "a", and no event is left behind for mouseWaiting.
TEST(TerminalPc, MouseAssumedOnIsLeftOnAndNoMouseHearsNoReports) {
    for (MouseUse use : {MouseUse::assumeOn, MouseUse::none}) {
        Pty pty;
        TerminalPc pc(pty.slave(), xterm());
        pc.useMouse(use);
        pty.type("\x1b[<0;11;6Ma");
        MouseEvent ev;
        EXPECT_EQ(pc.readKey(), 0x1E61);
        EXPECT_FALSE(pc.mouseWaiting(ev));
        ASSERT_TRUE(pty.waitFor("\x1b[?1049h"));
        EXPECT_EQ(pty.output().find("\x1b[?1000h"), std::string::npos);
        // Reporting is switched off neither at the end nor by a signal's reset.
        EXPECT_EQ(TerminalState::resetString().find("\x1b[?1000l"), std::string::npos);
        const std::size_t mark = pty.output().size();
        pc.finish();
        ASSERT_TRUE(pty.waitFor("\x1b[?1049l", 3000, mark));
        EXPECT_EQ(pty.output().find("\x1b[?1000l", mark), std::string::npos);
    }
}

// The first argument that is not empty decides, even when a later one names UTF-8. Both spellings,
// "UTF-8" and "utf8", count, and with nothing set the answer is no.
TEST(TerminalEnv, LocaleDecidesTheCharacters) {
    EXPECT_TRUE(localeIsUtf8("", "", "en_GB.UTF-8"));
    EXPECT_TRUE(localeIsUtf8("C.utf8", "", "C"));
    EXPECT_FALSE(localeIsUtf8("C", "", "en_GB.UTF-8")) << "LC_ALL wins";
    EXPECT_FALSE(localeIsUtf8("", "", ""));
}

}  // namespace
}  // namespace lv
