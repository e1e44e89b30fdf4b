// lv on terminals of every kind: larger and smaller than its 80 x 25 screen, and
// without cursor addressing at all.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Tmux.h"

namespace lv::e2e {
namespace {

const char kSource[] = R"(@title Size Help
@bar
 [Contents](#contents){Alt-C}  [Keys](#keys){Alt-K}
@card contents Contents
Welcome to the first card.
Follow [the keys](#keys).
@card keys
Keys card: Tab moves, Enter follows.
)";

class TerminalSizeE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        useTestEnvironment();
        std::string error;
        dir = cardFolder("lv-e2e-size", "help", kSource, error);
        ASSERT_FALSE(dir.empty()) << error;
    }
    static void TearDownTestSuite() { shell("rm -rf " + quote(dir)); }
    void SetUp() override {
        if (!haveTmux()) GTEST_SKIP() << "tmux is not installed";
    }
    static std::string lv() { return std::string(LV_PROGRAM) + " " + dir + "/help.lvc"; }
    static std::string dir;
};
std::string TerminalSizeE2e::dir;

TEST_F(TerminalSizeE2e, WithoutCursorAddressingItSaysSoAndSendsNoEscapeSequence) {
    for (const char* term : {"TERM=dumb", "-u TERM"}) {
        const std::string go = dir + "/go-dumb", sent = dir + "/sent-dumb";
        std::remove(go.c_str());
        Tmux t("while [ ! -e " + go + " ]; do sleep 0.05; done; env " + term + " " + lv() +
               "; echo status=$?; sleep 600");
        t.tmux("pipe-pane -o 'cat > " + sent + "'");
        std::ofstream(go) << "go";
        ASSERT_TRUE(t.waitFor("status=")) << term;
        t.tmux("pipe-pane");
        const std::string s = t.screen();
        EXPECT_NE(s.find("needs a full-screen terminal"), std::string::npos) << term << s;
        EXPECT_NE(s.find("status=1"), std::string::npos) << term << s;
        std::ifstream in(sent, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const std::size_t statusAt = bytes.find("status=");
        ASSERT_NE(statusAt, std::string::npos) << term;
        EXPECT_EQ(bytes.substr(0, statusAt).find('\x1b'), std::string::npos) << term << bytes;
    }
}

}  // namespace
}  // namespace lv::e2e
