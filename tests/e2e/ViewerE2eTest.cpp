// The real lv program in a real terminal (tmux), driven with keys and read
// back from the pane, as a person would use it.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "CardFolderSuite.h"
#include "Tmux.h"

namespace lv::e2e {
namespace {

const char kSource[] = R"(@title E2E Help
@bar
 [Contents](#contents){Alt-C}  [Keys](#keys){Alt-K}  [Long](#long){Alt-L}
@card contents Contents
@keywords contents
Welcome to the first card.
Follow [the keys](#keys) or read [printf](#printf).
@card keys
@keywords keys
Keys card: Tab moves, Enter follows.
@card printf
@keywords printf
The printf card: formatted output.
@card long
@keywords long
)";

class ViewerE2e : public CardFolderSuite<ViewerE2e> {
protected:
    static void SetUpTestSuite() {
        std::string source = kSource;
        for (int i = 1; i <= 40; ++i) source += "Long line " + std::to_string(i) + "\n";
        makeCardFolder("lv-e2e-cards", "help", source);
    }

    static std::string lv() { return std::string(LV_PROGRAM) + " " + dir + "/help.lvc"; }
};

// After lv: its status, and the pane kept alive so its screen can be read.
const std::string kThenStatus = "; echo status=$?; sleep 600";
const std::string kModes =
    "stty -a | tr ' ' '\\n' | grep -x -e -icanon -e icanon -e -echo -e echo | tr '\\n' ' '; echo; ";

TEST_F(ViewerE2e, CardIsShownWithFrameTitleNumberBarAndSeparator) {
    Tmux t("exec " + lv());
    ASSERT_TRUE(t.waitFor("Welcome to the first card."));
    const std::string s = t.screen();
    const auto title = find(s, "E2E Help");
    const auto bar = find(s, "Contents  Keys  Long");
    const auto sep = find(s, "\u2500\u2500\u2500\u2500");
    const auto text = find(s, "Welcome to the first card.");
    ASSERT_GE(title.second, 0) << s;
    ASSERT_GE(bar.second, 0) << s;
    ASSERT_GE(sep.second, 0) << s;
    EXPECT_EQ(bar.second, title.second + 1);
    EXPECT_EQ(sep.second, bar.second + 1);
    EXPECT_GT(text.second, sep.second);
    // The card number stands alone in the bottom frame row, under the text.
    std::pair<int, int> number{-1, -1};
    int row = 0;
    for (std::size_t start = 0; start < s.size(); ++row) {
        std::size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        const std::string line = s.substr(start, end - start);
        const std::size_t at = line.find_first_not_of(' ');
        if (row > text.second && at != std::string::npos && line.substr(at) == "1")
            number = {static_cast<int>(at), row};
        start = end + 1;
    }
    ASSERT_GT(number.second, text.second) << s;

    // The frame: the column left of the text area and the title row are in
    // the frame and title colours of the card window.
    const auto cells = t.cells();
    const int left = sep.first - 1;
    // The frame's cells are blank: only their background shows.
    for (int y = bar.second; y <= number.second; ++y) EXPECT_EQ(attrAt(cells, left, y) & 0xF0, 0x70) << y;
    EXPECT_EQ(attrAt(cells, title.first, title.second), 0x70);
    EXPECT_EQ(attrAt(cells, text.first, text.second), 0x30);
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(ViewerE2e, LinksAreSelectedAndFollowedWithTabAndEnter) {
    Tmux t("exec " + lv());
    ASSERT_TRUE(t.waitFor("Welcome"));
    const auto cells = t.cells();
    const auto keysLink = find(t.screen(), "the keys");
    const auto printfLink = find(t.screen(), "printf");
    EXPECT_EQ(attrAt(cells, keysLink.first, keysLink.second), 0x70) << "the selected link";
    EXPECT_EQ(attrAt(cells, printfLink.first, printfLink.second), 0x3F) << "another link";

    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Keys card: Tab moves"));
    t.keys("P");   // history back
    ASSERT_TRUE(t.waitFor("Welcome"));
    t.keys("N");   // and forward again
    ASSERT_TRUE(t.waitFor("Keys card"));
    t.keys("Home");   // the first card
    ASSERT_TRUE(t.waitFor("Welcome"));
    t.keys("Tab Enter");
    ASSERT_TRUE(t.waitFor("The printf card"));
    t.keys("BSpace BTab");   // Backspace and Shift-Tab walk back; nothing to follow here
    t.keys("P");
    ASSERT_TRUE(t.waitFor("Welcome"));
    t.keys("Right Enter");   // Right moves along the line to printf
    ASSERT_TRUE(t.waitFor("The printf card"));
    t.keys("q");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(ViewerE2e, HotKeysPagingAndScrolling) {
    Tmux t("exec " + lv());
    ASSERT_TRUE(t.waitFor("Welcome"));
    t.keys("M-l");   // Alt-L: the bar's Long button
    auto shows = [&](const std::string& line, bool want = true) {
        for (int i = 0; i < 250; ++i) {
            if (hasLine(t.screen(), line) == want) return true;
            usleep(20000);
        }
        return false;
    };
    ASSERT_TRUE(shows("Long line 1"));
    t.keys("NPage");   // PgDn: the next page of the card
    ASSERT_TRUE(shows("Long line 40")) << t.screen();
    EXPECT_FALSE(hasLine(t.screen(), "Long line 1"));
    t.keys("PPage");   // PgUp: back to the top
    ASSERT_TRUE(shows("Long line 1"));
    t.keys("Down");    // no links: the card scrolls a line
    ASSERT_TRUE(shows("Long line 1", false));
    EXPECT_TRUE(hasLine(t.screen(), "Long line 2"));
    t.keys("Up");
    ASSERT_TRUE(shows("Long line 1"));
    t.keys("KP2");     // keypad 2 with Num Lock: scroll down too
    ASSERT_TRUE(shows("Long line 1", false));
    t.keys("KP8");
    ASSERT_TRUE(shows("Long line 1"));
    t.keys("M-k");
    ASSERT_TRUE(t.waitFor("Keys card"));
    t.keys("KP9");     // keypad 9: the previous card
    ASSERT_TRUE(t.waitFor("Welcome"));
    t.keys("KP3");     // keypad 3: the next card
    ASSERT_TRUE(t.waitFor("Keys card"));
    t.keys("M-c");
    ASSERT_TRUE(t.waitFor("Welcome"));
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(ViewerE2e, EscAndQRestoreTheScreen) {
    for (const char* key : {"Escape", "q"}) {
        Tmux t("printf 'shell text before lv\\n'; " + lv() + kThenStatus);
        ASSERT_TRUE(t.waitFor("Welcome"));
        t.keys(key);
        ASSERT_TRUE(t.waitFor("status=0")) << key;
        const std::string s = t.screen();
        EXPECT_NE(s.find("shell text before lv"), std::string::npos) << key << s;
        EXPECT_EQ(s.find("Welcome"), std::string::npos) << key << ": nothing of the card is left";
        EXPECT_EQ(t.tmux("display -p '#{alternate_on}#{keypad_flag}#{wrap_flag}#{cursor_flag}'"), "0011\n");
    }
}

TEST_F(ViewerE2e, AltXLeavesTheLastCard) {
    Tmux t("printf 'shell text before lv\\n'; " + lv() + kThenStatus);
    ASSERT_TRUE(t.waitFor("Welcome"));
    t.keys("M-k");
    ASSERT_TRUE(t.waitFor("Keys card"));
    t.keys("M-x");
    ASSERT_TRUE(t.waitFor("status=0"));
    const std::string s = t.screen();
    EXPECT_NE(s.find("Keys card: Tab moves"), std::string::npos) << s;
    EXPECT_LT(s.find("Keys card"), s.find("status=0"));
    // A card window as high as the screen pushes its top rows into the history.
    const std::string all = t.tmux("capture-pane -p -S -100");
    EXPECT_NE(all.find("E2E Help"), std::string::npos) << all;
    EXPECT_LT(all.find("Contents  Keys  Long"), all.find("Keys card: Tab moves"));
}

TEST_F(ViewerE2e, MonochromeWithNoColor) {
    Tmux t("exec " + lv(), {"NO_COLOR=1"});
    ASSERT_TRUE(t.waitFor("Welcome"));
    const auto cells = t.cells();
    const std::string s = t.screen();
    const auto text = find(s, "Welcome");
    const auto link = find(s, "the keys");
    EXPECT_EQ(attrAt(cells, text.first, text.second), 0x07);
    EXPECT_EQ(attrAt(cells, link.first, link.second), 0x70) << "reverse video";
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(ViewerE2e, SigtermRestoresTheTerminal) {
    const std::string pidFile = dir + "/pid-term";
    Tmux t("printf 'shell text before lv\\n'; sh -c 'echo $$ > " + pidFile + "; exec " + lv() +
           "'; echo status=$?; " + kModes + "sleep 600");
    ASSERT_TRUE(t.waitFor("Welcome"));
    std::ifstream in(pidFile);
    int pid = 0;
    in >> pid;
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    ASSERT_TRUE(t.waitFor("status=143"));
    // The shell prints the modes after the status: wait for that line itself.
    EXPECT_TRUE(t.waitFor("icanon echo")) << t.screen();
    const std::string s = t.screen();
    EXPECT_NE(s.find("shell text before lv"), std::string::npos);
    EXPECT_EQ(s.find("Welcome"), std::string::npos);
    EXPECT_EQ(t.tmux("display -p '#{alternate_on}#{keypad_flag}#{wrap_flag}#{cursor_flag}'"), "0011\n");
    EXPECT_EQ(t.tmux("display -p '#{mouse_any_flag}#{mouse_sgr_flag}#{mouse_standard_flag}'"), "000\n");
}

TEST_F(ViewerE2e, CtrlZSuspendsWithTheTerminalRestored) {
    // A shell with job control: lv stops, the shell reports it with the
    // terminal's modes, and fg brings lv back.
    Tmux t("printf 'shell text before lv\\n'; set -m; " + lv() + "; echo stopped=$?; " + kModes + "fg" + kThenStatus);
    ASSERT_TRUE(t.waitFor("Welcome"));
    t.keys("C-z");
    ASSERT_TRUE(t.waitFor("Welcome")) << "repainted after fg";
    t.keys("M-k");
    ASSERT_TRUE(t.waitFor("Keys card")) << "and the keys still work";
    t.keys("Escape");
    ASSERT_TRUE(t.waitFor("status=0"));
    const std::string s = t.screen();
    EXPECT_NE(s.find("stopped=148"), std::string::npos) << s;
    EXPECT_NE(s.find("icanon echo"), std::string::npos) << "cooked while stopped: " << s;
    EXPECT_NE(s.find("shell text before lv"), std::string::npos);
    EXPECT_EQ(s.find("Keys card"), std::string::npos);
}

TEST_F(ViewerE2e, SmallTerminalAndResize) {
    Tmux t("exec " + lv(), {}, 50, 15);
    ASSERT_TRUE(t.waitFor("E2E Help"));
    const std::string small = t.screen();
    for (char c : small) EXPECT_NE(c, '\x1b');
    t.tmux("resize-window -x 80 -y 25");
    ASSERT_TRUE(t.waitFor("Welcome to the first card."));
    const std::string s = t.screen();
    EXPECT_LT(find(s, "Contents  Keys  Long").second, find(s, "Welcome").second) << s;
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(ViewerE2e, UsageTextAndMissingFile) {
    {
        // The usage text goes to standard error, which is the terminal here.
        Tmux t(std::string(LV_PROGRAM) + " > /dev/null" + kThenStatus);
        ASSERT_TRUE(t.waitFor("status=1"));
        const std::string s = t.screen();
        EXPECT_NE(s.find("Usage: >lv <options> file"), std::string::npos) << s;
        EXPECT_EQ(t.tmux("display -p '#{alternate_on}'"), "0\n");
    }
    {
        // Told apart from a usage error: the low byte of "Error opening file" (-2).
        Tmux t(std::string(LV_PROGRAM) + " " + dir + "/missing.lvc" + kThenStatus);
        ASSERT_TRUE(t.waitFor("status=254"));
        const std::string s = t.screen();
        EXPECT_NE(s.find("Error opening file"), std::string::npos) << s;
        EXPECT_NE(s.find("missing.lvc"), std::string::npos) << s;
    }
}

// What the user typed comes back in the answer to a bad command line with its
// control bytes as glyphs: it cannot set the title, ring or overwrite the line.
TEST_F(ViewerE2e, ABadCommandLineShowsItsControlBytesAsGlyphs) {
    int status = 0;
    const std::string err =
        shell(std::string(LV_PROGRAM) + " \"$(printf '\\055\\033]0;X\\a\\r\\b')\" 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(err.find("-\u2190]0;X\u2022\u266A\u25D8\n"), std::string::npos) << err;
    EXPECT_EQ(err.find_first_of("\x1b\a\r\b"), std::string::npos);
}

TEST_F(ViewerE2e, NoTerminalAtAll) {
    int status = 0;
    const std::string out = shell("setsid " + lv() + " </dev/null 2>&1 >/dev/null", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("no terminal"), std::string::npos) << out;
}

TEST_F(ViewerE2e, ContextHelpForTheWordUnderTheCursor) {
    // What the pane shows when lv starts, the cursor left on "printf".
    struct Case {
        const char* name;
        int cols, rows;
        const char* shown;
    };
    const Case cases[] = {
        {"in the row", 80, 25, "call printf(x)\\033[9D"},
        // The screen's right edge falls on the cursor, at column 99; the word
        // runs on beyond it in the terminal's row.
        {"past column 80 of a wide pane", 120, 40, "\\033[30;100Hprintf\\033[6D"},
    };
    for (const Case& c : cases) {
        Tmux t(std::string("printf '") + c.shown + "'; exec " + lv(), {}, c.cols, c.rows);
        EXPECT_TRUE(t.waitFor("The printf card")) << c.name << "\n" << t.screen();
        t.keys("Escape");
        EXPECT_EQ(t.waitExit(), 0) << c.name;
    }
}

TEST_F(ViewerE2e, ContextHelpInAPopupOverThePane) {
    // The binding of docs/terminal.md, on a tmux whose client runs in an outer tmux.
    Tmux inner("printf 'first pane\\n'; sleep 600");
    inner.tmux("split-window -d \"printf 'call printf(x)\\\\033[9D'; sleep 600\"");
    inner.tmux("select-pane -t :.1");
    inner.tmux("bind-key -n F5 set-environment -F LV_TMUX_PANE '#{pane_id}' '\\;' display-popup -E -B -w 80 -h 25 " +
               quote(lv()));
    const std::string socket = inner.tmux("display -p '#{socket_path}'");
    Tmux outer("TMUX= tmux -S " + socket.substr(0, socket.size() - 1) + " attach", {}, 80, 25);
    // Two servers, a client and a popup start here: allow for a loaded machine.
    constexpr int kSlowMs = 20000;
    ASSERT_TRUE(outer.waitFor("call printf(x)", kSlowMs));
    outer.keys("F5");
    ASSERT_TRUE(outer.waitFor("The printf card", kSlowMs)) << outer.screen();
    outer.keys("Escape");
    ASSERT_TRUE(outer.waitGone("The printf card", kSlowMs));
    // The pane comes back once the client has redrawn it after the popup.
    EXPECT_TRUE(outer.waitFor("call printf(x)", kSlowMs)) << outer.screen();
}

}  // namespace
}  // namespace lv::e2e
