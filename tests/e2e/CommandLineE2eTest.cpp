// lv's command line as a user types it: the options, --help and --version, the
// console on standard error, and card files found by name.

#include <gtest/gtest.h>

#include <string>

#include "CardFolderSuite.h"
#include "Tmux.h"

namespace lv::e2e {
namespace {

// The text of each card is what the tests wait for on the screen. The order matters as well: keys
// is card 2 and last is card 3.
const char kSource[] = R"(@title Options Help
@card contents Contents
@keywords contents
Welcome to the first card.
@card keys
@keywords keys
Keys card: Tab moves, Enter follows.
@card last
@keywords last
The last card.
)";

class CommandLineE2e : public CardFolderSuite<CommandLineE2e> {
protected:
    // The file becomes help.lvc, the name that help() and the LVPATH test rely on.
    static void SetUpTestSuite() { makeCardFolder("lv-e2e-options", "help", kSource); }

    // args goes to the shell as it is, so callers can add redirections and pipes but must quote
    // paths themselves.
    static std::string lv(const std::string& args) { return std::string(LV_PROGRAM) + " " + args; }
    static std::string help() { return quote(dir + "/help.lvc"); }
};

// Prints the exit status on the screen, and the sleep keeps the session open so that it can still
// be read. After a pipeline the status is that of its last command.
const std::string kThenStatus = "; echo status=$?; sleep 600";

TEST_F(CommandLineE2e, OptionsChooseTheCardToStartAt) {
    // Card numbers start at 1, and -1 gives the last card. Keywords match in either case. As no
    // card has the keyword nowhere, the card given with -d is shown, here number 2.
    const std::pair<std::string, std::string> cases[] = {
        {"-c keys " + help(), "Keys card"},
        {help() + " -c KEYS", "Keys card"},
        {"-n 3 " + help(), "The last card."},
        {"-n -1 " + help(), "The last card."},
        {"-c nowhere -d 2 " + help(), "Keys card"},
        {"-m -s -h 40 -a 2 1E 1F 1E 70 1B 0 0 " + help(), "Welcome to the first card."},
    };
    const std::string sum = "cksum < " + quote(LV_PROGRAM);
    const std::string before = shell(sum);
    for (const auto& [args, shown] : cases) {
        // With exec lv replaces the shell, so the status waitExit returns is lv's own.
        Tmux t("exec " + lv(args));
        ASSERT_TRUE(t.waitFor(shown)) << args << "\n" << t.screen();
        t.keys("Escape");
        EXPECT_EQ(t.waitExit(), 0) << args;
    }
    EXPECT_EQ(shell(sum), before) << "options are for one run: the program file is never written";
}

TEST_F(CommandLineE2e, MonochromeOptionDrawsTheMonochromeFrame) {
    // The colour pair has a blank frame, the monochrome pair a single line.
    Tmux colour("exec " + lv(help()));
    ASSERT_TRUE(colour.waitFor("Welcome"));
    EXPECT_EQ(colour.screen().find("\u250c"), std::string::npos) << colour.screen();
    colour.keys("Escape");

    Tmux mono("exec " + lv("-m " + help()));
    ASSERT_TRUE(mono.waitFor("Welcome"));
    const std::string s = mono.screen();
    EXPECT_NE(s.find("\u250c\u2500"), std::string::npos) << s;
    const auto cells = mono.cells();
    int corner = -1;
    // A cell is two bytes, character then attribute, in rows of 80. 0xDA is the upper left corner
    // in code page 437, the same sign as U+250C above; index 170 would be column 10 of row 2.
    for (int i = 0; i < 80 * 25 && corner < 0; ++i)
        if (cells[i * 2] == 0xDA) corner = i;
    ASSERT_GE(corner, 0);
    EXPECT_EQ(attrAt(cells, corner % 80, corner / 80), 0x0F);
    mono.keys("Escape");
    EXPECT_EQ(mono.waitExit(), 0);
}

TEST_F(CommandLineE2e, HelpAndVersionOnStandardOutput) {
    int status = -1;
    // Standard error is dropped, so the text checked here can only have come through standard
    // output.
    const std::string helpText = shell(lv("--help 2>/dev/null"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(helpText.rfind("Lanternview ", 0), 0u) << helpText;
    EXPECT_NE(helpText.find("\n  -c  <card keyword> Go to matching card\n"), std::string::npos);
    EXPECT_EQ(helpText.find('\r'), std::string::npos);

    const std::string version = shell(lv("--version 2>/dev/null"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(version.rfind("lv (Lanternview) ", 0), 0u) << version;
    // "lv (Lanternview) " is 17 characters long. number keeps the final newline, which the
    // comparison with lvtool needs and the one with the help text cuts off.
    const std::string number = version.substr(17);
    EXPECT_EQ(shell(std::string(LVTOOL_PROGRAM) + " --version"), "lvtool (Lanternview) " + number);
    EXPECT_EQ(helpText.rfind("Lanternview " + number.substr(0, number.size() - 1) + "  ", 0), 0u);

    // Neither needs a terminal, nor touches the one there is.
    Tmux t(lv("--help") + " | tail -1" + kThenStatus);
    ASSERT_TRUE(t.waitFor("status=0"));
    EXPECT_NE(t.screen().find("--help, --version"), std::string::npos) << t.screen();
    // setsid runs lv in a session without a controlling terminal, and its input is empty; the
    // output must still be the same.
    EXPECT_EQ(shell("setsid " + lv("--version") + " </dev/null"), version);
}

TEST_F(CommandLineE2e, ConsoleMessagesGoToStandardError) {
    {
        Tmux t(lv("-x " + help()) + " 2>" + quote(dir + "/usage.txt") + kThenStatus);
        // Waiting for the status first means lv has ended, so usage.txt is complete when it is
        // read.
        ASSERT_TRUE(t.waitFor("status=1"));
        EXPECT_EQ(t.screen().find("Usage"), std::string::npos) << t.screen();
        const std::string text = shell("cat " + quote(dir + "/usage.txt"));
        EXPECT_EQ(text.rfind("lv: unknown option -x\nLanternview ", 0), 0u) << text;
        EXPECT_NE(text.find("Usage: >lv <options> file"), std::string::npos) << text;
    }
    {
        // Only text that passes through the pipe is put into capitals, so seeing the message in
        // capitals proves that it went to standard error and not straight to the terminal. The
        // name given without an extension is reported with .lvc added.
        Tmux t(lv(quote(dir + "/missing")) + " 2>&1 | tr a-z A-Z" + kThenStatus);
        ASSERT_TRUE(t.waitFor("ERROR OPENING FILE: "));
        EXPECT_NE(t.screen().find("/MISSING.LVC"), std::string::npos) << t.screen();
    }
    {
        Tmux t(lv(quote(dir)) + kThenStatus);
        ASSERT_TRUE(t.waitFor(dir + ": Is a directory")) << t.screen();
    }
}

TEST_F(CommandLineE2e, APlainNameIsFoundAlongLvpathFromAnywhere) {
    // From / the plain name help cannot be found in the card folder by chance; it has to come from
    // LVPATH, whose first folder does not exist and must be passed over.
    Tmux t("cd / && exec " + lv("help"), {"LVPATH=/nonexistent:" + dir});
    ASSERT_TRUE(t.waitFor("Welcome to the first card.")) << t.screen();
    t.keys("Escape");
    EXPECT_EQ(t.waitExit(), 0);
}

}  // namespace
}  // namespace lv::e2e
