// The real lv program ended from outside while it runs full-screen (signals,
// Ctrl-C, Ctrl-\, a crash, the terminal going away), and a card file full of
// control bytes shown in a real terminal: the terminal must be left in its
// normal mode every time, and nothing from the card may act on it.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <unistd.h>

#include "CardFolderSuite.h"
#include "Tmux.h"
#include "base/LinkCommand.h"
#include "codec/Compile.h"
#include "fuzz/TerminalHarness.h"

namespace lv::e2e {
namespace {

const char kSource[] = R"(@title Signal Test
@bar
 [Contents](#contents){Alt-C}
@card contents
Signal test card.
)";

class SignalE2e : public CardFolderSuite<SignalE2e> {
protected:
    static void SetUpTestSuite() { makeCardFolder("lv-e2e-signal", "sig", kSource); }
};

// After lv: its status, then the terminal modes that matter on one line, each as
// MODE when on and -MODE when off.
const std::string kAfter =
    "echo status=$?; echo modes: $(stty -a | tr ' ' '\\n' | grep -x -e -icanon -e icanon "
    "-e -echo -e echo -e -isig -e isig) :modes; sleep 600";

std::string modesLine(const std::string& screen) {
    const std::size_t at = screen.find("modes: ");
    const std::size_t end = screen.find(" :modes");
    if (at == std::string::npos || end == std::string::npos || end < at) return {};
    return screen.substr(at + 7, end - at - 7);
}

int readPid(const std::string& file) {
    for (int i = 0; i < 100; ++i) {
        std::ifstream in(file);
        int pid = 0;
        if (in >> pid && pid > 0) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

struct Ending {
    const char* name;
    int signal;            // sent with kill, when key is empty
    const char* key;       // typed into the terminal instead
    bool inBox;            // while a message box is open
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class SignalEndingE2e : public SignalE2e, public ::testing::WithParamInterface<Ending> {};

TEST_P(SignalEndingE2e, LeavesTheTerminalInItsNormalMode) {
    const Ending& e = GetParam();
    const std::string pidFile = dir + "/pid-" + e.name;
    // The shell outlives a Ctrl-C typed at lv (a trap, not an ignore, which lv would inherit).
    Tmux t("trap true INT QUIT; ulimit -c 0; printf 'shell text before lv\\n'; sh -c 'echo $$ > " + pidFile +
           "; exec " + LV_PROGRAM + " " + dir + "/sig.lvc'; " + kAfter);
    ASSERT_TRUE(t.waitFor("Signal test card."));
    if (e.inBox) {
        t.keys("e");
        ASSERT_TRUE(t.waitFor("Unsupported link type"));
    }
    if (*e.key) {
        t.keys(e.key);
    } else {
        const int pid = readPid(pidFile);
        ASSERT_GT(pid, 0);
        kill(pid, e.signal);
    }
    ASSERT_TRUE(t.waitFor(" :modes")) << t.screen();
    const std::string s = t.screen();
    EXPECT_NE(s.find("status=" + std::to_string(128 + e.signal)), std::string::npos) << s;
    for (const char* mode : {" icanon ", " echo ", " isig "})
        EXPECT_NE((" " + modesLine(s) + " ").find(mode), std::string::npos) << mode << " in " << s;
    EXPECT_NE(s.find("shell text before lv"), std::string::npos) << s;
    EXPECT_EQ(s.find("Signal test card."), std::string::npos) << s;
    EXPECT_EQ(s.find("Unsupported link type"), std::string::npos) << s;
    // Normal screen, normal keypad, line wrap on, cursor shown.
    EXPECT_EQ(t.tmux("display -p '#{alternate_on}#{keypad_flag}#{wrap_flag}#{cursor_flag}'"),
              "0011\n");
}

INSTANTIATE_TEST_SUITE_P(
    Endings, SignalEndingE2e,
    ::testing::Values(Ending{"Sighup", SIGHUP, "", false}, Ending{"SighupInABox", SIGHUP, "", true},
                      Ending{"SigtermInABox", SIGTERM, "", true},
                      Ending{"CtrlC", SIGINT, "C-c", false},
                      Ending{"CtrlCInABox", SIGINT, "C-c", true},
                      Ending{"CtrlBackslash", SIGQUIT, "C-\\\\", false},
                      Ending{"Crash", SIGSEGV, "", false}, Ending{"Abort", SIGABRT, "", true}),
    [](const auto& test) { return std::string(test.param.name); });

// The terminal closed under it (the pane killed): lv ends rather than running on
// without a terminal.
TEST_F(SignalE2e, EndsWhenItsTerminalGoesAway) {
    Tmux t(std::string("exec ") + LV_PROGRAM + " " + dir + "/sig.lvc");
    ASSERT_TRUE(t.waitFor("Signal test card."));
    const int pid = t.pid();
    ASSERT_GT(pid, 0);
    t.tmux("kill-server");
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = kill(pid, 0) != 0 && errno == ESRCH;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(gone) << "lv " << pid << " still runs without its terminal";
    if (!gone) kill(pid, SIGKILL);
}

// A card with every byte value the text can show, a window title of control
// bytes and a link whose hidden file name is an escape sequence: everything lv
// sends is glyphs and its own sequences, the pane's title is not changed and no
// bell rings, also after the failed link's message box and after Alt-X prints
// the last card on the normal screen.
TEST_F(SignalE2e, ControlBytesOfACardFileNeverReachTheTerminal) {
    TextBuilder text;
    for (int line = 0; line < 8; ++line) {
        if (line > 0) text.lineEnd();
        std::string bytes;
        for (int b = line * 32; b < line * 32 + 32; ++b)
            if (b != 1 && b != 3 && b != 10) bytes += static_cast<char>(b);
        text.text(bytes);
    }
    text.lineEnd().link(cmdOtherFile, "escape", "\x1b]2;owned\x07\x1b[2J\x0d\x08");
    CardFileDraft fileDraft;
    fileDraft.title = "T\x1b]2;owned\x07\x1b[2J\x08\x09\x0d\x7f";
    fileDraft.textWidth = 40;
    fileDraft.textHeight = 10;
    fileDraft.cards.push_back(CardDraft{"bytes", 0, text.symbols()});
    const std::vector<std::uint8_t> image = compileCardFile(fileDraft);
    const std::string card = dir + "/bytes.lvc";
    std::ofstream(card, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

    const std::string go = dir + "/go-bytes", sent = dir + "/sent-bytes";
    Tmux t("while [ ! -e " + go + " ]; do sleep 0.05; done; " + LV_PROGRAM + " " + card +
           "; echo status=$?; sleep 600");
    t.tmux("select-pane -T clean");
    t.tmux("pipe-pane -o 'cat > " + sent + "'");
    std::ofstream(go) << "go";
    ASSERT_TRUE(t.waitFor("escape"));
    t.keys("Enter");
    ASSERT_TRUE(t.waitFor("Error opening file"));
    t.keys("Enter");
    ASSERT_TRUE(t.waitGone("Error opening file"));
    t.keys("M-x");
    ASSERT_TRUE(t.waitFor("status=0"));
    t.tmux("pipe-pane");

    std::ifstream in(sent, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(bytes.empty());
    const std::size_t statusAt = bytes.rfind("status=0");
    ASSERT_NE(statusAt, std::string::npos);
    EXPECT_EQ(fuzz::unsafeTerminalBytes(bytes.substr(0, statusAt), true), "");
    EXPECT_NE(bytes.find("\xe2\x98\xbb"), std::string::npos) << "byte 02h sent as its glyph";
    EXPECT_NE(bytes.find("\xe2\x86\x90]2;owned"), std::string::npos) << "ESC of the title as a glyph";
    EXPECT_EQ(t.tmux("display -p '#{pane_title}'"), "clean\n");
    EXPECT_EQ(t.tmux("display -p '#{window_bell_flag}'"), "0\n");
    EXPECT_NE(t.screen().find("escape"), std::string::npos) << "the last card stays visible";
}

}  // namespace
}  // namespace lv::e2e
