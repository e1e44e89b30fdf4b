// The mouse in a real terminal: tmux hands lv the bytes a terminal sends for a
// click or a turn of the wheel (SGR 1006 reports).

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "CardFolderSuite.h"
#include "Tmux.h"

namespace lv::e2e {
namespace {

// Drives lv with raw mouse reports and checks both the screen and the mouse modes tmux says the
// program has switched on. The card file is built once for the suite from this text, and each test
// then starts its own lv on it. Targets are found by searching the screen for their text, so the
// tests don't depend on where the window is placed.
const char kSource[] = R"(@title Mouse Help
@bar
 [Contents](#contents){Alt-C}  [Keys](#keys){Alt-K}  [Long](#long){Alt-L}
@card contents Contents
Welcome to the first card.
Follow [the keys](#keys) or read on.
@card keys
Keys card: Tab moves, Enter follows.
@card long
)";

// The report of a left click (press and release) at a screen cell counted from 0.
std::string click(std::pair<int, int> cell) {
    // Reports count cells from 1, so cell (4, 2) becomes "5;3". The final M is the press and m the
    // release.
    const std::string at = std::to_string(cell.first + 1) + ";" + std::to_string(cell.second + 1);
    return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

// Button 64 is a turn up and 65 a turn down; a wheel report has no release.
std::string wheel(bool down) { return down ? "\x1b[<65;40;12M" : "\x1b[<64;40;12M"; }

class MouseE2e : public CardFolderSuite<MouseE2e> {
protected:
    static void SetUpTestSuite() {
        std::string source = kSource;
        // The source ends with the "long" card, so the appended lines become its text, enough of
        // them to need scrolling.
        for (int i = 1; i <= 40; ++i) source += "Long line " + std::to_string(i) + "\n";
        makeCardFolder("lv-e2e-mouse", "help", source);
    }

    static std::string lv() { return std::string(LV_PROGRAM) + " " + dir + "/help.lvc"; }
};

// Polls for up to 5 seconds (250 times 20 ms) until the line is there, or with want false until it
// is gone, since lv redraws some time after the input is sent.
bool showsLine(const Tmux& t, const std::string& line, bool want = true) {
    for (int i = 0; i < 250; ++i) {
        if (hasLine(t.screen(), line) == want) return true;
        usleep(20000);
    }
    return false;
}

TEST_F(MouseE2e, AClickFollowsALinkAndAButtonDoesWhatItsHotKeyDoes) {
    Tmux t("exec " + lv());
    ASSERT_TRUE(t.waitFor("Welcome"));
    const std::string s = t.screen();
    EXPECT_EQ(t.tmux("display -p '#{mouse_sgr_flag}#{mouse_standard_flag}'"), "11\n");
    const auto link = find(s, "the keys");
    ASSERT_GE(link.second, 0) << s;
    // Three cells into the link text, to show that a click need not hit its first character.
    t.bytes(click({link.first + 3, link.second}));
    ASSERT_TRUE(t.waitFor("Keys card")) << t.screen();
    const auto button = find(t.screen(), "Long");
    ASSERT_GE(button.second, 0);
    t.bytes(click(button));
    ASSERT_TRUE(showsLine(t, "Long line 1")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

TEST_F(MouseE2e, TheWheelScrollsThreeLines) {
    Tmux t("exec " + lv());
    ASSERT_TRUE(t.waitFor("Welcome"));
    t.keys("M-l");
    ASSERT_TRUE(showsLine(t, "Long line 1"));
    t.bytes(wheel(true));
    ASSERT_TRUE(showsLine(t, "Long line 3", false)) << t.screen();
    EXPECT_TRUE(hasLine(t.screen(), "Long line 4")) << t.screen();
    t.bytes(wheel(false));
    ASSERT_TRUE(showsLine(t, "Long line 1")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
    // Asked after lv has ended: the modes it switched on must be off again, or the shell would
    // receive mouse reports as typed text.
    EXPECT_EQ(t.tmux("display -p '#{mouse_any_flag}#{mouse_sgr_flag}#{mouse_standard_flag}'"), "000\n");
}

TEST_F(MouseE2e, WithMinusNmTheTerminalKeepsItsMouse) {
    Tmux t("exec " + std::string(LV_PROGRAM) + " -nm " + dir + "/help.lvc");
    ASSERT_TRUE(t.waitFor("Welcome"));
    EXPECT_EQ(t.tmux("display -p '#{mouse_sgr_flag}#{mouse_standard_flag}'"), "00\n");
    const auto link = find(t.screen(), "the keys");
    t.bytes(click(link));   // a terminal that sent reports anyway: they are ignored
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
    EXPECT_EQ(t.screen().find("Keys card"), std::string::npos);
}

}  // namespace
}  // namespace lv::e2e
